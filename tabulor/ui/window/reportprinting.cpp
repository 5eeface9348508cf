#include "ui/window/reportprinting.h"

#include "core/grid/resultsgridprintsource.h"
#include "core/run/reportsession.h"
#include "ui/window/frmreport.h"
#include "ui/graph/graphviewcontroller.h"
#include "ui/window/resultsarea.h"
#include "ui/common/tabulorprompter.h"
#include "views/reportsummary.h"

#include <volibrary/widgets/printdialogs.h>

#include <QPainter>
#include <QPixmap>
#include <QPrinter>
#include <QWidget>

#include <algorithm>

namespace tabulor::ui {

void ReportPrinting::PaintChart(QPrinter& printer, const std::function<QImage(QSize)>& picture,
                                const QString& title)
{
    QPainter painter;
    if (!painter.begin(&printer))
        return;
    const QRect page = printer.pageLayout().paintRectPixels(printer.resolution());
    const QRectF area(page.width() * 0.05, page.height() * 0.05, page.width() * 0.95 - page.width() * 0.05,
                      page.height() * 0.95 - page.height() * 0.05);
    // Drawn at about screen size in the page's proportions: the chart's texts keep the size they
    // have on screen relative to the chart instead of shrinking to the printer's resolution.
    constexpr int drawnWidth = 1000;
    const QSize drawn(drawnWidth, std::max(1, int(drawnWidth * area.height() / std::max(1.0, area.width()))));
    const QImage image = picture ? picture(drawn) : QImage();
    if (!image.isNull()) {
        QSizeF size = image.size();
        size.scale(area.size(), Qt::KeepAspectRatio);
        const QRectF target(area.left() + (area.width() - size.width()) / 2, area.top(), size.width(),
                            size.height());
        painter.drawImage(target, image, QRectF(image.rect()));
    }
    QFont font = painter.font();
    font.setPointSizeF(18);
    font.setBold(true);
    font.setUnderline(false);
    painter.setFont(QFont(font, &printer));
    painter.setPen(Qt::black);
    painter.drawText(QRectF(0, 0, page.width(), area.top() * 2), Qt::AlignHCenter | Qt::AlignTop,
                     u' ' + title + u' ');
    painter.end();
}

void ReportPrinting::PrintReport(frmReport& window)
{
    ReportSession& session = window.Session();
    const QString status = window.Activity();
    window.ShowActivity(QStringLiteral("Printing report..."));
    const QString title = ReportSummary::DisplayTitle(session.Report());
    GraphViewController& graph = window.GraphView();
    if (graph.IsGraphShown()) {
        // The chart is one page: it goes to the chosen printer (or PDF file) at once.
        std::unique_ptr<QPrinter> printer = volibrary::PrintDialogs::SetPrinter(&window);
        if (printer) {
            printer->setPageOrientation(QPageLayout::Landscape);
            PaintChart(*printer, [&graph](QSize size) { return graph.PrintImage(size); }, title);
            printer->setPageOrientation(QPageLayout::Portrait);
        }
    } else {
        const ResultsGridPrintSource grid(session.ResultsGridModel());
        volibrary::GridPrintRequest request;
        request.title = title;
        request.userName = session.Report().strDbUserName.isEmpty() ? window.State().g_strNetUserName
                                                                     : session.Report().strDbUserName;
        // The window keeps the printer in portrait; landscape comes from the print dialog or
        // from the answer to the orientation question.
        request.orientation = volibrary::vbPortrait;
        request.gridLines = session.Grid().blnShowGridLines;
        request.criteria = ReportSummary::GetReportSummary(session.Report(), session.Parameters(),
                                                           session.ResultsGridModel());
        volibrary::PrintDialogs::PrintMSHGrid(&window, grid, request, &window.Prompter());
        // The printed grid is left with its first data cell current and at its top.
        ResultsGrid& results = session.ResultsGridModel();
        results.SetTopRow(1);
        results.SetRow(1);
        results.SetCol(1);
    }
    window.ShowActivity(status);
}

} // namespace tabulor::ui
