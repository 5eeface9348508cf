/*
 * Builds and lays out the results area: a title row above a grid, with slots for a chart and a
 * record viewer. Positions are worked out in twips from fixed constants and converted to pixels on
 * each resize, and setters call LayoutArea after adding a bar. The title row shows either the
 * title box, the tools bar or the formula bar, decided by the wanted title state and whether the
 * formula bar is open. Label clicks, background clicks and title-box double-clicks raise
 * ToolsRequested.
 */
#include "ui/window/resultsarea.h"

#include "ui/grid/resultsgridview.h"
#include "ui/common/twips.h"

#include <QFrame>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>

namespace tabulor::ui {

ResultsArea::ResultsArea(ResultsGrid& grid, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("picResults"));
    setFocusPolicy(Qt::StrongFocus);

    QFont titleFont = font();
    titleFont.setPointSizeF(12);
    titleFont.setBold(true);
    m_titleShadow = new QLabel(QStringLiteral("Title:"), this);
    m_titleShadow->setObjectName(QStringLiteral("lblReportTitle0"));
    m_titleShadow->setFont(titleFont);
    QPalette shadow = m_titleShadow->palette();
    shadow.setColor(QPalette::WindowText, QColor(128, 128, 128));
    m_titleShadow->setPalette(shadow);
    m_titleLabel = new QLabel(QStringLiteral("Title:"), this);
    m_titleLabel->setObjectName(QStringLiteral("lblReportTitle1"));
    m_titleLabel->setFont(titleFont);
    QPalette black = m_titleLabel->palette();
    black.setColor(QPalette::WindowText, Qt::black);
    m_titleLabel->setPalette(black);
    m_titleShadow->installEventFilter(this);
    m_titleLabel->installEventFilter(this);

    m_titleFrame = new QFrame(this);
    m_titleFrame->setObjectName(QStringLiteral("shpToolboxBorder"));
    m_titleFrame->setFrameShape(QFrame::Box);
    m_titleBox = new QLineEdit(this);
    m_titleBox->setObjectName(QStringLiteral("txtReportTitle"));
    QFont boxFont = font();
    boxFont.setPointSizeF(9.75);
    boxFont.setBold(true);
    m_titleBox->setFont(boxFont);
    m_titleBox->setAlignment(Qt::AlignCenter);
    m_titleBox->installEventFilter(this);
    // textEdited comes from typing only. Edits are also dropped while SetTitleText writes and
    // while the window state is busy; with no window state set, the window is never treated as
    // busy.
    connect(m_titleBox, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (!m_settingTitle && !(m_windowState && m_windowState->Busy()))
            emit TitleEdited(text);
    });

    m_gridView = new ResultsGridView(grid, this);
    connect(m_gridView->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this] { emit GridCurrentCellChanged(); });
    // Placeholder widgets fill the graph and viewer slots, hidden, until features show them;
    // SetGraph deletes this placeholder.
    m_graph = new QWidget(this);
    m_graph->setObjectName(QStringLiteral("chtGraph"));
    m_graph->hide();
    m_viewer = new QWidget(this);
    m_viewer->setObjectName(QStringLiteral("picViewer"));
    m_viewer->hide();
    // The grey shadow label is placed 15 twips right of and below the black one; lowering it keeps
    // it behind every sibling.
    m_titleShadow->lower();
}

QWidget* ResultsArea::GridWidget() const
{
    return m_gridView;
}

void ResultsArea::SetTitleLabel(const QString& caption)
{
    m_titleShadow->setText(caption);
    m_titleLabel->setText(caption);
    // "Tools:" is wider than "Title:": sized for the old text its colon was cut off.
    m_titleShadow->adjustSize();
    m_titleLabel->adjustSize();
}

QString ResultsArea::TitleLabel() const
{
    return m_titleLabel->text();
}

void ResultsArea::SetTitleText(const QString& title)
{
    if (m_titleBox->text() == title)
        return;
    m_settingTitle = true;
    m_titleBox->setText(title);
    m_settingTitle = false;
}

void ResultsArea::SetTitleBoxVisible(bool visible)
{
    // The wanted state is stored so SetFormulaBarOpen can restore it, and an open formula bar
    // overrides it. Wanted and closed shows the box and frame; not wanted and closed shows the
    // tools bar; open hides all three.
    m_titleBoxWanted = visible;
    const bool free = !m_formulaBarOpen;
    m_titleBox->setVisible(visible && free);
    m_titleFrame->setVisible(visible && free);
    if (m_toolsBar)
        m_toolsBar->setVisible(!visible && free);
}

void ResultsArea::SetFormulaBar(QWidget* formulaBar)
{
    m_formulaBar = formulaBar;
    m_formulaBar->setParent(this);
    m_formulaBar->setVisible(m_formulaBarOpen);
    LayoutArea();
}

void ResultsArea::SetFormulaBarOpen(bool open)
{
    m_formulaBarOpen = open;
    SetTitleBoxVisible(m_titleBoxWanted);
    if (m_formulaBar) {
        m_formulaBar->setVisible(open);
        // Raised so it draws over the tools bar and the title box, which occupy the same
        // rectangle.
        if (open)
            m_formulaBar->raise();
    }
    LayoutArea();
}

void ResultsArea::SetToolsBar(QWidget* toolsBar)
{
    if (m_toolsBar && m_toolsBar != toolsBar)
        m_toolsBar->hide();
    m_toolsBar = toolsBar;
    m_toolsBar->setParent(this);
    // isVisible() says false for every child until the window is first shown: the wanted state
    // decides, or the toolbar would cover the title from the start.
    m_toolsBar->setVisible(!m_titleBoxWanted && !m_formulaBarOpen);
    LayoutArea();
}

void ResultsArea::SetGraph(QWidget* graph)
{
    // Null and the current graph are ignored. Otherwise the old widget, placeholder or previous
    // chart, is deleted, so a caller must not keep using it.
    if (!graph || graph == m_graph)
        return;
    delete m_graph;
    m_graph = graph;
    m_graph->setParent(this);
    m_graph->setObjectName(QStringLiteral("chtGraph"));
    m_graph->hide();
    LayoutArea();
}

void ResultsArea::LayoutArea()
{
    const auto x = [this](int twips) { return TwipsToPixelsX(twips, this); };
    const auto y = [this](int twips) { return TwipsToPixelsY(twips, this); };
    const int areaWidth = PixelsToTwipsX(width(), this);
    const int areaHeight = PixelsToTwipsY(height(), this);

    m_titleLabel->adjustSize();
    m_titleShadow->adjustSize();
    // Centres the label vertically in the title row: a label 255 twips high gives 120 + (375 -
    // 255) / 2 = 180.
    const int labelTop = TitleTopTwips + (TitleHeightTwips - PixelsToTwipsY(m_titleLabel->height(), this)) / 2;
    m_titleLabel->move(x(120), y(labelTop));
    m_titleShadow->move(x(135), y(labelTop + 15));

    // The title box runs from 1320 twips to 200 short of the right edge: an area 9000 twips wide
    // gives 9000 - 1520 = 7480. A narrower area clamps the width to 0.
    const int titleWidth = std::max(0, areaWidth - (TitleLeftTwips + 200));
    m_titleBox->setGeometry(x(TitleLeftTwips), y(TitleTopTwips), x(titleWidth), y(TitleHeightTwips));
    m_titleFrame->setGeometry(m_titleBox->geometry().adjusted(-1, -1, 1, 1));
    if (m_toolsBar) {
        // The tools and formula bars share one rectangle: at least the title row's height, centred
        // on 120 + 187 twips, with the top clamped at 0 for a tall bar.
        const int barHeight = std::max(m_toolsBar->sizeHint().height(), y(TitleHeightTwips));
        m_toolsBar->setGeometry(x(TitleLeftTwips), std::max(0, y(TitleTopTwips + TitleHeightTwips / 2) - barHeight / 2),
                                x(titleWidth), barHeight);
    }
    if (m_formulaBar) {
        const int barHeight = std::max(m_formulaBar->sizeHint().height(), y(TitleHeightTwips));
        m_formulaBar->setGeometry(x(TitleLeftTwips), std::max(0, y(TitleTopTwips + TitleHeightTwips / 2) - barHeight / 2),
                                  x(titleWidth), barHeight);
    }

    int viewerLeft = areaWidth;
    // The viewer takes the right half and the grid stops 60 twips short of it. At 9000 twips the
    // viewer starts at 4500 and the grid is 4500 - 120 = 4380 wide, against 8880 without the
    // viewer.
    if (m_viewer->isVisible()) {
        const int viewerTop = GridTopTwips;
        const int viewerWidth = areaWidth / 2;
        viewerLeft = viewerWidth;
        m_viewer->setGeometry(x(viewerLeft), y(viewerTop), x(viewerWidth), y(std::max(0, areaHeight - viewerTop)));
    }
    const int gridWidth = m_viewer->isVisible() ? viewerLeft - 60 - GridLeftTwips : areaWidth - GridLeftTwips - 60;
    const int gridHeight = std::max(0, areaHeight - GridTopTwips - 60);
    m_gridView->setGeometry(x(GridLeftTwips), y(GridTopTwips), x(std::max(0, gridWidth)), y(gridHeight));
    // The graph always gets the full width, viewer or not, and the grid's height, 660 twips less
    // than the area.
    m_graph->setGeometry(x(GridLeftTwips), y(GridTopTwips), x(std::max(0, areaWidth - GridLeftTwips - 60)),
                         y(gridHeight));
}

void ResultsArea::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    LayoutArea();
}

void ResultsArea::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Runs from the window colour at the top-left to the highlight colour at a fifth of the width
    // and height; beyond that point the highlight colour fills the rest.
    QLinearGradient gradient(QPointF(0, 0), QPointF(width() * 0.2, height() * 0.2));
    gradient.setColorAt(0, palette().color(QPalette::Window));
    gradient.setColorAt(1, palette().color(QPalette::Highlight));
    painter.fillRect(rect(), gradient);
}

void ResultsArea::mouseReleaseEvent(QMouseEvent* event)
{
    QWidget::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton)
        emit ToolsRequested();
}

bool ResultsArea::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_titleBox) {
        if (event->type() == QEvent::MouseButtonDblClick) {
            emit ToolsRequested();
            return true;
        }
        if (event->type() == QEvent::FocusIn) {
            // Queued so it runs after the focus event and the click that caused it are handled;
            // called now, the click could place the cursor and undo the selection.
            QMetaObject::invokeMethod(m_titleBox, &QLineEdit::selectAll, Qt::QueuedConnection);
            emit TitleFocused();
        }
        return false;
    }
    if ((watched == m_titleLabel || watched == m_titleShadow) && event->type() == QEvent::MouseButtonRelease) {
        emit ToolsRequested();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace tabulor::ui
