/*
 * A focusable widget holding a QChartView in a stacked layout. SetData and SetState store the rows
 * and the display state, then call Rebuild. Mouse double-clicks, context menu requests and focus
 * gain are passed on as signals for the graph commands. Image renders the view onto a white image
 * of any size, for printing and copying.
 */
#include "ui/graphchart.h"

#include <QChart>
#include <QChartView>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QPainter>
#include <QStackedLayout>

namespace tabulor {

class GraphChart3D
{
};

GraphChart::GraphChart(QWidget* parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    m_stack = new QStackedLayout(this);
    m_stack->setContentsMargins(0, 0, 0, 0);
    m_chart = new QChart;
    m_view = new QChartView(m_chart, this);
    // The view refuses focus so that the key and focus events come to GraphChart itself.
    m_view->setFocusPolicy(Qt::NoFocus);
    m_view->setRenderHint(QPainter::Antialiasing);
    // Events on the view's viewport go through eventFilter.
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
    // Only the even chart types 0, 2, 4, 6 and 8 count as 3D. Example: type 4 is 3D; types 5 and
    // 10 are not.
    return m_state.chartType >= 0 && m_state.chartType <= 8 && m_state.chartType % 2 == 0;
}

bool GraphChart::Drawing3D() const
{
    return false;
}

QImage GraphChart::Image(QSize size) const
{
    // The image is filled white first, so areas the chart leaves unpainted are white rather than
    // transparent.
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    m_view->render(&painter, QRectF(QPointF(0, 0), size));
    return image;
}

QChart* GraphChart::Chart() const
{
    return m_chart;
}

bool GraphChart::OpenGLAvailable()
{
    return false;
}

void GraphChart::Rebuild()
{
}

void GraphChart::mouseDoubleClickEvent(QMouseEvent* event)
{
    emit doubleClicked();
    event->accept();
}

void GraphChart::contextMenuEvent(QContextMenuEvent* event)
{
    // The position is in global coordinates, ready for a popup menu.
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
    return QWidget::eventFilter(watched, event);
}

} // namespace tabulor
