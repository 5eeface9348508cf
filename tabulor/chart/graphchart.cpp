/*
 * A widget that shows one graph page by switching a stacked layout between a Qt Charts view and a
 * 3D graph that is made on first need. SetData and SetState store their input and call Rebuild.
 * Rebuild always rebuilds the 2D chart, then tries the 3D graph when the type is 3D and OpenGL is
 * available, and falls back to the view if Show fails. Mouse events from the view's viewport and
 * from the 3D windows pass through eventFilter and become the widget's signals.
 */
#include "chart/graphchart.h"

#include "chart/chartrenderer.h"
#include "chart/graphchart3d.h"
#include "chart/graphchartbuilder.h"

#include <QChart>
#include <QChartView>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QPainter>
#include <QStackedLayout>
#include <QWindow>

namespace tabulor {

namespace {

// Makes a throwaway context current on an offscreen surface; if any step fails, no 3D graph is
// used.
bool ProbeOpenGL()
{
    // Without a QGuiApplication instance no context can be made, so the probe stops here.
    if (!QGuiApplication::instance())
        return false;
    // The offscreen and minimal platforms give Qt Data Visualization no context to draw with.
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal"))
        return false;
    QOpenGLContext context;
    if (!context.create())
        return false;
    QOffscreenSurface surface;
    surface.setFormat(context.format());
    surface.create();
    if (!surface.isValid() || !context.makeCurrent(&surface))
        return false;
    context.doneCurrent();
    return true;
}

} // namespace

GraphChart::GraphChart(QWidget* parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    m_stack = new QStackedLayout(this);
    m_stack->setContentsMargins(0, 0, 0, 0);
    // The first chart is built from default data and state; SetData or SetState replace it.
    m_chart = GraphChartBuilder::Build(m_data, m_state, GraphChartBuilder::Flat);
    m_view = new QChartView(m_chart, this);
    // The widget takes keyboard focus and the view inside it does not, so focusInEvent and
    // focusReceived happen on this widget.
    m_view->setFocusPolicy(Qt::NoFocus);
    m_view->setRenderHint(QPainter::Antialiasing);
    // Double clicks and context menus on the chart view reach eventFilter and become this widget's
    // signals.
    m_view->viewport()->installEventFilter(this);
    m_stack->addWidget(m_view);
}

GraphChart::~GraphChart() = default;

void GraphChart::SetData(const GraphData& data)
{
    m_data = data;
    Rebuild();
}

void GraphChart::SetState(const GraphChartState& state)
{
    m_state = state;
    Rebuild();
}

bool GraphChart::Is3D() const
{
    return GraphChartBuilder::Is3DType(m_state.chartType);
}

bool GraphChart::Drawing3D() const
{
    return m_drawing3D;
}

QImage GraphChart::Image(QSize size) const
{
    // A null 3D picture falls back to drawing the 2D model from the stored data and state.
    if (m_drawing3D && m_3d) {
        QImage image = m_3d->Image(size);
        if (!image.isNull())
            return image;
    }
    return ChartRenderer::RenderImage(m_data, m_state, size);
}

QChart* GraphChart::Chart() const
{
    return m_chart;
}

bool GraphChart::OpenGLAvailable()
{
    // The variable is read on every call, so setting it turns 3D off even after a successful
    // probe.
    if (qEnvironmentVariableIntValue("TABULOR_NO_OPENGL") == 1)
        return false;
    // The probe runs once, on the first call that gets past the variable, and its answer is kept
    // for the rest of the process.
    static const bool available = ProbeOpenGL();
    return available;
}

void GraphChart::Rebuild()
{
    // The 2D model is always built: it is what tests, the clipboard fallback and a failed 3D
    // graph show.
    QChart* const old = m_chart;
    m_chart = GraphChartBuilder::Build(m_data, m_state, Is3D() ? GraphChartBuilder::DrawnDepth
                                                                  : GraphChartBuilder::Flat);
    // The view gives up the old chart when it is handed the new one, so the old chart is deleted
    // here, after the switch.
    m_view->setChart(m_chart);
    delete old;

    m_drawing3D = false;
    if (Is3D() && OpenGLAvailable()) {
        // GraphChart3D is made for the first 3D type that has OpenGL and is then kept; its widget
        // joins the stack only once.
        if (!m_3d) {
            m_3d = std::make_unique<GraphChart3D>(this, this);
            m_stack->addWidget(m_3d->Widget());
        }
        // If Show returns false (no context), m_drawing3D stays false and the 2D view with drawn
        // depth is shown.
        m_drawing3D = m_3d->Show(m_data, m_state);
    }
    m_stack->setCurrentWidget(m_drawing3D ? m_3d->Widget() : static_cast<QWidget*>(m_view));
}

void GraphChart::mouseDoubleClickEvent(QMouseEvent* event)
{
    emit doubleClicked();
    event->accept();
}

void GraphChart::contextMenuEvent(QContextMenuEvent* event)
{
    emit contextMenuRequested(event->globalPos());
    event->accept();
}

void GraphChart::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    emit focusReceived();
}

bool GraphChart::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonDblClick:
        emit doubleClicked();
        return true;
    case QEvent::ContextMenu:
        emit contextMenuRequested(static_cast<QContextMenuEvent*>(event)->globalPos());
        return true;
    // Presses are acted on only for the 3D windows; presses on the viewport pass on untouched.
    case QEvent::MouseButtonPress:
        // The 3D windows: a right click opens the menu, a click takes the focus.
        if (qobject_cast<QWindow*>(watched)) {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() == Qt::RightButton) {
                emit contextMenuRequested(mouse->globalPosition().toPoint());
                return true;
            }
            // Other buttons take the focus and still go on to the base filter, so the 3D graph can
            // still rotate.
            setFocus(Qt::MouseFocusReason);
        }
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace tabulor
