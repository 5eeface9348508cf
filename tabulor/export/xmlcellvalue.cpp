#include "export/xmlcellvalue.h"

#include "export/xmlencoder.h"

#include <volibrary/celltextcodec.h>
#include <volibrary/leadingnumber.h>

#include <QString>

#include <charconv>
#include <cmath>

namespace tabulor {

bool XmlCellValue::Append(std::string& out, const volibrary::CellTextCodec& codec, int kind,
                          std::string_view cell, DateForm dateForm)
{
    thread_local std::string number;
    if (kind == 7) {
        if (!codec.PlainNumber(cell, number)) {
            double value = cell.empty() ? 0.0
                                        : volibrary::LeadingNumber(QString::fromUtf8(cell.data(), qsizetype(cell.size())));
            if (!std::isfinite(value))
                value = 0;
            char buffer[32];
            const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
            number.assign(buffer, ec == std::errc() ? end : buffer);
        }
        XmlEncoder::AppendXmlText(out, number);
        return true;
    }
    if (kind == 8) {
        const auto date = codec.ReadDate(cell);
        if (date && date->date.isValid()) {
            const QString iso = date->date.toString(QStringLiteral("yyyy-MM-dd"))
                                + (dateForm == DateForm::Schema ? u'T' : u' ')
                                + date->time.toString(QStringLiteral("HH:mm:ss"));
            const QByteArray bytes = iso.toLatin1();
            XmlEncoder::AppendXmlText(out, std::string_view(bytes.constData(), std::size_t(bytes.size())));
            return true;
        }
        if (dateForm == DateForm::Schema)
            return false;
    }
    XmlEncoder::AppendXmlText(out, cell);
    return true;
}

} // namespace tabulor
