/*
 * Draws a chart model off screen, either into a white image or into a PNG or SVG file. Both paths
 * build a fresh chart with drawn depth and pass it to Paint, which lends the chart to a temporary
 * scene sized to the target and then hands it back. WriteFile picks the format from the suffix,
 * writes through a replacement file and reports any failure through `error`.
 */
#include "chart/chartrenderer.h"

#include "chart/graphchartbuilder.h"

#include <volibrary/system/replacementfile.h>

#include <QChart>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGraphicsScene>
#include <QPainter>
#include <QSvgGenerator>

#include <memory>

namespace tabulor {

namespace {

std::unique_ptr<QChart> BuildChart(const GraphData& data, const GraphChartState& state)
{
    // The caller owns the chart through the unique_ptr; DrawnDepth adds depth only when the
    // state's type is a 3D code.
    return std::unique_ptr<QChart>(GraphChartBuilder::Build(data, state, GraphChartBuilder::DrawnDepth));
}

} // namespace

void ChartRenderer::Paint(QChart* chart, QPainter* painter, QSize size)
{
    QGraphicsScene scene;
    QGraphicsItem* const parent = chart->parentItem();
    QGraphicsScene* const oldScene = chart->scene();
    if (oldScene)
        oldScene->removeItem(chart);
    const QRectF oldGeometry = chart->geometry();
    scene.addItem(chart);
    const QRectF target(QPointF(0, 0), QSizeF(size));
    chart->setGeometry(target);
    // The chart lays its plot out on a posted layout request.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    scene.setSceneRect(target);
    scene.render(painter, target, target);
    // The chart is taken out before the local scene is destroyed, because a scene deletes the
    // items it still holds. A chart that had no earlier scene ends up in none.
    scene.removeItem(chart);
    if (oldScene) {
        oldScene->addItem(chart);
        chart->setParentItem(parent);
        chart->setGeometry(oldGeometry);
    }
}

QImage ChartRenderer::RenderImage(const GraphData& data, const GraphChartState& state, QSize size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    const std::unique_ptr<QChart> chart = BuildChart(data, state);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    Paint(chart.get(), &painter, size);
    return image;
}

bool ChartRenderer::WriteFile(const GraphData& data, const GraphChartState& state, QSize size,
                              const QString& path, QString* error)
{
    // `error` is written on every failure path without a null check, so callers must always pass
    // one.
    const QString suffix = QFileInfo(path).suffix().toLower();
    // The suffix is compared in lower case, so "chart.PNG" is accepted as PNG.
    if (suffix != QLatin1String("png") && suffix != QLatin1String("svg")) {
        *error = QStringLiteral("The output file must end in .png or .svg: %1").arg(path);
        return false;
    }
    volibrary::ReplacementFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        *error = QStringLiteral("Cannot write %1: %2").arg(path, file.errorString());
        return false;
    }
    bool written = false;
    if (suffix == QLatin1String("png")) {
        written = RenderImage(data, state, size).save(&file, "PNG");
    } else {
        QSvgGenerator svg;
        svg.setOutputDevice(&file);
        svg.setSize(size);
        // Size and view box match, so one SVG unit is one pixel of `size`.
        svg.setViewBox(QRect(QPoint(0, 0), size));
        svg.setTitle(QStringLiteral("Tabulor chart"));
        const std::unique_ptr<QChart> chart = BuildChart(data, state);
        QPainter painter;
        // If begin fails, nothing is painted and `written` stays false.
        written = painter.begin(&svg);
        if (written) {
            painter.fillRect(QRect(QPoint(0, 0), size), Qt::white);
            Paint(chart.get(), &painter, size);
            written = painter.end();
        }
    }
    // When drawing failed and the file holds no failure yet, the file is marked failed with this
    // reason. The outcome of Commit below then decides the return value and the message.
    if (!written && !file.Failed())
        file.SetFailed(QStringLiteral("the chart could not be drawn"));
    if (!file.Commit()) {
        *error = QStringLiteral("Cannot write %1: %2").arg(path, file.errorString());
        return false;
    }
    return true;
}

} // namespace tabulor
