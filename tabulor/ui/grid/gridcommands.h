#pragma once

#include "gridtools/gridtoolscontext.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QKeyEvent;
class QLabel;
class QMenu;
class QPoint;

#include "ui/grid/cellformulabar.h"
#include "ui/grid/gridtoolbar.h"

#include <QLabel>

#include "ui/window/windowstate.h"

namespace tabulor::ui {

class GridMenu;
class ResultsGridView;

// The grid's commands on screen: the popup menu `mnuGridOptions`, the grid toolbar `tbrGrid`, the
// grid's keys, clicks and double-clicks, the cell-marker mode, the captions that follow the
// current column and the selection's figures in the status bar. Each command is one call into
// the grid tools engine (gridtools/); this class only maps clicks to them.
class GridCommands : public QObject
{
    Q_OBJECT

public:
    // What the window around the grid does for some items; unset ones do nothing.
    struct WindowHooks
    {
        std::function<void()> clearResults;   // the record count reached 0
        std::function<void()> search;         // toolbar item 12
        std::function<void()> exportResults;  // "Export results"
        std::function<QString()> caption;     // message titles (the window caption)
        std::function<void()> openResource;   // the current cell's file, folder or address
        std::function<void()> mailAttachment; // the current cell's file as a mail attachment
        // The properties dialog on a page (1 grid, 2 graph, 3 totals, 4 sorting); true when applied.
        std::function<bool(int page)> showProperties;
    };

    GridCommands(const GridToolsContext& context, ResultsGridView& view, WindowHooks hooks,
                 QObject* parent = nullptr);
    ~GridCommands() override;

    GridMenu& Menu() const { return *m_menu; }
    GridToolbar& Toolbar() const { return *m_toolbar; }
    // The status bar label with Count, Sum, Average, Min and Max of the selection.
    QLabel* AggregatesLabel() const { return m_aggregates; }
    GridToolsContext& Context() { return m_ctx; }

    // The formula bar the formula keys, the double-click and the menu items open.
    void SetFormulaBar(CellFormulaBar* bar) { m_formulaBar = bar; }
    // While the window is busy (a load or refresh runs) the grid's keys, clicks and menu wait.
    void SetWindowState(const WindowState* state) { m_windowState = state; }
    void CellFormulaAction();

    void ShowGridMenu();
    void RunMenu(const QString& menu, int index);
    void RunToolbarItem(int item);

    void CopySelection();
    void SetGridLines(bool show);
    void SetCellMarkerMode(bool on);
    // Ctrl+L (-1) and Ctrl+U (-2).
    void Scramble(int command);
    // Mouse and keys of the grid.
    void DoubleClick(bool headerRow);
    bool HandleGridKey(const QKeyEvent& key);
    // Escape on the window: switches the cell-marker mode off when it is on.
    bool HandleEscape();
    void RowColChange();
    void UpdateAggregates();
    // After every load: the hierarchy view of the columns saved with it, and the switches.
    void AfterLoad();
    // The properties dialog on its grid page (double-click action 1, toolbar item 2, "Grid
    // properties"); a plain settings form where the window gives no dialog.
    void ShowGridProperties();
    // Double-click action 2 and toolbar item 31: the selected cell's file, folder or address.
    void OpenCellResource();
    // Double-click action 3 and toolbar item 32.
    void MailCellAttachment();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void RunColumnMenu(int index);
    void RunRowMenu(int index);
    void RunFunctionMenu(int index);
    void RunFunctionRowMenu(int index);
    void SortCurrentColumn(bool descending);
    void MultiColumnSort();
    void ShowMenuUnderToolbar(QMenu* menu);
    QString Caption() const;

    GridToolsContext m_ctx;
    ResultsGridView& m_view;
    WindowHooks m_hooks;
    const WindowState* m_windowState = nullptr;
    bool Busy() const { return m_windowState && m_windowState->Busy(); }
    GridMenu* m_menu = nullptr;
    // The window places the toolbar and the label and may delete them before this object goes.
    QPointer<GridToolbar> m_toolbar;
    QPointer<QLabel> m_aggregates;
    QPointer<CellFormulaBar> m_formulaBar;
    bool m_aggregatesDue = false;
};

} // namespace tabulor::ui
