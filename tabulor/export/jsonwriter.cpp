/*
 * Writes the grid's data rows as a JSON array of objects, streaming each row through ExportFile.
 * Keys are built once per column, made unique and stored already quoted with their colon, so each
 * cell adds only its key and value. Number columns go through TypedExportValue and become bare
 * numbers, null or strings; every other column becomes a string. With no data rows the file holds
 * just an empty array.
 */
#include "export/jsonwriter.h"

#include "core/grid/resultsgrid.h"
#include "export/exportfile.h"
#include "export/typedexportvalue.h"

#include <volibrary/text/celltextcodec.h>

#include <set>

namespace tabulor {

namespace {

void AppendJsonString(std::string& out, std::string_view text)
{
    static const char hex[] = "0123456789abcdef";
    out += '"';
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c < 0x20) {
                out += "\\u00";
                out += hex[c >> 4];
                out += hex[c & 0xF];
            } else {
                out += ch;
            }
        }
    }
    out += '"';
}

std::string Utf8(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    return std::string(bytes.constData(), std::size_t(bytes.size()));
}

} // namespace

ExportResult JsonWriter::Write(const ExportSource& source, const QString& path,
                               const ExportProgress& progress)
{
    ExportResult result;
    ExportFile file(path);
    if (!file.Open(result))
        return result;
    const ResultsGrid& grid = source.Grid();
    const std::vector<ExportColumn> columns = source.Columns(true);
    std::vector<std::string> keys;
    std::set<QString> used;
    for (const ExportColumn& column : columns) {
        QString key = column.name;
        // A repeated title takes the first free suffix: two "Name" columns give "Name" and "Name
        // (2)". If a column is already titled "Name (2)", the loop goes on to "Name (3)".
        for (int n = 2; !used.insert(key).second; ++n)
            key = column.name + QStringLiteral(" (%1)").arg(n);
        std::string quoted;
        AppendJsonString(quoted, Utf8(key));
        keys.push_back(quoted + ':');
    }
    const volibrary::CellTextCodec& codec = grid.TextCodec();
    std::string number;
    std::string line;
    file.Append('[');
    for (int row = 1; row < source.Rows(); ++row) {
        if (!source.IsDataRow(row))
            continue;
        // The comma goes before every object but the first, chosen by result.count still being 0,
        // so the array never ends in a dangling comma.
        line.assign(result.count == 0 ? "\n{" : ",\n{");
        for (std::size_t i = 0; i < columns.size(); ++i) {
            if (i > 0)
                line += ',';
            line += keys[i];
            const std::string_view cell = grid.TextUtf8(row, columns[i].col);
            if (columns[i].kind != DataKind::Number) {
                AppendJsonString(line, cell);
                continue;
            }
            switch (TypedExportValue::OfNumberCell(codec, cell, number)) {
            case TypedExportValue::Kind::Number: line += number; break;
            case TypedExportValue::Kind::Empty: line += "null"; break;
            case TypedExportValue::Kind::Text: AppendJsonString(line, cell); break;
            }
        }
        line += '}';
        file.Append(line);
        // When this returns false, the writer returns at once, without the closing bracket and
        // without FinishExport.
        if (!CountExportedRow(result, row, progress, file))
            return result;
    }
    file.Append(std::string_view("\n]\n"));
    return FinishExport(result, file);
}

} // namespace tabulor
