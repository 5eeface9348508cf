#pragma once

#include <volibrary/data/rowsink.h>
#include <volibrary/volibrary_export.h>

#include <QByteArray>
#include <QString>

namespace volibrary::data {

// Reads XML in the rowset-schema layout: the fields from s:Schema (rs:name or name, dt:type,
// dt:maxLength, rs:dbtype), the rows from rs:data/z:row, a missing attribute being NULL.
class VOLIBRARY_EXPORT XmlRowset
{
public:
    // From a local file or an http:/https: address (fetched first, within `timeoutSeconds`).
    // Throws DataError.
    static void Read(const QString& source, RowSink& sink, int timeoutSeconds = 30);
    static void ReadData(const QByteArray& xml, RowSink& sink);
};

} // namespace volibrary::data
