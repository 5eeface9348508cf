/*
 * Writes the source's columns to a CSV file: an optional byte-order mark and header line, then one
 * line per row the source calls a data row. Texts and dates are always quoted. Number-column cells
 * are written bare only when TypedExportValue reads them as numbers. CountExportedRow is called
 * after each line and can end the export early; FinishExport settles the result.
 */
#include "export/csvwriter.h"

#include "core/grid/resultsgrid.h"
#include "export/exportfile.h"
#include "export/typedexportvalue.h"

#include <volibrary/text/celltextcodec.h>

namespace tabulor {

namespace {

void AppendQuoted(ExportFile& file, std::string_view text)
{
    file.Append('"');
    std::size_t start = 0;
    // Each slice ends with a quote, and one more quote follows it, so every inner quote is
    // doubled. The text a"b writes "a" + '"' then b"; the whole field is "a""b". A text without
    // quotes is just wrapped.
    for (std::size_t i = text.find('"'); i != std::string_view::npos; i = text.find('"', start)) {
        file.Append(text.substr(start, i + 1 - start));
        file.Append('"');
        start = i + 1;
    }
    file.Append(text.substr(start));
    file.Append('"');
}

} // namespace

ExportResult CsvWriter::Write(const ExportSource& source, const QString& path,
                              const Options& options, const ExportProgress& progress)
{
    ExportResult result;
    ExportFile file(path);
    if (!file.Open(result))
        return result;
    const ResultsGrid& grid = source.Grid();
    const std::vector<ExportColumn> columns = source.Columns(true);
    if (options.byteOrderMark)
        file.Append(std::string_view("\xEF\xBB\xBF"));
    if (options.header && !columns.empty()) {
        for (std::size_t i = 0; i < columns.size(); ++i) {
            if (i > 0)
                file.Append(options.separator);
            const QByteArray name = columns[i].name.toUtf8();
            AppendQuoted(file, std::string_view(name.constData(), std::size_t(name.size())));
        }
        file.EndLine();
    }
    const volibrary::CellTextCodec& codec = grid.TextCodec();
    std::string number;
    // Row 0 is the header row, so rows start at 1.
    for (int row = 1; row < source.Rows(); ++row) {
        if (!source.IsDataRow(row))
            continue;
        for (std::size_t i = 0; i < columns.size(); ++i) {
            if (i > 0)
                file.Append(options.separator);
            const std::string_view text = grid.TextUtf8(row, columns[i].col);
            if (columns[i].kind != DataKind::Number) {
                AppendQuoted(file, text);
                continue;
            }
            // A number column: numbers unquoted, no value as an empty field, other texts quoted.
            switch (TypedExportValue::OfNumberCell(codec, text, number)) {
            case TypedExportValue::Kind::Number: file.Append(number); break;
            // A number cell with no value becomes "" rather than a bare empty field.
            case TypedExportValue::Kind::Empty: AppendQuoted(file, {}); break;
            case TypedExportValue::Kind::Text: AppendQuoted(file, text); break;
            }
        }
        file.EndLine();
        // When this gives false, the export stops with the result as it stands.
        if (!CountExportedRow(result, row, progress, file))
            return result;
    }
    return FinishExport(result, file);
}

} // namespace tabulor
