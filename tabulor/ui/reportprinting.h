#pragma once

#include <QString>

class QPrinter;
class QWidget;

namespace tabulor::ui {

class frmReport;

// The main window's Print command: the grid through the print service (title, user, grid lines
// and the report's criteria), or, with the graph shown, the chart on a landscape page under the
// report's title.
class ReportPrinting
{
public:
    static void PrintReport(frmReport& window);

    // Draws a widget's picture on the page: at 5 % of the printable width and height, 95 % of
    // both in size (keeping its proportions), with the title centred at the top.
    static void PaintChart(QPrinter& printer, QWidget& chart, const QString& title);
};

} // namespace tabulor::ui
