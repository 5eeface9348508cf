#pragma once

#include "chart/graphchartstate.h"
#include "views/graphdata.h"

#include <QImage>
#include <QSize>
#include <QString>

QT_BEGIN_NAMESPACE
class QChart;
class QPainter;
QT_END_NAMESPACE

namespace tabulor {

// Draws graph pages without a window: to an image (the clipboard, printing, a 3D type shown in
// its 2D form) or to a PNG or SVG file (tabulor-cli chart). 3D types are drawn in their 2D form
// with a drawn depth.
class ChartRenderer
{
public:
    static QImage RenderImage(const GraphData& data, const GraphChartState& state, QSize size);
    // Lays `chart` out at `size` and paints it; the chart is left as it was placed before.
    static void Paint(QChart* chart, QPainter* painter, QSize size);
    // Writes the chart by the file's suffix (".png" or ".svg"). The file appears only when it is
    // complete; on failure nothing is left and `error` says why.
    static bool WriteFile(const GraphData& data, const GraphChartState& state, QSize size,
                          const QString& path, QString* error);
};

} // namespace tabulor
