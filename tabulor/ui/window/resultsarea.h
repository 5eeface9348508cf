#pragma once

#include <QWidget>

#include "ui/window/windowstate.h"

#include <functional>

class QLabel;
class QLineEdit;
class QFrame;

namespace tabulor {
class ResultsGrid;
}

namespace tabulor::ui {

class ResultsGridView;

// The results area `picResults`: the title row (the shadowed "Title:" label pair
// `lblReportTitle0`/`lblReportTitle1` and the title box `txtReportTitle` in its frame
// `shpToolboxBorder`), the grid `grdResultsGrid` below it, and the places of the graph
// (`chtGraph`) and of the record viewer (`picViewer`, the right half) for the features that
// fill them.
class ResultsArea : public QWidget
{
    Q_OBJECT

public:
    static constexpr int TitleTopTwips = 120;
    static constexpr int TitleLeftTwips = 1320;
    static constexpr int TitleHeightTwips = 375;
    static constexpr int GridTopTwips = 600;
    static constexpr int GridLeftTwips = 60;

    ResultsArea(ResultsGrid& grid, QWidget* parent = nullptr);

    ResultsGridView* GridView() const { return m_gridView; }
    // The grid as a plain widget, for the features that only show, hide or focus it.
    QWidget* GridWidget() const;
    QLineEdit* TitleBox() const { return m_titleBox; }
    QWidget* Graph() const { return m_graph; }
    QWidget* Viewer() const { return m_viewer; }

    // "Title:" or "Tools:" on both labels.
    void SetTitleLabel(const QString& caption);
    QString TitleLabel() const;
    // Shows the title (without emitting TitleEdited).
    void SetTitleText(const QString& title);
    void SetTitleBoxVisible(bool visible);
    // The grid toolbar, shown in the title box's place while the tools mode is on (the graph
    // toolbar instead while the graph shows; the bar it replaces is hidden).
    void SetToolsBar(QWidget* toolsBar);
    // The chart `chtGraph` in the place kept for it (hidden until the graph mode shows it).
    void SetGraph(QWidget* graph);
    // The formula bar shows in the title box's place (over the grid toolbar too) while open.
    void SetFormulaBar(QWidget* formulaBar);
    void SetFormulaBarOpen(bool open);
    QWidget* ToolsBar() const { return m_toolsBar; }
    // Title edits are ignored while the window is busy.
    void SetWindowState(const WindowState* state) { m_windowState = state; }
    // Lays out the title row, grid, graph and viewer for the current size.
    void LayoutArea();

signals:
    void TitleEdited(const QString& title);
    void ToolsRequested();
    void TitleFocused();
    // The grid view's current cell moved (the grid's own current cell follows it).
    void GridCurrentCellChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLabel* m_titleShadow = nullptr;
    QLabel* m_titleLabel = nullptr;
    QLineEdit* m_titleBox = nullptr;
    QFrame* m_titleFrame = nullptr;
    ResultsGridView* m_gridView = nullptr;
    QWidget* m_graph = nullptr;
    QWidget* m_viewer = nullptr;
    QWidget* m_toolsBar = nullptr;
    QWidget* m_formulaBar = nullptr;
    bool m_formulaBarOpen = false;
    bool m_titleBoxWanted = true;
    const WindowState* m_windowState = nullptr;
    bool m_settingTitle = false;
};

} // namespace tabulor::ui
