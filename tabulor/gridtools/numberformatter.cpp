/*
 * Runs the numeric-formatting menu. RunNumberMenu checks that something is selected and takes its
 * format from MenuFormat or, for the custom item, from an input box shown through the Prompter. It
 * then hands the format to Apply and gives focus back to the grid. Apply stores the format in the
 * column info, then rewrites every selected cell whose stored text looks numeric through the
 * grid's text codec.
 */
#include "gridtools/numberformatter.h"

#include "core/grid/resultsgrid.h"
#include "core/report/reportdefinition.h"
#include "gridtools/functionrowkind.h"

#include <volibrary/system/prompter.h>

namespace tabulor {

NumberFormatter::NumberFormatter(GridToolsContext& context)
    : m_ctx(context)
{
}

QString NumberFormatter::MenuFormat(int index)
{
    switch (index) {
    case 0: return QStringLiteral("0");
    case 1: return QStringLiteral("0.0");
    case 2: return QStringLiteral("0.00");
    case 3: return QStringLiteral("0.000");
    case 4: return QStringLiteral("0.0000");
    case 5: return QStringLiteral("Currency");
    default: return {};
    }
}

QString NumberFormatter::CustomPrompt()
{
    const QString dashes(20, QLatin1Char('-'));
    return QStringLiteral("Type in your numeric format into the dialog box below.\n\n\n\n"
                          "Here are sample formats using value 1234.567 ...\n\n")
           + QStringLiteral("\tFORMAT\t\tRESULT\n") + QStringLiteral("\t") + dashes + QStringLiteral("\t\t") + dashes
           + QStringLiteral("\n\t00000.00\t...\t01234.56\n\t#,##0.00\t...\t1,234.56\n\t$###0.00\t...\t$1234.56\n\n\n");
}

void NumberFormatter::RunNumberMenu(int index)
{
    ResultsGrid& grid = m_ctx.grid;
    const QString caption = m_ctx.report.WindowCaption();
    // The four selection bounds add up to zero or less only when every bound is 0, so a selection
    // at row 0, column 0 counts as no selection.
    if (grid.SelFirstRow() + grid.SelLastRow() + grid.SelFirstCol() + grid.SelLastCol() <= 0) {
        if (m_ctx.prompter)
            volibrary::ShowMessage(*m_ctx.prompter, caption, QStringLiteral("No grid cells have been selected!"),
                                   volibrary::MessageIcon::Exclamation);
        return;
    }
    QString format = MenuFormat(index);
    // MenuFormat gives an empty string for the custom item, so the format comes from the input
    // box. Without a Prompter, or on a cancelled or empty answer, nothing changes.
    if (index == kCustomIndex) {
        if (!m_ctx.prompter)
            return;
        volibrary::InputRequest request;
        request.title = QStringLiteral("Tabulor - Custom numeric format");
        request.prompt = CustomPrompt();
        request.defaultText = QStringLiteral("General Number");
        const std::optional<QString> answer = m_ctx.prompter->Input(request);
        if (!answer || answer->isEmpty())
            return;
        format = *answer;
    }
    // Unknown menu indexes get an empty format from MenuFormat and stop here.
    if (format.isEmpty())
        return;
    Apply(format);
    m_ctx.FocusGrid();
}

void NumberFormatter::Apply(const QString& format)
{
    ResultsGrid& grid = m_ctx.grid;
    const int firstRow = grid.SelFirstRow(), lastRow = grid.SelLastRow();
    const int firstCol = grid.SelFirstCol(), lastCol = grid.SelLastCol();
    // Row counts are inclusive: rows 1..1001 make 1001 rows and show the hour glass, while rows
    // 1..1000 do not.
    if (lastRow - firstRow + 1 > 1000)
        m_ctx.HourGlass(QStringLiteral("Formatting information..."));
    grid.SetRedraw(false);
    auto info = [&](int c) -> c_typColumnInfo* {
        return c >= 0 && std::size_t(c) < m_ctx.columns.size() ? &m_ctx.columns[std::size_t(c)] : nullptr;
    };
    // Only a selection that starts on a data row speaks for the whole column.
    if (grid.RowData(firstRow) == 0) {
        for (int c = firstCol; c <= lastCol; ++c) {
            if (c_typColumnInfo* column = info(c); column && column->dataKind == DataKind::Number)
                column->strFormat = format;
        }
    }
    const volibrary::CellTextCodec& codec = grid.TextCodec();
    for (int c = firstCol; c <= lastCol; ++c) {
        // Any selected column with no format of its own takes this one. This happens even when it
        // is not a number column or the selection starts on a function row.
        if (c_typColumnInfo* column = info(c); column && column->strFormat.trimmed().isEmpty())
            column->strFormat = format;
        for (int r = firstRow; r <= lastRow; ++r) {
            const std::string_view stored = grid.TextUtf8(r, c);
            // Cells whose text the codec does not take as numeric keep their text unchanged.
            if (!codec.LooksNumeric(stored))
                continue;
            grid.SetTextMatrix(r, c, codec.Format(QString::fromUtf8(stored.data(), qsizetype(stored.size())), format));
        }
    }
    // The grid's tag is set to "Modified" after every run that reaches Apply, even when no cell
    // text changed.
    grid.SetTag(QStringLiteral("Modified"));
    grid.SetRedraw(true);
    m_ctx.HidePopup();
}

} // namespace tabulor
