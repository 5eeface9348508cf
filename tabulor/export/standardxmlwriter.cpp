/*
 * Writes a Standard-XML export as two files. The first is a UTF-8 data file whose Data-Set root
 * carries the title, row count, time, computer, user, source and program version, and holds one
 * row element per data row. The second is an XSD schema that describes them. Element names come
 * from XmlEncoder, with repeats made unique, and cell texts come from XmlCellValue. Both files go
 * through ExportFile and are committed at the end, data first; a cancel discards both, and a
 * failed data commit cancels the schema.
 */
#include "export/standardxmlwriter.h"

#include "core/grid/resultsgrid.h"
#include "export/exportfile.h"
#include "export/xmlcellvalue.h"
#include "export/xmlencoder.h"

#include <QUrl>

#include <algorithm>
#include <set>

namespace tabulor {

namespace {

// Characters of a UTF-8 text (what xsd:maxLength counts).
long CharacterCount(std::string_view utf8)
{
    // Counts every byte that is not a UTF-8 continuation byte (10xxxxxx): "é" is C3 A9 and counts
    // once, so the total is in code points, not bytes.
    long n = 0;
    for (const char c : utf8)
        n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return n;
}

std::string Utf8(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    return std::string(bytes.constData(), std::size_t(bytes.size()));
}

} // namespace

std::vector<QString> StandardXmlWriter::CellElementNames(const std::vector<ExportColumn>& columns)
{
    // A row's cells are a sequence of optional elements: two of one name (a join's two "id"
    // columns) would make the schema's content model ambiguous, and readers could not tell the
    // cells apart. A repeated name gets "_2", "_3", ...; an encoded column name never holds a
    // plain "_" (it is written _x0026__x0023_95_x003B_), so these cannot meet a real column.
    std::vector<QString> names;
    std::set<QString> used;
    for (const ExportColumn& column : columns) {
        // XmlEncoder is given "Column" plus the grid column number as the fallback name.
        const QString base = XmlEncoder::ElementName(column.name, QStringLiteral("Column%1").arg(column.col));
        QString name = base;
        // Two columns that encode to "id" give "id" and "id_2".
        for (int n = 2; !used.insert(name).second; ++n)
            name = base + QStringLiteral("_%1").arg(n);
        names.push_back(name);
    }
    return names;
}

QString StandardXmlWriter::RowElementName(const QString& fileName)
{
    // "Row" is handed to XmlEncoder as the fallback for the file name.
    return XmlEncoder::ElementName(fileName, QStringLiteral("Row"));
}

QString StandardXmlWriter::SchemaLocation(const QString& fileName)
{
    // The location must lead to the schema file as it is written, so the name is percent-encoded
    // as a URL path segment: "2003 sales" gives "2003%20sales".
    return QString::fromLatin1(QUrl::toPercentEncoding(fileName)) + QStringLiteral(".xsd");
}

ExportResult StandardXmlWriter::Write(const ExportSource& source, const QString& basePath,
                                      const QString& fileName, const Options& options,
                                      const ExportProgress& progress)
{
    ExportResult result;
    ExportFile data(basePath + QStringLiteral(".xml"));
    ExportFile schema(basePath + QStringLiteral(".xsd"));
    // Both files must open before anything is written.
    if (!data.Open() || !schema.Open()) {
        result.error = data.ErrorString();
        return result;
    }
    const ResultsGrid& grid = source.Grid();
    const std::vector<ExportColumn> columns = source.Columns(false);
    const QString rowName = RowElementName(fileName);
    std::vector<std::string> opens;
    std::vector<std::string> closes;
    // The opening and closing tags are built once per column, so the row loop only appends bytes.
    const std::vector<QString> names = CellElementNames(columns);
    for (const QString& name : names) {
        opens.push_back("<" + Utf8(name) + ">");
        closes.push_back("</" + Utf8(name) + ">");
    }
    // Rows are counted in a first pass because the Rows attribute sits on the root element, which
    // is written before any row.
    int rows = 0;
    for (int row = 1; row < source.Rows(); ++row)
        rows += source.IsDataRow(row);

    data.Append(std::string_view("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"));
    // The first .arg fills %1 and %2, the next %3, and the last %4 to %8. The schema location is
    // already URL-encoded, so it needs only HTML escaping; the other texts get XML encoding.
    // Generated is written in local time with no zone, in the form that xsd:dateTime declares
    // below.
    data.Append(
        QStringLiteral("<Data-Set xmlns:od=\"urn:schemas-microsoft-com:officedata\" "
                       "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                       "xsi:noNamespaceSchemaLocation=\"%1\" Title=\"%2\" Rows=\"%3\" "
                       "Generated=\"%4\" Computer=\"%5\" User=\"%6\" Data-Source=\"%7\" "
                       "Tabulor=\"%8\">")
            .arg(SchemaLocation(fileName).toHtmlEscaped(), XmlEncoder::EncodeXmlText(fileName))
            .arg(rows)
            .arg(options.generated.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")),
                 XmlEncoder::EncodeXmlText(options.computer), XmlEncoder::EncodeXmlText(options.user),
                 XmlEncoder::EncodeXmlText(options.dataSource), XmlEncoder::EncodeXmlText(options.version)));
    data.EndLine();

    const std::string rowOpen = "<" + Utf8(rowName) + ">\r\n";
    const std::string rowClose = "</" + Utf8(rowName) + ">\r\n";
    // For each Text column this holds the longest value written, in characters; it can raise the
    // schema's maxLength.
    std::vector<long> longest(columns.size(), 0);
    const volibrary::CellTextCodec& codec = grid.TextCodec();
    std::string line;
    for (int row = 1; row < source.Rows(); ++row) {
        if (!source.IsDataRow(row))
            continue;
        data.Append(rowOpen);
        for (std::size_t i = 0; i < columns.size(); ++i) {
            const std::string_view cell = grid.TextUtf8(row, columns[i].col);
            line.clear();
            // line is cleared for each cell, so a cell that is left out leaves nothing behind.
            if (!XmlCellValue::Append(line, codec, columns[i].kind, cell,
                                      XmlCellValue::DateForm::Schema))
                continue; // no date: the optional element is left out
            // Only Text columns are measured, although every column other than Number and Date
            // gets a maxLength in the schema.
            if (columns[i].kind == DataKind::Text)
                longest[i] = std::max(longest[i], CharacterCount(cell));
            data.Append(opens[i]);
            data.Append(line);
            data.Append(closes[i]);
            data.EndLine();
        }
        data.Append(rowClose);
        ++result.count;
        // Progress is asked every 20 counted rows and is passed the grid row and the count. A
        // false answer cancels both files and returns with cancelled set.
        if (progress && result.count % 20 == 0 && !progress(row, result.count)) {
            data.Cancel();
            schema.Cancel();
            result.cancelled = true;
            return result;
        }
    }
    data.Append(std::string_view("</Data-Set>\r\n"));

    const QString crlf = QStringLiteral("\r\n");
    QString xsd = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
        "<xsd:schema xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
        "xmlns:od=\"urn:schemas-microsoft-com:officedata\">\r\n"
        "<xsd:element name=\"Data-Set\">\r\n<xsd:complexType>\r\n<xsd:sequence>\r\n");
    xsd += QStringLiteral("<xsd:element ref=\"%1\" minOccurs=\"0\" maxOccurs=\"unbounded\"/>").arg(rowName) + crlf;
    xsd += QStringLiteral(
        "</xsd:sequence>\r\n"
        "<xsd:attribute name=\"Title\" type=\"xsd:string\"/>\r\n"
        "<xsd:attribute name=\"Rows\" type=\"xsd:int\"/>\r\n"
        "<xsd:attribute name=\"Generated\" type=\"xsd:dateTime\"/>\r\n"
        "<xsd:attribute name=\"Computer\" type=\"xsd:string\"/>\r\n"
        "<xsd:attribute name=\"User\" type=\"xsd:string\"/>\r\n"
        "<xsd:attribute name=\"Data-Source\" type=\"xsd:string\"/>\r\n"
        "<xsd:attribute name=\"Tabulor\" type=\"xsd:string\"/>\r\n"
        "</xsd:complexType>\r\n</xsd:element>\r\n");
    xsd += QStringLiteral("<xsd:element name=\"%1\">").arg(rowName) + crlf;
    xsd += QStringLiteral("<xsd:annotation>\r\n<xsd:appinfo/>\r\n</xsd:annotation>\r\n"
                          "<xsd:complexType>\r\n<xsd:sequence>\r\n");
    // Each cell element is optional (minOccurs 0), to match rows where a cell was left out, and it
    // carries the officedata type attributes next to its XSD type.
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const QString& name = names[i];
        switch (columns[i].kind) {
        case DataKind::Number:
            xsd += QStringLiteral("<xsd:element name=\"%1\" minOccurs=\"0\" od:jetType=\"double\" "
                                  "od:sqlSType=\"float\" type=\"xsd:double\"/>").arg(name) + crlf;
            break;
        case DataKind::Date:
            xsd += QStringLiteral("<xsd:element name=\"%1\" minOccurs=\"0\" od:jetType=\"datetime\" "
                                  "od:sqlSType=\"datetime\" type=\"xsd:dateTime\"/>").arg(name) + crlf;
            break;
        // maxLength is the largest of the defined size, the longest text written and 1. A size of
        // 10 with a 14-character label gives 14, and a size of 0 with no text gives 1.
        default:
            // The defined size, or the longest text written when a cell outgrew it (a function
            // row's label, a database that does not enforce sizes).
            xsd += QStringLiteral("<xsd:element name=\"%1\" minOccurs=\"0\" od:jetType=\"text\" "
                                  "od:sqlSType=\"nvarchar\">\r\n<xsd:simpleType>\r\n"
                                  "<xsd:restriction base=\"xsd:string\">\r\n"
                                  "<xsd:maxLength value=\"%2\"/>\r\n</xsd:restriction>\r\n"
                                  "</xsd:simpleType>\r\n</xsd:element>")
                       .arg(name)
                       .arg(std::max({columns[i].maxLength, longest[i], 1L}))
                   + crlf;
            break;
        }
    }
    xsd += QStringLiteral("</xsd:sequence>\r\n</xsd:complexType>\r\n</xsd:element>\r\n</xsd:schema>\r\n");
    schema.Append(xsd);

    // The data file is committed first; if that fails, the schema is cancelled and the data file's
    // error is returned.
    if (!data.Commit()) {
        result.error = data.ErrorString();
        schema.Cancel();
        return result;
    }
    // complete is set only when both commits succeed.
    result.complete = schema.Commit();
    if (!result.complete)
        result.error = schema.ErrorString();
    return result;
}

} // namespace tabulor
