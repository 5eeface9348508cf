#pragma once

#include "chart/graphchartstate.h"
#include "views/graphdata.h"

#include <QImage>
#include <QSize>

#include <memory>

QT_BEGIN_NAMESPACE
class QObject;
class QStackedWidget;
class QWidget;
class QWindow;
class Q3DBars;
class Q3DSurface;
QT_END_NAMESPACE

namespace tabulor {

// The 3D types drawn with Qt Data Visualization: bars, steps and combinations as 3D bars (a row of
// bars per series, one behind the other), lines and areas as a ribbon per series. Only created
// when an OpenGL context exists (GraphChart::OpenGLAvailable); a graph that still cannot get one
// makes Show return false and the caller draws the 2D form instead.
class GraphChart3D
{
public:
    // `events` receives the mouse and focus events of the 3D windows (right click, double click).
    GraphChart3D(QWidget* parent, QObject* events);
    ~GraphChart3D();

    QWidget* Widget() const;
    // False when the graph has no OpenGL context (nothing is drawn then).
    bool Show(const GraphData& data, const GraphChartState& state);
    QImage Image(QSize size) const;

private:
    bool ShowBars(const GraphData& data, const GraphChartState& state, int flatType);
    bool ShowRibbons(const GraphData& data, const GraphChartState& state, int flatType);

    QObject* m_events;
    QStackedWidget* m_stack = nullptr;
    Q3DBars* m_bars = nullptr;
    Q3DSurface* m_surface = nullptr;
    QWidget* m_barsWidget = nullptr;
    QWidget* m_surfaceWidget = nullptr;
    bool m_showingBars = true;
};

} // namespace tabulor
