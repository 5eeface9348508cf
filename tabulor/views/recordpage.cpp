/*
 * Renders the grid's current row as one HTML page. The page has a heading and a two-column table:
 * an optional error row, a title row, one row per column wide enough to show, a spacer row of
 * underscores, then the report's information rows. Widths are the layout's twips divided by twips
 * per pixel. Every font tag is built by Font from the layout's face and its size times a scale.
 */
#include "views/recordpage.h"

#include "core/grid/resultsgrid.h"

#include <QLocale>

#include <cmath>

namespace tabulor {

namespace {

QString Width(double value)
{
    // Rounds to the nearest whole number, with halves going away from zero: 2.5 gives "3".
    return QString::number(std::llround(value));
}

QString Font(const RecordPageLayout& layout, const QString& colour, double scale)
{
    return QStringLiteral("<FONT COLOR=\"#%1\" FACE=\"%2\" STYLE=\"font-size: %3pt\">")
        .arg(colour, layout.fontName.toHtmlEscaped(), QString::number(scale * layout.fontSize));
}

} // namespace

QString BuildRecordPage(const ResultsGrid& grid, const RecordPageLayout& layout, const QString& error)
{
    const double w = layout.viewerWidthTwips;
    // A zero or negative scale falls back to 15 twips per pixel, which also keeps the divisions
    // below from dividing by zero.
    const double pxX = layout.twipsPerPixelX > 0 ? layout.twipsPerPixelX : 15;
    const double pxY = layout.twipsPerPixelY > 0 ? layout.twipsPerPixelY : 15;
    // The header row's height in pixels: 300 twips at 15 per pixel gives "20". A grid with no rows
    // uses 16.
    const QString headerHeight = Width(grid.Rows() > 0 ? grid.RowHeight(0) / pxY : 16);
    const QString h = Font(layout, layout.titleBarText, 1.5);

    QString page;
    page.reserve(4096);
    // The window caption goes into the Generator meta tag and the display title into the page
    // title, both escaped.
    page += QStringLiteral("<HTML><HEAD><META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=utf-8\">"
                           "<META NAME=\"Generator\" CONTENT=\"%1\"><TITLE>%2</TITLE></HEAD>"
                           "<BODY LINK=\"#0000ff\"VLINK=\"#800080\">")
                .arg(layout.windowCaption.toHtmlEscaped(), layout.displayTitle.toHtmlEscaped());
    page += QStringLiteral("<FONT COLOR=\"#%1\" FACE=\"%2\" STYLE=\"font-size: %3pt\" ALIGN=\"LEFT\">")
                .arg(layout.darkShadow3D, layout.fontName.toHtmlEscaped(), QString::number(2 * layout.fontSize));
    page += QStringLiteral("<B>Tabulor Record Viewer</B></FONT>");
    // The table takes 92% of the viewer's width: 6000 twips at 15 per pixel gives 368 pixels.
    page += QStringLiteral("<TABLE BORDER=\"0\" CELLSPACING=\"2\" WIDTH=\"%1\" CELLPADDING=\"2\">").arg(Width(w * 0.92 / pxX));

    const auto headRow = [&](const QString& leftColour, const QString& rightColour, const QString& left,
                             const QString& right) {
        page += QStringLiteral("<TR HEIGHT=\"%1\">").arg(headerHeight);
        page += QStringLiteral("<TD WIDTH=\"%1\" VALIGN=\"TOP\" BGCOLOR=\"#%2\">").arg(Width(w * 0.25 / pxX), leftColour);
        page += h + QStringLiteral("<B><P ALIGN=\"LEFT\">") + left + QStringLiteral("</B></TD>");
        // The two header cells are 25% and 50% of the viewer's width, 100 and 200 pixels at the
        // default sizes.
        page += QStringLiteral("<TD WIDTH=\"%1\" VALIGN=\"TOP\" BGCOLOR=\"#%2\">").arg(Width(w * 0.5 / pxX), rightColour);
        page += h + QStringLiteral("<B><P ALIGN=\"LEFT\">") + right + QStringLiteral("</B></TD></TR>");
    };
    if (!error.isEmpty())
        headRow(QStringLiteral("FF0000"), QStringLiteral("FF0000"), QStringLiteral("ERROR"), error.toHtmlEscaped());
    headRow(layout.darkShadow3D, layout.highlight, QStringLiteral("Column-Title"), QStringLiteral("Cell-Contents"));

    const int row = grid.Row();
    const bool rowValid = row >= 0 && row < grid.Rows();
    for (int col = 0; col < grid.Cols(); ++col) {
        // Columns with a width under 11 are left out of the page.
        if (grid.ColWidth(col) < 11)
            continue;
        const QString title = grid.Rows() > 0 ? grid.TextMatrix(0, col) : QString();
        // With no valid current row, every cell reads as empty and so shows in the background
        // colour.
        const QString cell = rowValid ? grid.TextMatrix(row, col) : QString();
        // An empty text is written as "(empty)" in its cell's own background colour: the row
        // keeps its height and nothing shows.
        const bool titleEmpty = title.isEmpty();
        const bool cellEmpty = cell.isEmpty();
        page += QStringLiteral("<TR><TD VALIGN=\"TOP\" ALIGN=\"LEFT\" BGCOLOR=\"#%1\">").arg(layout.light3D);
        // Titles use the dark shadow colour and cells the highlight colour, both at 1.25 times the
        // font size.
        page += Font(layout, titleEmpty ? layout.light3D : layout.darkShadow3D, 1.25) + QStringLiteral("<P><B>")
              + (titleEmpty ? QStringLiteral("(empty)") : title.toHtmlEscaped()) + QStringLiteral("</B></TD>");
        page += QStringLiteral("<TD ALIGN=\"LEFT\" BGCOLOR=\"#%1\">").arg(layout.windowBackground);
        page += Font(layout, cellEmpty ? layout.windowBackground : layout.highlight, 1.25) + QStringLiteral("<P><B>")
              + (cellEmpty ? QStringLiteral("(empty)") : cell.toHtmlEscaped()) + QStringLiteral("</B></TD></TR>");
    }

    const double underscore = layout.underscoreWidthTwips > 0 ? layout.underscoreWidthTwips : 90;
    // The underscore counts follow the viewer's width: 6000 twips at 90 twips per "_" gives 15 and
    // 31, about 22% and 46% of the width.
    const QString u1(static_cast<qsizetype>(std::llround(w * 0.22 / underscore)), QLatin1Char('_'));
    const QString u2(static_cast<qsizetype>(std::llround(w * 0.46 / underscore)), QLatin1Char('_'));
    const QString spacerFont = Font(layout, layout.light3D, 1.25);
    page += QStringLiteral("<TR><TD ALIGN=\"LEFT\" BGCOLOR=\"#%1\">").arg(layout.light3D) + spacerFont
          + QStringLiteral("<P><B>") + u1 + QStringLiteral("</B></TD>");
    page += QStringLiteral("<TD ALIGN=\"LEFT\" BGCOLOR=\"#%1\">").arg(layout.light3D) + spacerFont
          + QStringLiteral("<P><B>") + u2 + QStringLiteral("</B></TD></TR>");

    const QString infoFont = Font(layout, layout.buttonShadow, 1.25);
    const auto infoRow = [&](const QString& label, const QString& value) {
        page += QStringLiteral("<TR><TD ALIGN=\"LEFT\" BGCOLOR=\"#%1\">").arg(layout.windowBackground) + infoFont
              + QStringLiteral("<P>") + label + QStringLiteral("</TD><TD ALIGN=\"LEFT\" BGCOLOR=\"#%1\">").arg(layout.windowBackground)
              + infoFont + QStringLiteral("<P>") + value.toHtmlEscaped() + QStringLiteral("</TD></TR>");
    };
    infoRow(QStringLiteral("Report-Title"), layout.titleBoxText);
    // The original title appears only when it differs from the title box text.
    if (layout.originalTitle != layout.titleBoxText)
        infoRow(QStringLiteral("Original-Title"), layout.originalTitle);
    infoRow(QStringLiteral("User-Name"), layout.dbUserName);
    infoRow(QStringLiteral("Data-Source"), layout.databaseName);
    // "dd-mmm-yyyy hh:nn:ssam/pm": English month names, a 12-hour clock and "am"/"pm".
    infoRow(QStringLiteral("Display-Date"), QLocale::c().toString(layout.now, QStringLiteral("dd-MMM-yyyy hh:mm:ssap")));

    page += QStringLiteral("</TABLE><P>&nbsp;</P></BODY></HTML>");
    return page;
}

} // namespace tabulor
