#pragma once

#include <volibrary/data/rowsink.h>
#include <volibrary/volibrary_export.h>

#include <QByteArray>
#include <QString>

class QXmlStreamReader;

namespace volibrary {
class CellTextCodec;
}

namespace volibrary::data {

class DataSource;

// Reads XML in the rowset-schema layout: the fields from s:Schema (rs:name or name, dt:type,
// dt:maxLength, rs:dbtype), the rows from rs:data/z:row, a missing attribute being NULL. The
// fields go to the sink with the first row; a column declared after that is refused
// (FileDamaged), as is anything that is not well-formed XML.
class VOLIBRARY_EXPORT XmlRowset
{
public:
    // Largest body taken from an http:/https: address.
    static constexpr qint64 kMaxWebBytes = 256LL * 1024 * 1024;

    // From a local ".xml" file or an http:/https: address (fetched first, within `timeoutSeconds`
    // and `maxWebBytes`): a source of kind XmlFile or Web (DataSource::ParseQuery). Dates are
    // written in the general date form of `display`'s locale (FetchOptions::display). Throws
    // DataError; its texts never show a password of the address.
    static void Read(const DataSource& source, RowSink& sink, int timeoutSeconds = 30,
                     qint64 maxWebBytes = kMaxWebBytes, const volibrary::CellTextCodec* display = nullptr);
    static void ReadData(const QByteArray& xml, RowSink& sink, const volibrary::CellTextCodec* display = nullptr);
private:
    static void ReadStream(QXmlStreamReader& reader, RowSink& sink, const volibrary::CellTextCodec* display);
};

} // namespace volibrary::data
