/*
 * Prints plain text as a portrait report. Each page starts with a bold title, the date and user at
 * 70% of the width and a rule, then the text follows line by line. Paragraphs are split on any
 * line ending and wrapped to the printable width by measuring one character at a time. Before a
 * line that would pass 96% of the page height, PrintProgress is asked whether to go on, and then a
 * new page is started.
 */
#include <volibrary/print/textprintjob.h>

#include "printprogress.h"
#include <volibrary/print/twipspainter.h>

#include <QDateTime>
#include <QLocale>
#include <QPagedPaintDevice>
#include <QStringList>

namespace volibrary {

// A size of zero or less falls back to 8.25 points.
TextPrintJob::TextPrintJob(const QString& text, double fontSize, const QString& title,
                           const QString& userName)
    : m_text(text), m_fontSize(fontSize > 0 ? fontSize : 8.25), m_title(title), m_userName(userName)
{
}

PrintResult TextPrintJob::Paint(QPagedPaintDevice& printer, const PrintControl& control)
{
    PrintResult result;
    printer.setPageOrientation(QPageLayout::Portrait);
    PrintProgress progress(control);
    TwipsPainter out(printer);
    if (!out.Begin()) {
        result.error = QStringLiteral("The printer could not start the print job.");
        return result;
    }
    const QString date = QLocale().toString(QDateTime::currentDateTime(),
                                            QStringLiteral("dd-MMM-yyyy hh:mm:ss"));
    auto head = [&] {
        PrintFont font;
        font.bold = true;
        font.size = 12;
        out.SetFont(font);
        out.x = 0;
        out.y = 0;
        out.Print(m_title);
        const double titleBottom = out.y + out.TextHeight();
        out.SetBold(false);
        out.SetFontSize(m_fontSize);
        const double labelX = out.ScaleWidth() * 0.7;
        out.x = labelX;
        out.Print(QStringLiteral("Date:"));
        // Values sit 600 twips right of the labels.
        out.x = labelX + 600;
        out.Print(date);
        // The user line drops below the 12-point title when the title is taller than one line of
        // the smaller type.
        out.y = std::max(out.y + out.TextHeight(), titleBottom);
        out.x = labelX;
        out.Print(QStringLiteral("User:"));
        out.x = labelX + 600;
        out.PrintLine(m_userName);
        out.PrintLine();
        out.Line(0, out.y, out.ScaleWidth(), out.y);
        out.PrintLine();
    };
    head();
    const double width = out.ScaleWidth();
    const double bottom = out.ScaleHeight() * 0.96;
    QString text = m_text;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // CR LF is folded first, so it gives one break rather than two; a lone CR also counts as a
    // break.
    text.replace(u'\r', u'\n');
    for (const QString& paragraph : text.split(u'\n')) {
        // Each paragraph wraps at spaces; a word wider than the page is cut where the page ends.
        QString rest = paragraph;
        // An empty paragraph still prints one blank line, because the do loop runs once.
        do {
            qsizetype end = 0;
            double used = 0;
            while (end < rest.size()) {
                const double w = out.CharWidth(rest[end]);
                // The first character always fits, so the loop advances even when one character is
                // wider than the page.
                if (end > 0 && used + w > width)
                    break;
                used += w;
                ++end;
            }
            qsizetype cut = end;
            if (end < rest.size()) {
                // With "hello world foo" and room for ten characters, end is 10 and the space at 5
                // gives a cut of 6, so "hello" prints and "world foo" is left; with no space past
                // the start, the line is cut mid-word.
                const qsizetype space = rest.lastIndexOf(u' ', end);
                if (space > 0)
                    cut = space + 1;
            }
            // Checked before each line: a line that would pass the bottom starts a new page, which
            // gets its own heading.
            if (out.y + out.TextHeight() > bottom) {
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
                head();
            }
            out.x = 0;
            out.PrintLine(rest.left(cut).trimmed());
            rest = rest.mid(cut);
        } while (!rest.isEmpty());
    }
    // Counts the last page; the job is complete whatever the answer.
    progress.PagePrinted();
    out.End();
    result.outcome = PrintOutcome::Printed;
    result.pages = progress.Pages();
    return result;
}

} // namespace volibrary
