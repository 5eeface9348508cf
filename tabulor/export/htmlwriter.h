#pragma once

#include "export/exportsource.h"

#include <QDateTime>

#include <cstdint>

namespace tabulor {

// The HTML export: one page that looks like the grid on screen (title, a table whose header cells
// take the fixed row's colours and font and whose cells take their own colours, fonts, alignment
// and bold/italic/underline, empty cells as an invisible "(empty)", and a grey footer with the
// report summary and the time of writing). Texts are HTML-escaped; the page is UTF-8 and says so.
class HtmlWriter
{
public:
    struct Options
    {
        QString generator;      // the export dialog's caption
        QString displayTitle;   // "TABULOR:  " + report title
        QString summary;        // the report summary
        QString titleFontName = QStringLiteral("Sans Serif");
        double titleFontSize = 9.75;
        std::uint32_t buttonTextColor = 0; // OLE colour
        bool showGridLines = true;
        double twipsPerPixelX = 15;
        double twipsPerPixelY = 15;
        QDateTime now = QDateTime::currentDateTime();
    };

    static ExportResult Write(const ExportSource& source, const QString& path,
                              const Options& options, const ExportProgress& progress = {});

    // Six upper-case hexadecimal digits RRGGBB of an OLE colour (0xBBGGRR).
    static QString ColorToHtml(std::uint32_t oleColor);
};

} // namespace tabulor
