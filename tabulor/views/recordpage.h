#pragma once

#include <QDateTime>
#include <QString>

namespace tabulor {

class ResultsGrid;

// What the record page takes from the window: system colours as "RRGGBB" hexadecimal, the grid's
// font, the viewer's width and the screen's twips per pixel, and the report's texts.
struct RecordPageLayout
{
    QString darkShadow3D = QStringLiteral("000000");
    QString titleBarText = QStringLiteral("FFFFFF");
    QString highlight = QStringLiteral("000080");
    QString light3D = QStringLiteral("E0E0E0");
    QString windowBackground = QStringLiteral("FFFFFF");
    QString buttonShadow = QStringLiteral("808080");
    QString fontName = QStringLiteral("Sans Serif");
    double fontSize = 8.25;
    int viewerWidthTwips = 6000;
    double twipsPerPixelX = 15;
    double twipsPerPixelY = 15;
    int underscoreWidthTwips = 90;   // one "_" in the main window's font
    QString windowCaption;
    QString displayTitle;
    QString titleBoxText;
    QString originalTitle;
    QString dbUserName;
    QString databaseName;
    QDateTime now = QDateTime::currentDateTime();
};

// The record page: the grid's current row as an HTML page of column titles and cell texts, with an
// error row at the top when `error` is not empty and the report's information below. Every text
// from the grid or the report is escaped, so a cell holding markup shows as the text it is.
QString BuildRecordPage(const ResultsGrid& grid, const RecordPageLayout& layout, const QString& error);

} // namespace tabulor
