/*
 * Draws the top of a report page through a TwipsPainter. It prints a large bold title at the
 * margin, the date and user name at 70% of the page width, and a full-width rule, then either
 * boxed grid headings or underlined list headings. Print saves the painter's font and colour on
 * entry and restores both at the end, so callers go on in their own type. Grid headings take their
 * text and height from row 0 of the grid. OneLine flattens each heading, Side and PlaceX pick its
 * horizontal position, and BreakAtSpaces wraps a heading too wide for its box.
 */
#include "printpageheader.h"

#include <volibrary/print/gridprintlayout.h>
#include <volibrary/print/twipspainter.h>

#include <volibrary/system/printsources.h>
#include <volibrary/text/stringutilities.h>

#include <QDateTime>
#include <QLocale>
#include <QStringList>

namespace volibrary {

namespace {

constexpr std::uint32_t Black = 0x000000;
// The button-face colour of the heading boxes.
constexpr std::uint32_t ButtonFace = 0xE0E0E0;

// Breaks a heading at spaces into lines no wider than `width`; a word wider than that is a line
// of its own.
QStringList BreakAtSpaces(const TwipsPainter& printer, const QString& text, double width)
{
    QStringList lines;
    QString line;
    for (const QString& word : text.split(u' ', Qt::SkipEmptyParts)) {
        const QString candidate = line.isEmpty() ? word : line + u' ' + word;
        // The first word of a line is never moved on, so a single over-wide word still makes a
        // line.
        if (!line.isEmpty() && printer.TextWidth(candidate) > width) {
            lines << line;
            line = word;
        } else {
            line = candidate;
        }
    }
    // Keeps the last line, and returns one empty line for text with no words, so callers always
    // get at least one line.
    if (!line.isEmpty() || lines.isEmpty())
        lines << line;
    return lines;
}

// A side of -1 keeps the left edge, 0 centres and anything else right-aligns; text 300 wide in a
// 1000 box at x 0 goes to 350 when centred or 700 when right-aligned.
double PlaceX(double x, double width, double textWidth, int side)
{
    if (side < 0)
        return x;
    if (side == 0)
        return x + (width - textWidth) / 2;
    return x + width - textWidth;
}

} // namespace

QString PrintPageHeader::DateText()
{
    return QLocale().toString(QDateTime::currentDateTime(), QLocale::ShortFormat);
}

QString PrintPageHeader::OneLine(const QString& text)
{
    // Fast path: text with no CR, no LF and no double space only needs trimming.
    bool plain = true;
    QChar previous;
    for (const QChar c : text) {
        if (c == u'\r' || c == u'\n' || (c == u' ' && previous == u' ')) {
            plain = false;
            break;
        }
        previous = c;
    }
    if (plain)
        return text.trimmed();
    QString s = StringSubstitute(text, QStringLiteral("\r"), QStringLiteral(" "));
    s = StringSubstitute(s, QStringLiteral("\n"), QStringLiteral(" "));
    // Repeats until no two spaces remain, so a run of any length shrinks to one space.
    while (s.contains(QLatin1String("  ")))
        s = StringSubstitute(s, QStringLiteral("  "), QStringLiteral(" "));
    return s.trimmed();
}

int PrintPageHeader::Side(int alignment, bool numeric)
{
    // Alignments 0-2 are left, 3-5 centre and 6-8 right; any other value is settled by whether the
    // heading reads as a number.
    if (alignment >= 0 && alignment <= 2)
        return -1;
    if (alignment >= 3 && alignment <= 5)
        return 0;
    if (alignment >= 6 && alignment <= 8)
        return 1;
    return numeric ? 1 : -1;
}

void PrintPageHeader::Print(TwipsPainter& printer, const QString& title, const QString& userName,
                            const PrintGridSource* grid, const PrintListSource* list, int first,
                            int last, double margin)
{
    const PrintFont saved = printer.Font();
    const std::uint32_t savedColour = printer.ForeColor();
    const double pageWidth = printer.ScaleWidth();

    printer.SetItalic(false);
    printer.SetStrikeThrough(false);
    printer.SetUnderline(false);
    printer.SetBold(true);
    printer.SetFontSize(14);
    printer.SetForeColor(Black);
    printer.x = margin;
    // A title reaching 69% of the width would run into the date column at 70%, so it takes a line
    // of its own and the date goes below it.
    if (printer.TextWidth(title) >= pageWidth * 0.69)
        printer.PrintLine(title);
    else
        printer.Print(title);

    printer.SetBold(false);
    printer.SetUnderline(false);
    const double controlSize = grid ? grid->Font().size : list ? list->Font().size : saved.size;
    // The title line keeps its own height; the date sits on it in the smaller type.
    const double titleBottom = printer.y + printer.TextHeight();
    printer.SetFontSize(controlSize);
    const double labelX = pageWidth * 0.7;
    // Values start after the width of "Dated: ", which is wider than either label, so the date and
    // user values line up.
    const double valueX = labelX + printer.TextWidth(QStringLiteral("Dated: "));
    printer.x = labelX;
    printer.Print(QStringLiteral("Date:"));
    printer.x = valueX;
    printer.Print(DateText());
    // The user line drops by one line of the smaller type, or to the title's bottom if the
    // 14-point title is taller.
    printer.y = std::max(printer.y + printer.TextHeight(), titleBottom);
    printer.x = labelX;
    printer.Print(QStringLiteral("User:"));
    printer.x = valueX;
    printer.PrintLine(userName);
    printer.PrintLine();

    printer.Line(0, printer.y, pageWidth, printer.y, Black);
    printer.PrintLine();

    if (grid) {
        printer.SetFontSize(grid->Font().size);
        printer.SetForeColor(Black);
        printer.SetBold(true);
        // A last of zero or less means every column up to the grid's last one.
        if (last <= 0)
            last = grid->Cols() - 1;
        const double y0 = printer.y;
        const double height = grid->RowHeight(0);
        double x = margin;
        for (int col = first; col <= last && col < grid->Cols(); ++col) {
            const int width = grid->ColWidth(col);
            if (GridPrintLayout::Hidden(width))
                continue;
            const std::uint32_t fill = ButtonFace;
            const std::uint32_t outline = Black;
            // The box is 30 twips wider than the column; x then moves on by the width plus
            // ColumnGap to the next box.
            printer.Box(x, y0, x + width + 30, y0 + height, &fill, &outline);
            const QString heading = OneLine(grid->Text(0, col));
            const int side = Side(grid->HeadingAlignment(col), grid->IsNumeric(heading));
            const double textWidth = printer.TextWidth(heading);
            // A heading narrower than its column prints on one line at the top of the box;
            // otherwise it wraps at spaces.
            if (textWidth < width) {
                printer.x = PlaceX(x, width, textWidth, side);
                printer.y = y0;
                printer.Print(heading);
            } else {
                double lineY = y0;
                for (const QString& line : BreakAtSpaces(printer, heading, width)) {
                    // Lines past the box's bottom would run into the first row.
                    if (lineY > y0 && lineY + printer.TextHeight() > y0 + height)
                        break;
                    printer.x = PlaceX(x, width, printer.TextWidth(line), side);
                    printer.y = lineY;
                    printer.Print(line);
                    lineY += printer.TextHeight();
                }
            }
            x += width + GridPrintLayout::ColumnGap;
        }
        printer.x = 0;
        // Rows start 20 twips below the heading boxes.
        printer.y = y0 + height + 20;
    } else if (list) {
        printer.SetBold(true);
        printer.SetUnderline(true);
        double x = margin;
        for (int col = 0; col < list->ColumnCount(); ++col) {
            const QString heading = list->Heading(col).trimmed();
            const int width = list->ColumnWidth(col);
            const double textWidth = printer.TextWidth(heading);
            const int alignment = list->ColumnAlignment(col);
            // List alignments map to the same sides that ListPrintJob uses for its cells.
            const int side = alignment == PrintListSource::AlignRight    ? 1
                             : alignment == PrintListSource::AlignCentre ? 0
                                                                         : -1;
            printer.x = PlaceX(x, width, textWidth, side);
            printer.Print(heading);
            // Advances as ListPrintJob::ColumnX does, so a list header drawn with a margin of 100
            // lines up with the cells.
            x += width + GridPrintLayout::ColumnGap;
        }
        printer.PrintLine();
    }

    // Both are restored even after the 14-point bold title and the heading styles.
    printer.SetFont(saved);
    printer.SetForeColor(savedColour);
}

} // namespace volibrary
