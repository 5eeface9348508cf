/*
 * Appends one cell's XML-encoded value for the XML writers, chosen by the column's kind. Number
 * columns always get a number through FallbackNumber, readable dates get an ISO-like text, and
 * other cells get their own text.
 */
#include "export/xmlcellvalue.h"

#include "export/typedexportvalue.h"
#include "export/xmlencoder.h"

#include <volibrary/text/celltextcodec.h>

#include <QString>

namespace tabulor {

bool XmlCellValue::Append(std::string& out, const volibrary::CellTextCodec& codec, DataKind kind,
                          std::string_view cell, DateForm dateForm)
{
    if (kind == DataKind::Number) {
        // The schema types the column as numbers: a cell without a number's value writes one.
        thread_local std::string number;
        TypedExportValue::FallbackNumber(codec, cell, number);
        XmlEncoder::AppendXmlText(out, number);
        return true;
    }
    if (kind == DataKind::Date) {
        const auto date = codec.ReadDate(cell);
        if (date && date->date.isValid()) {
            const QString iso = date->date.toString(QStringLiteral("yyyy-MM-dd"))
                                + (dateForm == DateForm::Schema ? u'T' : u' ')
                                + date->time.toString(QStringLiteral("HH:mm:ss"));
            // The formatted date holds only digits, '-', ':', 'T' or a space, so its Latin-1 bytes
            // are its UTF-8 bytes.
            const QByteArray bytes = iso.toLatin1();
            XmlEncoder::AppendXmlText(out, std::string_view(bytes.constData(), std::size_t(bytes.size())));
            return true;
        }
        // In Schema form an unreadable date appends nothing and returns false; in Space form it
        // falls through and is written as text.
        if (dateForm == DateForm::Schema)
            return false;
    }
    XmlEncoder::AppendXmlText(out, cell);
    return true;
}

} // namespace tabulor
