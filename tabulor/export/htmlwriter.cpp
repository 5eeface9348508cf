/*
 * Writes the grid as an HTML page: a heading with the title, a table whose header row holds the
 * named shown columns, one table row per data row, and a closing line with the criteria and the
 * time of writing. The header lines go through QString. The cell lines are built as UTF-8 bytes in
 * one reused buffer, and the font name and size texts are rebuilt only when a cell's font differs
 * from the last. ExportFile buffers the output, CountExportedRow reports progress every 20 rows,
 * and FinishExport puts the page in place.
 */
#include "export/htmlwriter.h"

#include "core/grid/resultsgrid.h"
#include "export/exportfile.h"

#include <QLocale>

#include <cmath>

namespace tabulor {

namespace {

QString Pixels(double twips, double twipsPerPixel)
{
    // A ratio of zero or less falls back to 15 twips per pixel: 1440 twips at 15 gives "96".
    return QString::number(std::llround(twips / (twipsPerPixel > 0 ? twipsPerPixel : 15)));
}

// Point sizes as plain numbers: 8.25 stays "8.25", 10 is "10".
QString Points(double size)
{
    // Fifteen significant digits print a size such as 19.5 exactly, with no trailing zeros.
    return QString::number(size, 'g', 15);
}

// Works on UTF-8 bytes: bytes of multibyte characters never equal these four, so they pass
// unchanged.
void AppendEscaped(std::string& out, std::string_view text)
{
    for (const char c : text) {
        switch (c) {
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '&': out += "&amp;"; break;
        case '"': out += "&quot;"; break;
        default: out += c; break;
        }
    }
}

QString Escaped(const QString& text)
{
    return text.toHtmlEscaped();
}

void AppendColor(std::string& out, std::uint32_t oleColor)
{
    static const char digits[] = "0123456789ABCDEF";
    // The colour holds red in its low byte, so shifts 0, 8 and 16 write red, green and blue;
    // 0x0000FF gives "FF0000".
    for (const int shift : {0, 8, 16}) {
        const std::uint32_t v = (oleColor >> shift) & 0xFF;
        out += digits[v >> 4];
        out += digits[v & 0xF];
    }
}

// Values outside 0 to 8 keep the previous cell's word, which is empty before any cell has set one.
const char* AlignWord(int alignment, const char* previous)
{
    if (alignment >= 0 && alignment <= 2)
        return "LEFT";
    if (alignment >= 3 && alignment <= 5)
        return "CENTER";
    if (alignment >= 6 && alignment <= 8)
        return "RIGHT";
    return previous;
}

// A header cell's word: only the alignments 1 (left), 3 (centre) and 7 (right) name one; any
// other keeps the previous header cell's word. A loaded grid sets the
// header alignment to 0, so its page carries an empty word and the browser's own header look.
const char* HeaderAlignWord(int alignment, const char* previous)
{
    switch (alignment) {
    case 1: return "LEFT";
    case 3: return "CENTER";
    case 7: return "RIGHT";
    default: return previous;
    }
}

} // namespace

// The same byte order as AppendColor, padded to two uppercase digits each; 0x808080 gives
// "808080".
QString HtmlWriter::ColorToHtml(std::uint32_t oleColor)
{
    const std::uint32_t r = oleColor & 0xFF;
    const std::uint32_t g = (oleColor >> 8) & 0xFF;
    const std::uint32_t b = (oleColor >> 16) & 0xFF;
    return QStringLiteral("%1%2%3")
        .arg(r, 2, 16, QLatin1Char('0'))
        .arg(g, 2, 16, QLatin1Char('0'))
        .arg(b, 2, 16, QLatin1Char('0'))
        .toUpper();
}

ExportResult HtmlWriter::Write(const ExportSource& source, const QString& path,
                               const Options& options, const ExportProgress& progress)
{
    ExportResult result;
    ExportFile file(path);
    if (!file.Open(result))
        return result;
    const ResultsGrid& grid = source.Grid();
    auto line = [&file](const QString& text) {
        file.Append(text);
        file.EndLine();
    };
    // The title is escaped once and used both in TITLE and in the heading.
    const QString title = Escaped(options.displayTitle);
    line(QStringLiteral("<HTML>"));
    line(QStringLiteral("<HEAD>"));
    line(QStringLiteral("<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=utf-8\">"));
    line(QStringLiteral("<META NAME=\"Generator\" CONTENT=\"%1\">").arg(Escaped(options.generator)));
    line(QStringLiteral("<TITLE>%1</TITLE>").arg(title));
    line(QStringLiteral("</HEAD>"));
    line(QStringLiteral("<BODY LINK=\"#0000ff\" VLINK=\"#800080\">"));
    // The heading is written at twice the title font size, so 9.75 gives "19.5".
    line(QStringLiteral("<FONT COLOR=\"#%1\" FACE=\"%2\" STYLE=\"font-size: %3pt\" ALIGN=\"LEFT\"><B>%4</B></FONT>")
             .arg(ColorToHtml(options.buttonTextColor), Escaped(options.titleFontName),
                  Points(2 * options.titleFontSize), title));

    // The table width sums every shown column, unnamed ones too, while the header and the cells
    // use only the named columns.
    const std::vector<ExportColumn> shown = source.Columns(false);
    double tableTwips = 0;
    for (const ExportColumn& column : shown)
        tableTwips += grid.ColWidth(column.col);
    line(QStringLiteral("<TABLE BORDER=\"%1\" CELLSPACING=\"0\" WIDTH=\"%2\" CELLPADDING=\"0\">")
             .arg(options.showGridLines ? 1 : 0)
             .arg(Pixels(tableTwips, options.twipsPerPixelX)));
    // The header row takes its height from grid row 0, the title row.
    line(QStringLiteral("<TR HEIGHT=\"%1\">").arg(Pixels(grid.RowHeight(0), options.twipsPerPixelY)));
    const GridFont& gridFont = grid.Font();
    const QString headerFont = QStringLiteral("<FONT COLOR=\"#%1\" FACE=\"%2\" STYLE=\"font-size: %3pt\">")
                                   .arg(ColorToHtml(grid.ForeColorFixed()), Escaped(gridFont.name),
                                        Points(gridFont.size));
    const std::vector<ExportColumn> columns = source.Columns(true);
    // The word carries from one header cell to the next, starting empty.
    const char* headerAlign = "";
    for (const ExportColumn& column : columns) {
        line(QStringLiteral("<TD WIDTH=\"%1\" VALIGN=\"CENTER\" BGCOLOR=\"#%2\">")
                 .arg(Pixels(grid.ColWidth(column.col), options.twipsPerPixelX),
                      ColorToHtml(grid.BackColorFixed()))
             + headerFont);
        headerAlign = HeaderAlignWord(grid.ColAlignmentFixed(column.col), headerAlign);
        line(QStringLiteral("<B><P ALIGN=\"%1\">%2</B></TD>")
                 .arg(QLatin1String(headerAlign), Escaped(column.name)));
    }
    line(QStringLiteral("</TR>"));

    // Cell lines are built as bytes: the rows are the bulk of the page.
    std::string out;
    const char* align = "";
    QString lastFontName;
    std::string fontName;
    double lastFontSize = -1;
    std::string fontSize;
    for (int row = 1; row < source.Rows(); ++row) {
        if (!source.IsDataRow(row))
            continue;
        file.Append(std::string_view("<TR>\r\n"));
        for (const ExportColumn& column : columns) {
            const int col = column.col;
            std::uint32_t back = grid.CellBackColorAt(row, col);
            std::uint32_t fore = grid.CellForeColorAt(row, col);
            // A colour of 0 counts as unset and takes the grid's colour, so a cell coloured 0 is
            // drawn in the grid colour.
            if (back == 0)
                back = grid.BackColor();
            if (fore == 0)
                fore = grid.ForeColor();
            const GridFont font = grid.CellFontAt(row, col);
            // The -1 start forces the first cell to build its size text; after that the text is
            // rebuilt only on a change.
            if (font.size != lastFontSize) {
                lastFontSize = font.size;
                fontSize = Points(font.size).toStdString();
            }
            if (font.name != lastFontName) {
                lastFontName = font.name;
                fontName.clear();
                const QByteArray bytes = font.name.toUtf8();
                AppendEscaped(fontName, std::string_view(bytes.constData(), std::size_t(bytes.size())));
            }
            // The word carries over from the previous cell, across rows too, whenever a cell's
            // alignment is outside 0 to 8.
            align = AlignWord(grid.CellAlignmentAt(row, col), align);
            const std::string_view text = grid.TextUtf8(row, col);
            out.clear();
            out += "<TD VALIGN=\"TOP\" ALIGN=\"";
            out += align;
            out += "\" BGCOLOR=\"#";
            AppendColor(out, back);
            out += "\"><FONT COLOR=\"#";
            // An empty cell shows "(empty)" in its background colour, so the placeholder does not
            // show on the page.
            AppendColor(out, text.empty() ? back : fore);
            out += "\" FACE=\"";
            out += fontName;
            out += "\" STYLE=\"font-size: ";
            out += fontSize;
            out += "pt\"><P>";
            if (font.bold)
                out += "<B>";
            if (font.italic)
                out += "<I>";
            if (font.underline)
                out += "<U>";
            if (text.empty())
                out += "(empty)";
            else
                AppendEscaped(out, text);
            // Closing tags run in the reverse order of the opening ones, so the tags nest.
            if (font.underline)
                out += "</U>";
            if (font.italic)
                out += "</I>";
            if (font.bold)
                out += "</B>";
            out += "</TD>\r\n";
            file.Append(out);
        }
        file.Append(std::string_view("</TR>\r\n"));
        // A stop request comes after a whole row; the file has already been discarded, so
        // returning skips the commit.
        if (!CountExportedRow(result, row, progress, file))
            return result;
    }
    line(QStringLiteral("</TABLE>"));
    line(QStringLiteral("<P>&nbsp;</P>"));
    // The time of writing in the grid's display locale, as its cells are shown.
    const QString now = grid.TextCodec().Locale().toString(options.now, QLocale::ShortFormat);
    line(QStringLiteral("<FONT COLOR=\"#808080\" FACE=\"%1\" SIZE=2><P>REPORT-CRITERIA: %2; [Last-update: %3]</P></FONT>")
             .arg(Escaped(options.titleFontName),
                  Escaped(options.summary),
                  Escaped(now)));
    line(QStringLiteral("</BODY>"));
    line(QStringLiteral("</HTML>"));
    // FinishExport sets complete, or records the file's error when the page could not be put in
    // place.
    return FinishExport(result, file);
}

} // namespace tabulor
