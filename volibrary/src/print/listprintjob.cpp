/*
 * Prints a list source as a report: Prepare may turn a portrait page to landscape when the columns
 * do not fit, and Paint then draws every row through a TwipsPainter, one column at a time. Each
 * page starts with the shared page header and its list headings, and ends with a centred footer.
 * After each full page, PrintProgress is asked whether to go on. Column positions come from
 * ColumnX, which starts at the same 100-twip margin the header is given, so cells line up under
 * their headings.
 */
#include <volibrary/print/listprintjob.h>

#include <volibrary/print/gridprintlayout.h>
#include "printpageheader.h"
#include "printprogress.h"
#include <volibrary/print/twipspainter.h>

#include <QPagedPaintDevice>

namespace volibrary {

ListPrintJob::ListPrintJob(const PrintListSource& list, const QString& title, const QString& userName)
    : m_list(list), m_title(title), m_userName(userName)
{
}

double ListPrintJob::ColumnX(int col) const
{
    // The left edge of column col in twips is a 100-twip margin plus each earlier column's width
    // and the gap; with widths 1000 and 1500, column 2 starts at 100 + 2500 + twice ColumnGap.
    double x = 100;
    for (int c = 0; c < col; ++c)
        x += m_list.ColumnWidth(c) + GridPrintLayout::ColumnGap;
    return x;
}

void ListPrintJob::Prepare(QPagedPaintDevice& printer) const
{
    const int cols = m_list.ColumnCount();
    // Only a portrait page with at least one column is examined; a landscape page is never turned
    // back to portrait.
    if (cols == 0 || printer.pageLayout().orientation() != QPageLayout::Portrait)
        return;
    // The right edge of the last column decides: if it reaches the printable width, the page turns
    // to landscape.
    if (ColumnX(cols - 1) + m_list.ColumnWidth(cols - 1) >= TwipsPainter::PrintableWidth(printer))
        printer.setPageOrientation(QPageLayout::Landscape);
}

PrintResult ListPrintJob::Paint(QPagedPaintDevice& printer, const PrintControl& control)
{
    PrintResult result;
    PrintProgress progress(control);
    TwipsPainter out(printer);
    if (!out.Begin()) {
        result.error = QStringLiteral("The printer could not start the print job.");
        return result;
    }
    PrintFont font = m_list.Font();
    // Rows print in the list's face and size with every style cleared; the headings set their own
    // bold and underline.
    font.bold = font.italic = font.underline = font.strikeThrough = false;
    out.SetFont(font);

    const int cols = m_list.ColumnCount();
    std::vector<double> xs(std::size_t(std::max(cols, 0)));
    for (int c = 0; c < cols; ++c)
        xs[std::size_t(c)] = ColumnX(c);

    // Centres the text across the page, 96% of the way down, in black without bold, then restores
    // the row font.
    auto footer = [&](const QString& text) {
        const PrintFont saved = out.Font();
        out.SetBold(false);
        out.SetForeColor(0);
        out.x = (out.ScaleWidth() - out.TextWidth(text)) / 2;
        out.y = out.ScaleHeight() * 0.96;
        out.Print(text);
        out.SetFont(saved);
    };
    int page = 0;
    const int rows = m_list.RowCount();
    bool atTop = true;
    // Even an empty list gets its page with the headings.
    for (int row = 0; row < rows || (row == 0 && atTop); ++row) {
        if (atTop) {
            atTop = false;
            out.x = 0;
            out.y = 0;
            // A margin of 100 matches ColumnX, so each heading sits over its cells.
            PrintPageHeader::Print(out, m_title, m_userName, nullptr, &m_list, 0, 0, 100);
            out.PrintLine();
            out.SetBold(false);
            out.SetUnderline(false);
            ++page;
            out.SetFontSize(m_list.Font().size);
        }
        if (row >= rows)
            break;
        out.SetForeColor(m_list.RowForeColor(row));
        for (int c = 0; c < cols; ++c) {
            const double width = m_list.ColumnWidth(c);
            const QString text = Cut(m_list.Text(row, c).trimmed(), width,
                                     [&out](const QString& s) { return out.TextWidth(s); });
            const double textWidth = out.TextWidth(text);
            const int alignment = m_list.ColumnAlignment(c);
            const double x = xs[std::size_t(c)];
            // Centred text 400 wide in a 1200-wide column starts 400 past the column edge;
            // right-aligned text starts 800 past it.
            out.x = alignment == PrintListSource::AlignCentre  ? x + (width - textWidth) / 2
                    : alignment == PrintListSource::AlignRight ? x + width - textWidth
                                                               : x;
            out.Print(text);
        }
        out.PrintLine();
        // A full page gets its footer; the last page gets the end-of-report footer instead, so
        // a list that just fills a page does not end on an empty one.
        if (out.y > out.ScaleHeight() * 0.9 && row + 1 < rows) {
            footer(QStringLiteral("Page: ") + QString::number(page));
            // A false answer cancels: the job is aborted and the pages counted so far are
            // reported.
            if (!progress.PagePrinted()) {
                out.Abort();
                result.outcome = PrintOutcome::Cancelled;
                result.pages = progress.Pages();
                return result;
            }
            if (!out.NewPage()) {
                out.Abort();
                result.error = QStringLiteral("The printer could not start a new page.");
                return result;
            }
            atTop = true;
        }
    }
    footer(QStringLiteral("Page ") + QString::number(page) + QStringLiteral("   (end of report)"));
    // Counts the last page; the job is complete whatever the answer.
    progress.PagePrinted();
    out.End();
    result.outcome = PrintOutcome::Printed;
    result.pages = progress.Pages();
    return result;
}

} // namespace volibrary
