/*
 * Prints a grid's cells to a paged device through TwipsPainter, splitting wide grids into column
 * bands and long grids into row blocks. Prepare must run first: it sets the orientation and can
 * ask through a Prompter to switch to landscape when the columns are wider than the page. Paint
 * then walks each row block and, inside it, every band, printing a page header, the visible cells
 * and a footer numbered by block. Optional report criteria follow after the last block. Progress
 * can cancel between pages, and a page that fails to start aborts the job with an error text.
 */
#include <volibrary/print/gridprintjob.h>

#include <volibrary/print/gridprintlayout.h>
#include "printpageheader.h"
#include "printprogress.h"
#include <volibrary/print/twipspainter.h>

#include <volibrary/system/prompter.h>

#include <QPagedPaintDevice>
#include <QStringList>

namespace volibrary {

namespace {

constexpr std::uint32_t Black = 0x000000;

} // namespace

GridPrintJob::GridPrintJob(const PrintGridSource& grid, const GridPrintRequest& request)
    : m_grid(grid), m_request(request)
{
}

// Adds each visible column's width plus the gap, starting from the left margin. Prepare compares
// this with the printable width.
double GridPrintJob::TotalWidth() const
{
    double total = GridPrintLayout::LeftMargin;
    for (int col = 0; col < m_grid.Cols(); ++col) {
        const int width = m_grid.ColWidth(col);
        if (!GridPrintLayout::Hidden(width))
            total += width + GridPrintLayout::ColumnGap;
    }
    return total;
}

bool GridPrintJob::Prepare(QPagedPaintDevice& printer, Prompter* prompter)
{
    printer.setPageOrientation(m_request.orientation == vbLandscape ? QPageLayout::Landscape
                                                                    : QPageLayout::Portrait);
    // When landscape is already requested, or the grid fits, no question is asked.
    if (m_request.orientation == vbLandscape || TotalWidth() <= TwipsPainter::PrintableWidth(printer))
        return true;
    // Without a prompter, a grid too wide for portrait is still printed in portrait.
    if (!prompter)
        return true;
    MessageRequest question;
    question.title = PrintService::OrientationQuestionTitle();
    question.text = PrintService::OrientationQuestion();
    question.icon = MessageIcon::Question;
    question.buttons = MessageButtons::YesNoCancel;
    // Yes switches to landscape for the page and for the request. No keeps portrait, and Cancel or
    // any other answer returns false.
    switch (prompter->Message(question)) {
    case MessageResult::Yes:
        m_request.orientation = vbLandscape;
        printer.setPageOrientation(QPageLayout::Landscape);
        return true;
    case MessageResult::No:
        return true;
    default:
        return false;
    }
}

PrintResult GridPrintJob::Paint(QPagedPaintDevice& printer, const PrintControl& control)
{
    PrintResult result;
    PrintProgress progress(control);
    TwipsPainter out(printer);
    if (!out.Begin()) {
        result.error = QStringLiteral("The printer could not start the print job.");
        return result;
    }
    const PrintFont gridFont = m_grid.Font();
    PrintFont titleFont = gridFont;
    titleFont.size = 14;
    titleFont.bold = true;
    out.SetFont(titleFont);
    // The title's height is measured in the title font so that BlockEnd can leave room for the
    // header.
    const double titleHeight = out.TextHeight();
    out.SetFont(gridFont);

    const std::vector<GridPrintLayout::Band> bands = GridPrintLayout::Bands(m_grid, out.ScaleWidth());
    const int rows = m_grid.Rows();
    int page = 0;
    double lastBottom = 0;
    bool firstPage = true;
    // The cell loop starts at row 1, so row 0 is never printed as cells.
    int first = 1;
    // A grid of headings only still prints its headings once.
    do {
        // max keeps every block at least one row long, so first always moves forward. With Rows()
        // of 1, the loop runs once, prints no cells and ends with first at 2 or more.
        const int last = std::max(first, GridPrintLayout::BlockEnd(m_grid, first, titleHeight, out.ScaleHeight()));
        ++page;
        for (std::size_t b = 0; b < bands.size(); ++b) {
            // The first page comes from Begin, and every later band or block asks for a new page.
            if (!firstPage && !out.NewPage()) {
                result.error = QStringLiteral("The printer could not start a new page.");
                out.Abort();
                return result;
            }
            firstPage = false;
            const GridPrintLayout::Band& band = bands[b];
            out.x = 0;
            out.y = 0;
            PrintPageHeader::Print(out, m_request.title, m_request.userName, &m_grid, nullptr,
                                   band.first, band.last, GridPrintLayout::LeftMargin);
            double y = out.y;
            // A row taller than the block limit is printed alone, cut at the footer.
            const double bottomLimit = out.ScaleHeight() * 0.95;
            for (int row = first; row <= last && row < rows; ++row) {
                const double rowHeight = m_grid.RowHeight(row);
                if (GridPrintLayout::Hidden(int(rowHeight)))
                    continue;
                // A row that runs past 95% of the page height is cut at that line. Once y is
                // already past it, the height is 0.
                const double height = std::min(rowHeight, std::max(0.0, bottomLimit - y));
                double x = GridPrintLayout::LeftMargin;
                for (int col = band.first; col <= band.last; ++col) {
                    const int width = m_grid.ColWidth(col);
                    if (GridPrintLayout::Hidden(width))
                        continue;
                    // A column wider than the page is printed alone, cut at the page's edge.
                    const double shown = std::min<double>(width, std::max(0.0, out.ScaleWidth() - x - 30));
                    PrintCell(out, row, col, x, y, shown, height);
                    // x moves on by the full width even for a cut column.
                    x += width + GridPrintLayout::ColumnGap;
                }
                y += height;
            }
            lastBottom = y;
            out.x = 0;
            out.y = y;
            // The page number counts row blocks. The band index is added as an extension only from
            // the second band on.
            PrintFooter(out, page, int(b));
            if (!progress.PagePrinted()) {
                out.Abort();
                result.outcome = PrintOutcome::Cancelled;
                result.pages = progress.Pages();
                return result;
            }
        }
        first = last + 1;
    } while (first < rows);

    // Criteria made only of spaces print nothing. A failed page break here aborts the job with an
    // error.
    if (!m_request.criteria.trimmed().isEmpty() && !PrintCriteria(out, lastBottom)) {
        result.error = QStringLiteral("The printer could not start a new page.");
        out.Abort();
        return result;
    }
    out.End();
    result.outcome = PrintOutcome::Printed;
    result.pages = progress.Pages();
    return result;
}

void GridPrintJob::PrintCell(TwipsPainter& out, int row, int col, double x, double y, double width,
                             double height)
{
    // The back colour is always filled, while the outline is drawn only when grid lines are
    // requested.
    const std::uint32_t back = m_grid.CellBackColor(row, col);
    const std::uint32_t outline = Black;
    out.Box(x, y, x + width + 30, y + height, &back, m_request.gridLines ? &outline : nullptr);
    const QString text = PrintPageHeader::OneLine(m_grid.Text(row, col));
    if (text.isEmpty())
        return;
    const PrintFont font = m_grid.CellFont(row, col);
    if (!(font == out.Font()))
        out.SetFont(font);
    out.SetForeColor(m_grid.CellForeColor(row, col));
    const double boxWidth = width + 30;
    const double textWidth = out.TextWidth(text);
    // A text that fits with 20 twips of padding is placed on one line: left when side is negative,
    // centred when it is 0 and right otherwise. The centre uses width, not boxWidth.
    if (textWidth <= boxWidth - 20) {
        const int side = PrintPageHeader::Side(m_grid.CellAlignment(row, col), m_grid.IsNumeric(text));
        out.x = side < 0 ? x + 20 : side == 0 ? x + (width - textWidth) / 2 : x + width - textWidth - 20;
        out.y = y + 20;
        out.Print(text);
        return;
    }
    // Too wide for one line: broken into lines inside the box, after the last space where a line
    // has one; whatever does not fit above the box's bottom is dropped.
    const double limit = boxWidth - 20;
    double lineY = y + 20;
    int start = 0;
    const int length = int(text.size());
    while (start < length) {
        double used = 0;
        int end = start;
        while (end < length) {
            // At least one character goes on each line, so a character wider than the limit still
            // moves the text forward.
            const double w = out.CharWidth(text[end]);
            if (end > start && used + w > limit)
                break;
            used += w;
            ++end;
        }
        int cut = end;
        if (end < length) {
            // A line is cut after the last space that follows its start. With no such space, it is
            // cut wherever the width ran out.
            const qsizetype space = text.lastIndexOf(u' ', end - 1);
            if (space > start)
                cut = int(space) + 1;
        }
        // Text that would pass the cell's bottom is dropped without any mark.
        if (lineY + out.TextHeight() > y + height)
            break;
        out.x = x + 20;
        out.y = lineY;
        // Leading and trailing spaces are trimmed from each printed line.
        out.Print(text.mid(start, cut - start).trimmed());
        lineY += out.TextHeight();
        start = cut;
    }
}

void GridPrintJob::PrintFooter(TwipsPainter& out, int page, int band)
{
    PrintFont font;
    font.name = m_grid.Font().name;
    font.size = 10;
    font.bold = true;
    out.SetFont(font);
    out.SetForeColor(Black);
    QString footer = QStringLiteral("Page ") + QString::number(page);
    if (band > 0)
        footer += QStringLiteral("  (Extension ") + QString::number(band) + u')';
    // Centred across the page at 96% of its height, below the 95% limit for cells.
    out.x = (out.ScaleWidth() - out.TextWidth(footer)) / 2;
    out.y = out.ScaleHeight() * 0.96;
    out.Print(footer);
}

bool GridPrintJob::PrintCriteria(TwipsPainter& out, double lastBottom)
{
    const double x = GridPrintLayout::LeftMargin;
    // Each new page gets a header printed without the grid.
    auto newPage = [&]() {
        if (!out.NewPage())
            return false;
        PrintPageHeader::Print(out, m_request.title, m_request.userName, nullptr, nullptr, 500, 0, 0);
        return true;
    };
    PrintFont font;
    font.name = m_grid.Font().name;
    font.size = 10;
    out.SetFont(font);
    out.SetForeColor(Black);
    // Past 94% of the height the criteria start on a new page; otherwise they start 40 twips below
    // the last row.
    if (lastBottom > out.ScaleHeight() * 0.94) {
        if (!newPage())
            return false;
    } else {
        out.x = 0;
        out.y = lastBottom + 40;
    }
    out.PrintLine();
    out.SetBold(true);
    out.SetUnderline(true);
    out.x = x;
    out.PrintLine(QStringLiteral("Report Criteria:"));
    out.SetBold(false);
    out.SetUnderline(false);
    QString criteria = m_request.criteria;
    // CR LF line ends become LF, so split makes one printed line per source line.
    criteria.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    const double width = out.ScaleWidth() - x;
    for (const QString& line : criteria.split(u'\n')) {
        // A line wider than the page goes on over further lines, broken at spaces (or anywhere,
        // for a run of text without spaces), instead of running off the paper.
        QString rest = line;
        // The do-while prints an empty source line once, as a blank line.
        do {
            qsizetype end = 0;
            double used = 0;
            while (end < rest.size()) {
                const double w = out.CharWidth(rest[end]);
                if (end > 0 && used + w > width)
                    break;
                used += w;
                ++end;
            }
            qsizetype cut = end;
            if (end < rest.size()) {
                // The search starts at the first character that did not fit, so a space there
                // still ends the line. A space at position 0 is not used as a cut.
                const qsizetype space = rest.lastIndexOf(u' ', end);
                if (space > 0)
                    cut = space + 1;
            }
            // Criteria longer than the page continue on a page of their own.
            if (out.y + out.TextHeight() > out.ScaleHeight() * 0.94 && !newPage())
                return false;
            out.x = x;
            out.PrintLine(rest.left(cut).trimmed());
            rest = rest.mid(cut);
        } while (!rest.isEmpty());
    }
    out.y += 10;
    // A rule across the full width, 10 twips below the last criteria line, closes the section.
    out.Line(0, out.y, out.ScaleWidth(), out.y, Black);
    return true;
}

} // namespace volibrary
