#pragma once

#include "chart/graphchartstate.h"
#include "views/graphdata.h"

#include <QImage>
#include <QPoint>
#include <QSize>
#include <QWidget>

#include <memory>

QT_BEGIN_NAMESPACE
class QChart;
class QChartView;
class QStackedLayout;
QT_END_NAMESPACE

namespace tabulor {

class GraphChart3D;

// The graph view's chart: draws one GraphData page with the type, legend, markers, stacking,
// scale, pivot and data labels of its GraphChartState. 2D types are Qt Charts; the 3D types are
// drawn in 3D only when an OpenGL context can be made, otherwise as their 2D type with a drawn
// depth (so the widget never shows nothing and a missing context never crashes).
class GraphChart : public QWidget
{
    Q_OBJECT

public:
    explicit GraphChart(QWidget* parent = nullptr);
    ~GraphChart() override;

    void SetData(const GraphData& data);
    const GraphData& Data() const { return m_data; }
    void SetState(const GraphChartState& state);
    const GraphChartState& State() const { return m_state; }

    // The chart type is one of the 3D codes (0, 2, 4, 6, 8).
    bool Is3D() const;
    // True only while the chart is really drawn with Qt Data Visualization.
    bool Drawing3D() const;
    // What the user sees, drawn at `size` (clipboard, printing, the command line).
    QImage Image(QSize size) const;
    // The 2D chart model (also built, with the depth effect, while a 3D type is shown).
    QChart* Chart() const;

    // Whether a 3D graph can be drawn: an OpenGL context could be created (checked once, before
    // any 3D object exists). TABULOR_NO_OPENGL=1 answers false.
    static bool OpenGLAvailable();

signals:
    void doubleClicked();
    void contextMenuRequested(QPoint globalPos);
    void focusReceived();

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Rebuild();

    GraphData m_data;
    GraphChartState m_state;
    QStackedLayout* m_stack = nullptr;
    QChartView* m_view = nullptr;
    QChart* m_chart = nullptr;
    std::unique_ptr<GraphChart3D> m_3d;
    bool m_drawing3D = false;
};

} // namespace tabulor
