// Cell texts and column names come from the database: whatever bytes they hold, the XML encoders
// must give text a parser accepts (only kept ASCII characters and references to characters XML
// allows) and element names that are valid XML names.
#include "export/xmlencoder.h"

#include <QString>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

bool AllowedInXml(unsigned long c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD)
           || (c >= 0x10000 && c <= 0x10FFFF);
}

void CheckText(const std::string& out)
{
    for (std::size_t i = 0; i < out.size(); ++i) {
        const auto c = static_cast<unsigned char>(out[i]);
        if (c >= 0x80 || c == '<' || c == '>' || c == '"' || c == '\'' || c < 0x20)
            std::abort();
        if (c == '&') {
            if (out.compare(i, 2, "&#") != 0)
                std::abort();
            const std::size_t end = out.find(';', i);
            if (end == std::string::npos)
                std::abort();
            const unsigned long code = std::strtoul(out.substr(i + 2, end - i - 2).c_str(), nullptr, 10);
            if (!AllowedInXml(code))
                std::abort();
            i = end;
        }
    }
}

void CheckName(const QString& name)
{
    if (name.isEmpty())
        std::abort();
    const QChar first = name.front();
    if (!(first.isLetter() || first == u'_'))
        std::abort();
    for (const QChar c : name) {
        if (!(c.unicode() < 0x80 && (c.isLetterOrNumber() || c == u'_' || c == u'-')))
            std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::string out;
    tabulor::XmlEncoder::AppendXmlText(out, bytes);
    CheckText(out);
    const QString text = QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
    const QByteArray encoded = tabulor::XmlEncoder::EncodeXmlText(text).toUtf8();
    CheckText(std::string(encoded.constData(), std::size_t(encoded.size())));
    CheckName(tabulor::XmlEncoder::ElementName(text, QStringLiteral("Column1")));
    return 0;
}
