/*
 * Writes the rowset XML export in one pass: a fixed prologue and schema, one AttributeType per
 * grid column, then one z:row per data row, then the closing tags. The schema covers every column
 * from AllColumns, while rows carry only the Columns(false) set, so a row may hold fewer
 * attributes than the schema declares. Each value goes through XmlCellValue with the space date
 * form, the text is appended to an ExportFile, and the final result comes from FinishExport.
 */
#include "export/tabulorxmlwriter.h"

#include "core/grid/resultsgrid.h"
#include "export/exportfile.h"
#include "export/xmlcellvalue.h"
#include "export/xmlencoder.h"

namespace tabulor {

ExportResult TabulorXmlWriter::Write(const ExportSource& source, const QString& path,
                                     const ExportProgress& progress)
{
    ExportResult result;
    ExportFile file(path);
    // A failed Open leaves its reason in `result`, which is returned as it is.
    if (!file.Open(result))
        return result;
    const ResultsGrid& grid = source.Grid();
    file.Append(std::string_view(
        "<xml xmlns:s='uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882'\r\n"
        "\txmlns:dt='uuid:C2F41010-65B3-11d1-A29F-00AA00C14882'\r\n"
        "\txmlns:rs='urn:schemas-microsoft-com:rowset'\r\n"
        "\txmlns:z='#RowsetSchema'>\r\n"
        "<s:Schema id='RowsetSchema'>\r\n"
        "\t<s:ElementType name='row' content='eltOnly'>\r\n"));
    for (const ExportColumn& column : source.AllColumns()) {
        // The attribute name uses the grid column index, while rs:number counts from one: column 3
        // becomes c3 with rs:number 4. The column name is XML-encoded because it sits inside a
        // quoted attribute.
        file.Append(QStringLiteral("\t\t<s:AttributeType name='c%1' rs:name='%2' rs:number='%3' "
                                   "rs:nullable='true' rs:writeunknown='true'>")
                        .arg(column.col)
                        .arg(XmlEncoder::EncodeXmlText(column.name))
                        .arg(column.col + 1));
        file.EndLine();
        // Dates and numbers get fixed datatype declarations; every other kind is declared as a
        // string whose maxLength is the column's.
        if (column.kind == DataKind::Date)
            file.Append(std::string_view(
                "\t\t\t<s:datatype dt:type='dateTime' rs:dbtype='timestamp' dt:maxLength='16' "
                "rs:scale='0' rs:precision='19' rs:fixedlength='false' rs:maybenull='true'/>"));
        else if (column.kind == DataKind::Number)
            file.Append(std::string_view(
                "\t\t\t<s:datatype dt:type='number' dt:maxLength='19' rs:scale='0' "
                "rs:precision='18' rs:fixedlength='false' rs:maybenull='true'/>"));
        else
            file.Append(QStringLiteral("\t\t\t<s:datatype dt:type='string' dt:maxLength='%1'/>")
                            .arg(column.maxLength));
        file.EndLine();
        file.Append(std::string_view("\t\t</s:AttributeType>\r\n"));
    }
    file.Append(std::string_view("\t\t<s:extends type='rs:rowbase'/>\r\n"
                                 "\t</s:ElementType>\r\n"
                                 "</s:Schema>\r\n"
                                 "<rs:data>\r\n"));

    const std::vector<ExportColumn> columns = source.Columns(false);
    std::vector<std::string> attributes;
    // Each shown column's attribute opening (" c5='") is built once, so the row loop only appends.
    for (const ExportColumn& column : columns)
        attributes.push_back(" c" + std::to_string(column.col) + "='");
    const volibrary::CellTextCodec& codec = grid.TextCodec();
    // One buffer serves every row: assign resets its content without giving up its storage.
    std::string line;
    // Grid rows are read from 1; a row that IsDataRow rejects writes nothing.
    for (int row = 1; row < source.Rows(); ++row) {
        if (!source.IsDataRow(row))
            continue;
        line.assign("\t<z:row");
        for (std::size_t i = 0; i < columns.size(); ++i) {
            line += attributes[i];
            // Values sit inside single quotes, so they go through XmlCellValue's XML encoding;
            // date cells use the space between date and time.
            XmlCellValue::Append(line, codec, columns[i].kind, grid.TextUtf8(row, columns[i].col),
                                 XmlCellValue::DateForm::Space);
            line += '\'';
        }
        line += "/>\r\n";
        file.Append(line);
        // A false return ends the export at once, without the closing tags or FinishExport.
        if (!CountExportedRow(result, row, progress, file))
            return result;
    }
    file.Append(std::string_view("</rs:data>\r\n</xml>\r\n"));
    return FinishExport(result, file);
}

} // namespace tabulor
