#pragma once

#include <QString>

#include <QImage>
#include <QSize>

#include <functional>

class QPrinter;

namespace tabulor::ui {

class frmReport;

// The main window's Print command: the grid through the print service (title, user, grid lines
// and the report's criteria), or, with the graph shown, the chart on a landscape page under the
// report's title.
class ReportPrinting
{
public:
    static void PrintReport(frmReport& window);

    // Draws the chart's picture on the page: at 5 % of the printable width and height, filling
    // the printable area up to 95 % of both, with the title centred at the top. `picture` is
    // asked for the size it is drawn at (the page's proportions, at least screen size), so the
    // chart is drawn for the page rather than stretched.
    static void PaintChart(QPrinter& printer, const std::function<QImage(QSize)>& picture, const QString& title);
};

} // namespace tabulor::ui
