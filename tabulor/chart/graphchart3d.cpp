/*
 * Draws the 3D chart types with Qt Data Visualization. Lines and areas become surface ribbons and
 * the other types become 3D bars, each graph in its own window inside a stacked widget. Show
 * pivots the data if asked and picks ShowBars or ShowRibbons by the flat type. Each of these
 * creates its graph on first use, drops it again if it gets no OpenGL context, and otherwise
 * replaces all series from the data. Image renders the graph shown last and fits it into the
 * requested size.
 */
#include "chart/graphchart3d.h"

#include "chart/graphchartbuilder.h"

#include <Q3DBars>
#include <Q3DCamera>
#include <Q3DScene>
#include <Q3DTheme>
#include <Q3DInputHandler>
#include <Q3DSurface>
#include <QBar3DSeries>
#include <QBarDataProxy>
#include <QCategory3DAxis>
#include <QMouseEvent>
#include <QPainter>
#include <QStackedWidget>
#include <QSurface3DSeries>
#include <QSurfaceDataProxy>
#include <QValue3DAxis>

#include <algorithm>
#include <cmath>

namespace tabulor {

namespace {

// Rotation with the left button while Ctrl is held (the right button opens the graph menu).
class CtrlRotateHandler : public Q3DInputHandler
{
public:
    using Q3DInputHandler::Q3DInputHandler;

    // Q3DInputHandler rotates on the right button, so a Ctrl+left press is passed on as a right
    // press. A plain right press is swallowed so that it only opens the menu through the event
    // filter. Every other press goes through unchanged.
    void mousePressEvent(QMouseEvent* event, const QPoint& pos) override
    {
        if (event->button() == Qt::LeftButton && (event->modifiers() & Qt::ControlModifier)) {
            QMouseEvent right(event->type(), event->position(), event->globalPosition(), Qt::RightButton,
                              Qt::RightButton, event->modifiers());
            Q3DInputHandler::mousePressEvent(&right, pos);
            return;
        }
        if (event->button() == Qt::RightButton)
            return;
        Q3DInputHandler::mousePressEvent(event, pos);
    }
    void mouseReleaseEvent(QMouseEvent* event, const QPoint& pos) override
    {
        // Every left release also sends a right release, which ends a rotation begun with
        // Ctrl+left, and then the real release is passed on.
        if (event->button() == Qt::LeftButton) {
            QMouseEvent right(event->type(), event->position(), event->globalPosition(), Qt::RightButton,
                              Qt::NoButton, event->modifiers());
            Q3DInputHandler::mouseReleaseEvent(&right, pos);
        }
        Q3DInputHandler::mouseReleaseEvent(event, pos);
    }
};

// Unset values (NaN) are drawn as zero.
double Known(double value)
{
    return std::isnan(value) ? 0.0 : value;
}

} // namespace

GraphChart3D::GraphChart3D(QWidget* parent, QObject* events)
    : m_events(events)
{
    // The stack is parented to `parent`, so the parent's object tree owns it and the graph
    // containers added to it.
    m_stack = new QStackedWidget(parent);
}

GraphChart3D::~GraphChart3D() = default;

QWidget* GraphChart3D::Widget() const
{
    return m_stack;
}

bool GraphChart3D::Show(const GraphData& data, const GraphChartState& state)
{
    // The caller passes unpivoted data, so pivoting happens here, as in the 2D builder.
    const GraphData shown = state.options.blnPivot ? GraphChartBuilder::Pivoted(data) : data;
    const int flatType = GraphChartBuilder::FlatType(state.chartType);
    // Line and area go to ribbons; bar, step, combination and every other flat type go to bars.
    if (flatType == GraphChartBuilder::Line2D || flatType == GraphChartBuilder::Area2D)
        return ShowRibbons(shown, state, flatType);
    return ShowBars(shown, state, flatType);
}

bool GraphChart3D::ShowBars(const GraphData& data, const GraphChartState& state, int flatType)
{
    if (!m_bars) {
        m_bars = new Q3DBars;
        // Without a context the graph is deleted and not kept, so the next Show tries to create
        // one again.
        if (!m_bars->hasContext()) {
            delete m_bars;
            m_bars = nullptr;
            return false;
        }
        m_bars->setActiveInputHandler(new CtrlRotateHandler(m_bars));
        m_bars->installEventFilter(m_events);
        m_bars->setShadowQuality(QAbstract3DGraph::ShadowQualityNone);
        m_bars->activeTheme()->setType(Q3DTheme::ThemeQt);
        m_bars->scene()->activeCamera()->setCameraPreset(Q3DCamera::CameraPresetIsometricRightHigh);
        // A little back from the preset, so the value labels at the top stay in the window.
        m_bars->scene()->activeCamera()->setZoomLevel(85);
        m_bars->setMultiSeriesUniform(true);
        m_barsWidget = QWidget::createWindowContainer(m_bars, m_stack);
        m_barsWidget->setFocusPolicy(Qt::NoFocus);
        m_stack->addWidget(m_barsWidget);
    }
    // Every series from the previous Show is removed and deleted, so the graph holds only the
    // current data.
    for (QBar3DSeries* old : m_bars->seriesList()) {
        m_bars->removeSeries(old);
        delete old;
    }
    // A series per value column, side by side in each row's slot; stacking is a 2D drawing only.
    double low = 0, high = 0;
    for (int s = 0; s < data.SeriesCount(); ++s) {
        auto* row = new QBarDataRow(data.RowCount());
        for (int r = 0; r < data.RowCount(); ++r) {
            const double value = Known(data.Value(r, s));
            (*row)[r].setValue(static_cast<float>(value));
            low = std::min(low, value);
            high = std::max(high, value);
        }
        auto* array = new QBarDataArray;
        array->append(row);
        auto* series = new QBar3DSeries;
        series->setName(data.seriesNames.value(s));
        // Steps use a bevelled mesh and, below, no gap between bars along the row.
        series->setMesh(flatType == GraphChartBuilder::Step2D ? QAbstract3DSeries::MeshBevelBar
                                                               : QAbstract3DSeries::MeshBar);
        // Each series is a single data row of RowCount bars. That row's one label is empty, and
        // the column labels are the page's row labels.
        series->dataProxy()->resetArray(array, QStringList{QString()}, data.rowLabels);
        // Only kind 1 (values) gets an item label; kind 2 (shares) shows no label in 3D.
        series->setItemLabelFormat(state.dataLabelKind == 1 ? QStringLiteral("@valueLabel") : QString());
        m_bars->addSeries(series);
    }
    m_bars->setBarSpacing(flatType == GraphChartBuilder::Step2D ? QSizeF(0.0, 0.5) : QSizeF(0.3, 0.5));
    // This follows the same rule as the 2D scale: a fixed maximum counts only when auto scale is
    // off and the maximum lies above `low`. For example, a low of -5 and a maximum of 100 give
    // -5..100, while a maximum of -10 falls back to the automatic range.
    if (!state.options.blnAutoScaleY && state.options.dblMaxScaleY > low)
        m_bars->valueAxis()->setRange(static_cast<float>(low), static_cast<float>(state.options.dblMaxScaleY));
    else
        m_bars->valueAxis()->setAutoAdjustRange(true);
    m_stack->setCurrentWidget(m_barsWidget);
    m_showingBars = true;
    return true;
}

bool GraphChart3D::ShowRibbons(const GraphData& data, const GraphChartState& state, int flatType)
{
    if (!m_surface) {
        m_surface = new Q3DSurface;
        if (!m_surface->hasContext()) {
            delete m_surface;
            m_surface = nullptr;
            return false;
        }
        m_surface->setActiveInputHandler(new CtrlRotateHandler(m_surface));
        m_surface->installEventFilter(m_events);
        m_surface->setShadowQuality(QAbstract3DGraph::ShadowQualityNone);
        m_surface->activeTheme()->setType(Q3DTheme::ThemeQt);
        m_surface->scene()->activeCamera()->setCameraPreset(Q3DCamera::CameraPresetIsometricRightHigh);
        m_surface->scene()->activeCamera()->setZoomLevel(85);
        m_surfaceWidget = QWidget::createWindowContainer(m_surface, m_stack);
        m_surfaceWidget->setFocusPolicy(Qt::NoFocus);
        m_stack->addWidget(m_surfaceWidget);
    }
    for (QSurface3DSeries* old : m_surface->seriesList()) {
        m_surface->removeSeries(old);
        delete old;
    }
    double low = 0, high = 0;
    for (int s = 0; s < data.SeriesCount(); ++s) {
        // Two rows a little apart in depth make the ribbon of one series.
        auto* array = new QSurfaceDataArray;
        // Series s sits at depths s and s+0.6, so series 2 spans z 2.0 to 2.6 and leaves a gap
        // before the next ribbon.
        for (const float z : {float(s), float(s) + 0.6f}) {
            auto* row = new QSurfaceDataRow;
            for (int r = 0; r < data.RowCount(); ++r) {
                const double value = Known(data.Value(r, s));
                low = std::min(low, value);
                high = std::max(high, value);
                // x is the row index and y the value, so each of the two rows forms one edge of
                // the ribbon.
                row->append(QSurfaceDataItem(QVector3D(float(r), float(value), z)));
            }
            array->append(row);
        }
        auto* series = new QSurface3DSeries;
        series->setName(data.seriesNames.value(s));
        // Areas are drawn as a surface only; lines are drawn as a surface with a wireframe.
        series->setDrawMode(flatType == GraphChartBuilder::Area2D ? QSurface3DSeries::DrawSurface
                                                                   : QSurface3DSeries::DrawSurfaceAndWireframe);
        series->setFlatShadingEnabled(true);
        series->dataProxy()->resetArray(array);
        m_surface->addSeries(series);
    }
    if (!state.options.blnAutoScaleY && state.options.dblMaxScaleY > low)
        m_surface->axisY()->setRange(static_cast<float>(low), static_cast<float>(state.options.dblMaxScaleY));
    else
        m_surface->axisY()->setAutoAdjustRange(true);
    m_stack->setCurrentWidget(m_surfaceWidget);
    m_showingBars = false;
    return true;
}

QImage GraphChart3D::Image(QSize size) const
{
    // The graph draws itself at its window's size (other sizes come out shifted), and that
    // picture is fitted into the size asked for.
    QWidget* const shown = m_showingBars ? m_barsWidget : m_surfaceWidget;
    QImage frame;
    // Only the graph of the last successful Show is rendered. Before any Show, both pointers are
    // null and a null image goes back to the caller.
    if (m_showingBars && m_bars)
        frame = m_bars->renderToImage(0, shown->size());
    else if (!m_showingBars && m_surface)
        frame = m_surface->renderToImage(0, shown->size());
    if (frame.isNull() || frame.size() == size)
        return frame;
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    // The frame is letterboxed: an 800x400 frame asked for at 400x400 scales to 400x200 and is
    // drawn at (0, 100) on white.
    const QImage scaled = frame.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QPainter painter(&image);
    painter.drawImage(QPoint((size.width() - scaled.width()) / 2, (size.height() - scaled.height()) / 2), scaled);
    return image;
}

} // namespace tabulor
