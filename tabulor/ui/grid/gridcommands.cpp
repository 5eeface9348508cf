/*
 * Connects the results grid view with its context menu, its toolbar and a status label for
 * selection totals. Menu picks arrive in RunMenu as a menu object name and an index.
 * RunToolbarItem maps toolbar clicks onto the same paths, often by calling RunMenu with a menu
 * index. Each command builds a short-lived tool object (columns, rows, sorting, formatting,
 * functions) on the shared GridToolsContext. Where a WindowHooks entry is set it replaces the
 * built-in fallback, such as the form prompts used in place of the properties dialog. Selection
 * moves refresh the column captions and schedule the totals, keys on the view go through
 * HandleGridKey, and every action is ignored while Busy().
 */
#include "ui/grid/gridcommands.h"

#include "gridtools/cellformula.h"
#include "ui/grid/cellformulabar.h"

#include "core/grid/resultsgrid.h"
#include "core/report/gridsettings.h"
#include "core/report/reportdefinition.h"
#include "core/run/activitysink.h"
#include "gridtools/cellscrambler.h"
#include "gridtools/celltextformatter.h"
#include "gridtools/cliptext.h"
#include "gridtools/columnoperations.h"
#include "gridtools/columnsorter.h"
#include "gridtools/functionrowkind.h"
#include "gridtools/functionrowlocator.h"
#include "gridtools/groupfunctions.h"
#include "gridtools/hierarchyview.h"
#include "gridtools/numberformatter.h"
#include "gridtools/rowoperations.h"
#include "gridtools/selectionaggregates.h"
#include "gridtools/selectionfunctions.h"
#include "ui/grid/gridmenu.h"
#include "ui/grid/gridtoolbar.h"
#include "ui/grid/resultsgridview.h"

#include <volibrary/desktop/clsresourceopen.h>
#include <volibrary/system/prompter.h>

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QTimer>
#include <QToolButton>

namespace tabulor::ui {

namespace {

// The grid tag set after sorting and after clearing function rows.
const QString kModified = QStringLiteral("Modified");

} // namespace

GridCommands::GridCommands(const GridToolsContext& context, ResultsGridView& view, WindowHooks hooks,
                           QObject* parent)
    : QObject(parent)
    , m_ctx(context)
    , m_view(view)
    , m_hooks(std::move(hooks))
{
    // The menu is parented to the view. The toolbar and label start without a parent so the window
    // can place them, and the destructor deletes them only if nobody took them.
    m_menu = new GridMenu(&m_view);
    m_toolbar = new GridToolbar();
    m_aggregates = new QLabel();
    m_aggregates->setObjectName(QStringLiteral("stsStatusBarSelection"));
    connect(m_menu, &GridMenu::Triggered, this, &GridCommands::RunMenu);
    connect(m_toolbar, &GridToolbar::ItemClicked, this, &GridCommands::RunToolbarItem);

    // The view mirrors its selection into the grid first (it connected before us).
    auto selectionMoved = [this] {
        RowColChange();
        UpdateAggregates();
    };
    // Both signals lead here. The totals are computed once per burst because of UpdateAggregates'
    // pending flag.
    connect(m_view.selectionModel(), &QItemSelectionModel::selectionChanged, this, selectionMoved);
    connect(m_view.selectionModel(), &QItemSelectionModel::currentChanged, this, selectionMoved);
    // In cell-marker mode, a click toggles strike-through on the current cell.
    connect(&m_view, &QAbstractItemView::clicked, this, [this] {
        if (!m_ctx.settings.blnCellMarkerMode || Busy())
            return;
        ResultsGrid& grid = m_ctx.grid;
        grid.SetCellFontStrikeThrough(!grid.CellFontStrikeThrough());
    });
    connect(&m_view, &ResultsGridView::GridDoubleClicked, this, [this] { DoubleClick(false); });
    // A double-click on a column header widens the columns; the same 1.3 factor is used in the
    // column menu.
    connect(m_view.horizontalHeader(), &QHeaderView::sectionDoubleClicked, this, [this] { DoubleClick(true); });
    m_view.setContextMenuPolicy(Qt::CustomContextMenu);
    connect(&m_view, &QWidget::customContextMenuRequested, this, [this] { ShowGridMenu(); });
    // Sets the grid from the settings and also sets the toolbar button's pressed state.
    SetGridLines(m_ctx.settings.blnShowGridLines);
    m_view.installEventFilter(this);
}

bool GridCommands::eventFilter(QObject* watched, QEvent* event)
{
    // While busy, keys go to the view untouched.
    if (watched == &m_view && event->type() == QEvent::KeyPress && !Busy())
        return HandleGridKey(*static_cast<QKeyEvent*>(event));
    return QObject::eventFilter(watched, event);
}

GridCommands::~GridCommands()
{
    // Widgets placed into a layout have a parent by now, and that parent deletes them.
    if (m_toolbar && !m_toolbar->parent())
        delete m_toolbar.data();
    if (m_aggregates && !m_aggregates->parent())
        delete m_aggregates.data();
}

QString GridCommands::Caption() const
{
    // The window's caption hook takes precedence over the report's own window caption.
    return m_hooks.caption ? m_hooks.caption() : m_ctx.report.WindowCaption();
}

void GridCommands::ShowGridMenu()
{
    // The menu's column captions are brought up to date before it opens. Export is offered only
    // when there are records.
    RowColChange();
    m_menu->SetExportEnabled(m_ctx.report.lngRecordCount > 0);
    m_menu->SetFixedColumnsChecked(m_ctx.settings.intColumnFixed());
    const QRect cell = m_view.visualRect(m_view.currentIndex());
    // The menu opens at the current cell's centre, or at (20, 20) in the viewport when there is no
    // valid current cell.
    const QPoint at = cell.isValid() ? cell.center() : QPoint(20, 20);
    m_menu->Menu()->popup(m_view.viewport()->mapToGlobal(at));
}

void GridCommands::ShowMenuUnderToolbar(QMenu* menu)
{
    RowColChange();
    // The popup opens under the toolbar's bottom-left corner.
    menu->popup(m_toolbar->mapToGlobal(QPoint(0, m_toolbar->height())));
}

void GridCommands::RunMenu(const QString& menu, int index)
{
    if (menu == u"mnuCopy")
        CopySelection();
    else if (menu == u"mnuColOptions")
        RunColumnMenu(index);
    else if (menu == u"mnuColOptionsFixed") {
        m_view.setFocus();
        ColumnOperations(m_ctx).SetFixedColumns(index);
        m_menu->SetFixedColumnsChecked(index);
    } else if (menu == u"mnuRowOptions")
        RunRowMenu(index);
    else if (menu == u"mnuSortOptions") {
        // Index 0 sorts ascending, 1 descending and 3 multi-column; 2 does nothing.
        if (index == 0 || index == 1)
            SortCurrentColumn(index == 1);
        else if (index == 3)
            MultiColumnSort();
    } else if (menu == u"mnuDataGroup") {
        GroupFunctions engine(m_ctx);
        // Groups are inserted only if the totals page was accepted, sub-totals are active and
        // there are records. The grid then scrolls to the row InsertGroupFunctions returns.
        if (engine.AskTotalsPage() && m_ctx.settings.blnSubTotalsActive && m_ctx.report.lngRecordCount > 0)
            m_ctx.grid.SetTopRow(engine.InsertGroupFunctions(vbFuncSubTotal, true, false));
    } else if (menu == u"mnuFuncOptions")
        RunFunctionMenu(index);
    else if (menu == u"mnuFuncRowOptions")
        RunFunctionRowMenu(index);
    else if (menu == u"mnuFormula")
        CellFormulaAction();
    else if (menu == u"mnuFontOptions")
        CellTextFormatter(m_ctx).RunFontMenu(index);
    else if (menu == u"mnuFontOptionsAlignment") {
        static constexpr int kAlignments[] = {CellTextFormatter::kAlignLeft, CellTextFormatter::kAlignCentre,
                                              CellTextFormatter::kAlignRight};
        // Indices 0 to 2 map to left, centre and right; others are ignored.
        if (index >= 0 && index < 3)
            CellTextFormatter(m_ctx).AlignSelectedCells(kAlignments[index]);
    } else if (menu == u"mnuNumFormatOptions")
        NumberFormatter(m_ctx).RunNumberMenu(index);
    else if (menu == u"mnuExport") {
        if (m_hooks.exportResults)
            m_hooks.exportResults();
    } else if (menu == u"mnuEmail")
        MailCellAttachment();
    else if (menu == u"mnuProperties")
        ShowGridProperties();
    // "Open resource... (selected cell)" has no action of its own.
    UpdateAggregates();
}

void GridCommands::RunToolbarItem(int item)
{
    switch (item) {
    // Column, row, function, font and number buttons open the matching submenu of the grid menu,
    // found by its object name.
    case GridToolbar::GridMenuItem: ShowMenuUnderToolbar(m_menu->Menu()); break;
    case GridToolbar::Properties: ShowGridProperties(); break;
    case GridToolbar::Copy: CopySelection(); break;
    case GridToolbar::GridLines: SetGridLines(!m_ctx.settings.blnShowGridLines); break;
    case GridToolbar::CellMarker: SetCellMarkerMode(!m_ctx.settings.blnCellMarkerMode); break;
    case GridToolbar::AutoSizeRows: RowOperations(m_ctx).SetRowHeights(RowOperations::kFitText); break;
    case GridToolbar::ColumnMenu: ShowMenuUnderToolbar(m_menu->Menu()->findChild<QMenu*>(QStringLiteral("mnuCol"))); break;
    case GridToolbar::RowMenu: ShowMenuUnderToolbar(m_menu->Menu()->findChild<QMenu*>(QStringLiteral("mnuRow"))); break;
    case GridToolbar::Search:
        if (m_hooks.search)
            m_hooks.search();
        break;
    // Sorting and grouping reuse RunMenu with the menu's own indices, so toolbar and menu take one
    // path.
    case GridToolbar::SortAscending: RunMenu(QStringLiteral("mnuSortOptions"), 0); break;
    case GridToolbar::SortDescending: RunMenu(QStringLiteral("mnuSortOptions"), 1); break;
    case GridToolbar::SortMulti: RunMenu(QStringLiteral("mnuSortOptions"), 3); break;
    case GridToolbar::Grouping: RunMenu(QStringLiteral("mnuDataGroup"), -1); break;
    case GridToolbar::Functions: ShowMenuUnderToolbar(m_menu->Menu()->findChild<QMenu*>(QStringLiteral("mnuFunc"))); break;
    case GridToolbar::PreviousFunction: RunFunctionRowMenu(0); break;
    case GridToolbar::NextFunction: RunFunctionRowMenu(1); break;
    case GridToolbar::Formulas: CellFormulaAction(); break;
    case GridToolbar::FontMenu: ShowMenuUnderToolbar(m_menu->Menu()->findChild<QMenu*>(QStringLiteral("mnuFont"))); break;
    case GridToolbar::NumberMenu: ShowMenuUnderToolbar(m_menu->Menu()->findChild<QMenu*>(QStringLiteral("mnuNumFormat"))); break;
    case GridToolbar::AlignLeft: CellTextFormatter(m_ctx).AlignSelectedCells(CellTextFormatter::kAlignLeft); break;
    case GridToolbar::AlignCentre: CellTextFormatter(m_ctx).AlignSelectedCells(CellTextFormatter::kAlignCentre); break;
    case GridToolbar::AlignRight: CellTextFormatter(m_ctx).AlignSelectedCells(CellTextFormatter::kAlignRight); break;
    case GridToolbar::OpenResource: OpenCellResource(); break;
    case GridToolbar::Email: MailCellAttachment(); break;
    default: break;
    }
    UpdateAggregates();
}

void GridCommands::RunColumnMenu(int index)
{
    m_view.setFocus();
    ColumnOperations columns(m_ctx);
    // Index 2 and index 7 have no case and do nothing.
    switch (index) {
    case 0: columns.AddColumn(); break;
    case 1: columns.ResizeColumns(ColumnOperations::kAutoSize); break;
    case 3: columns.ResizeColumns(ColumnOperations::kHide); break;
    case 4: columns.ResizeColumns(0.5); break;
    case 5: columns.RenameColumn(m_ctx.grid.Col()); break;
    case 6: columns.ResizeColumns(1.3); break;
    case 8: HierarchyView(m_ctx).HideDuplicateValues(false, false); break;
    case 9: columns.ResizeColumns(ColumnOperations::kShowAll); break;
    default: break;
    }
    // Adding or renaming a column changes the caption the menu and toolbar show, so they are
    // refreshed.
    RowColChange();
}

void GridCommands::RunRowMenu(int index)
{
    RowOperations rows(m_ctx);
    switch (index) {
    case 0: rows.InsertRow(); break;
    case 1: rows.RemoveRows(); break;
    case 3: rows.SetRowHeights(2); break;
    case 4: rows.SetRowHeights(0.5); break;
    default: break;
    }
    // When the row operation leaves no records, the window's clear-results hook runs.
    if (m_ctx.report.lngRecordCount <= 0 && m_hooks.clearResults)
        m_hooks.clearResults();
    m_view.setFocus();
}

void GridCommands::RunFunctionMenu(int index)
{
    SelectionFunctions(m_ctx).RunFunctionMenu(index);
}

void GridCommands::RunFunctionRowMenu(int index)
{
    FunctionRowLocator locator(m_ctx);
    const int row = m_ctx.grid.Row();
    // Index 0 passes the row above and index 1 the row below. Example: current row 10 gives 9 or
    // 11. Index 3 passes kClearAll and marks the grid modified.
    if (index == 0)
        locator.LocateFunctionRow(row - 1);
    else if (index == 1)
        locator.LocateFunctionRow(row + 1);
    else if (index == 3) {
        locator.LocateFunctionRow(FunctionRowLocator::kClearAll);
        m_ctx.grid.SetTag(kModified);
    }
}

void GridCommands::SortCurrentColumn(bool descending)
{
    ColumnSorter(m_ctx).SortCurrentColumn(descending);
    m_ctx.grid.SetTag(kModified);
    m_view.setFocus();
}

void GridCommands::MultiColumnSort()
{
    // The dialog's Data Sorting page sorts (and re-inserts sub-totals) when applied.
    if (m_hooks.showProperties) {
        // Page 4 of the dialog sorts on apply. The grid is marked modified only when the dialog
        // reports applied settings.
        if (m_hooks.showProperties(4))
            m_ctx.grid.SetTag(kModified);
        m_view.setFocus();
        return;
    }
    // The Data Sorting page of the properties dialog, as a form until that dialog exists.
    c_typGridSettings& settings = m_ctx.settings;
    QVariantMap values;
    // The form has one field per sort key, named SortColumn1 onward, filled from the current
    // rules.
    for (int i = 0; i < c_typGridSettings::SortKeyCount; ++i)
        values.insert(QStringLiteral("SortColumn%1").arg(i + 1), settings.strDataSortingColumns[std::size_t(i)]);
    if (!m_ctx.prompter)
        return;
    const std::optional<QVariantMap> answer = m_ctx.prompter->Form(QStringLiteral("Data Sorting"), values);
    if (!answer)
        return;
    bool changed = false;
    for (int i = 0; i < c_typGridSettings::SortKeyCount; ++i) {
        const QString rule = answer->value(QStringLiteral("SortColumn%1").arg(i + 1)).toString().trimmed();
        changed = changed || rule != settings.strDataSortingColumns[std::size_t(i)];
        settings.strDataSortingColumns[std::size_t(i)] = rule;
    }
    // A changed rule clears the record of the last sort applied.
    if (changed)
        settings.strLastSortApplied.clear();
    // The argument is true when the first rule is empty.
    ColumnSorter(m_ctx).SortReportColumns(settings.strDataSortingColumns[0].isEmpty());
    // Sorting moves rows, so sub-totals are inserted again when active and there are records.
    if (settings.blnSubTotalsActive && m_ctx.report.lngRecordCount > 0)
        m_ctx.grid.SetTopRow(GroupFunctions(m_ctx).InsertGroupFunctions(vbFuncSubTotal, false, false));
    m_ctx.grid.SetTag(kModified);
    m_view.setFocus();
}

void GridCommands::CopySelection()
{
    const QString text = ClipboardText(m_ctx.grid);
    // An empty selection text leaves the clipboard as it was.
    if (text.isEmpty())
        return;
    QClipboard* clipboard = QApplication::clipboard();
    clipboard->clear();
    clipboard->setText(text);
}

void GridCommands::SetGridLines(bool show)
{
    // The setting, the grid and the toolbar button are kept in step. The grid takes 1 or 0.
    m_ctx.settings.blnShowGridLines = show;
    m_ctx.grid.SetGridLines(show ? 1 : 0);
    m_toolbar->SetPressed(GridToolbar::GridLines, show);
}

void GridCommands::SetCellMarkerMode(bool on)
{
    m_ctx.settings.blnCellMarkerMode = on;
    m_toolbar->SetPressed(GridToolbar::CellMarker, on);
    // Turning the mode on shows a cross pointer and an activity message. Turning it off restores
    // the pointer and sets the record count again from the report.
    if (on) {
        m_view.viewport()->setCursor(Qt::CrossCursor);
        m_ctx.ShowActivity(QStringLiteral("Cell-marker mode is ON."));
    } else {
        m_view.viewport()->unsetCursor();
        m_ctx.SetRecordCount(m_ctx.report.lngRecordCount);
    }
}

void GridCommands::Scramble(int command)
{
    // Runs the CellScrambler command and recomputes the selection totals.
    CellScrambler(m_ctx).Run(command);
    UpdateAggregates();
}

void GridCommands::DoubleClick(bool headerRow)
{
    if (Busy())
        return;
    if (headerRow) {
        ColumnOperations(m_ctx).ResizeColumns(1.3);
        return;
    }
    if (m_formulaBar && m_formulaBar->IsOpen()) {
        m_formulaBar->CellFormulaAction();
        return;
    }
    // Action 2 opens the cell's resource and 3 mails it. Any other value opens the properties.
    switch (m_ctx.settings.intGridDoubleClickAction) {
    case 2: OpenCellResource(); break;
    case 3: MailCellAttachment(); break;
    default: ShowGridProperties(); break;
    }
}

bool GridCommands::HandleGridKey(const QKeyEvent& key)
{
    const bool shift = key.modifiers() & Qt::ShiftModifier;
    // Ctrl and Alt combinations are left to the view.
    if (key.modifiers() & (Qt::ControlModifier | Qt::AltModifier))
        return false;
    switch (key.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter adds the cell to an open formula bar; otherwise it toggles strike-through in
        // cell-marker mode, and otherwise opens the grid menu.
        if (m_formulaBar && m_formulaBar->IsOpen())
            m_formulaBar->CellFormulaAction();
        else if (m_ctx.settings.blnCellMarkerMode)
            m_ctx.grid.SetCellFontStrikeThrough(!m_ctx.grid.CellFontStrikeThrough());
        else
            ShowGridMenu();
        return true;
    case Qt::Key_Insert:
        // Shift+Insert is left to the view. A plain Insert inserts a row.
        if (shift)
            return false;
        RunRowMenu(0);
        return true;
    case Qt::Key_Delete:
        // Formula results in the selection are cleared first; only without any, rows go.
        if (CellFormula(m_ctx).ClearFormulaCells()) {
            UpdateAggregates();
            return true;
        }
        if (shift)
            return false;
        RunRowMenu(1);
        return true;
    case Qt::Key_Equal:
        // A plain "=" opens the formula bar, or in formula mode adds the current cell.
        if (shift)
            return false;
        CellFormulaAction();
        return true;
    default:
        return false;
    }
}

bool GridCommands::HandleEscape()
{
    // Returns true only when Escape turned cell-marker mode off, telling the caller the key was
    // used.
    if (!m_ctx.settings.blnCellMarkerMode)
        return false;
    SetCellMarkerMode(false);
    return true;
}

void GridCommands::RowColChange()
{
    if (Busy())
        return;
    const int col = m_ctx.grid.Col();
    // The caption comes from row 0 of the current column.
    m_menu->SetCurrentColumn(m_ctx.grid.TextMatrix(0, col), m_ctx.HideDuplicates(col));
    m_toolbar->SetColumnTexts(m_menu->ColumnCaption(), m_menu->SortCaption());
    // The record-count text names the current cell while the formula bar is open.
    if (m_formulaBar && m_formulaBar->IsOpen())
        m_ctx.SetRecordCount(m_ctx.report.lngRecordCount);
}

void GridCommands::UpdateAggregates()
{
    // Selection changes arrive in bursts (drag, Shift+arrows): one computation per burst.
    if (m_aggregatesDue)
        return;
    m_aggregatesDue = true;
    QTimer::singleShot(0, this, [this] {
        m_aggregatesDue = false;
        if (Busy())
            return;
        const ResultsGrid& grid = m_ctx.grid;
        // A one-cell selection clears the label. Example: rows 2 to 5 of column 1 do get totals.
        if (grid.SelFirstRow() == grid.SelLastRow() && grid.SelFirstCol() == grid.SelLastCol()) {
            m_aggregates->clear();
            return;
        }
        m_aggregates->setText(SelectionAggregates::OfSelection(m_ctx).StatusText(m_ctx));
    });
}

void GridCommands::AfterLoad()
{
    // After a load, the grid lines, the fixed-column check and the hidden duplicates are set again
    // from the loaded settings.
    SetGridLines(m_ctx.settings.blnShowGridLines);
    m_menu->SetFixedColumnsChecked(m_ctx.settings.intColumnFixed());
    if (m_ctx.AnyHideDuplicates())
        HierarchyView(m_ctx).HideDuplicateValues(false, true);
    RowColChange();
}

void GridCommands::CellFormulaAction()
{
    // Does nothing while no formula bar is attached.
    if (m_formulaBar)
        m_formulaBar->CellFormulaAction();
}

void GridCommands::ShowGridProperties()
{
    if (m_hooks.showProperties) {
        // Page 1 is the grid settings. Only an applied dialog brings the toolbar, the pointer and
        // the menu back in line.
        if (m_hooks.showProperties(1)) {
            // The dialog changed the settings; the toolbar, menu and pointer follow them.
            SetGridLines(m_ctx.settings.blnShowGridLines);
            SetCellMarkerMode(m_ctx.settings.blnCellMarkerMode);
            m_menu->SetFixedColumnsChecked(m_ctx.settings.intColumnFixed());
        }
        return;
    }
    // The Grid Settings page of the properties dialog, as a form until that dialog exists.
    if (!m_ctx.prompter)
        return;
    c_typGridSettings& settings = m_ctx.settings;
    QVariantMap values;
    values.insert(QStringLiteral("ShowGridLines"), settings.blnShowGridLines);
    values.insert(QStringLiteral("CellMarkerMode"), settings.blnCellMarkerMode);
    values.insert(QStringLiteral("ColumnFixed"), settings.intColumnFixed());
    values.insert(QStringLiteral("GridDoubleClickAction"), settings.intGridDoubleClickAction);
    const std::optional<QVariantMap> answer = m_ctx.prompter->Form(QStringLiteral("Grid Settings"), values);
    if (!answer)
        return;
    // Each value falls back to the current setting when the form leaves its field out.
    SetGridLines(answer->value(QStringLiteral("ShowGridLines"), settings.blnShowGridLines).toBool());
    SetCellMarkerMode(answer->value(QStringLiteral("CellMarkerMode"), settings.blnCellMarkerMode).toBool());
    const int fixed = answer->value(QStringLiteral("ColumnFixed"), settings.intColumnFixed()).toInt();
    ColumnOperations(m_ctx).SetFixedColumns(fixed);
    // The check is read back from the settings after SetFixedColumns, not taken from the typed
    // value.
    m_menu->SetFixedColumnsChecked(settings.intColumnFixed());
    settings.intGridDoubleClickAction =
        answer->value(QStringLiteral("GridDoubleClickAction"), settings.intGridDoubleClickAction).toInt();
}

void GridCommands::OpenCellResource()
{
    if (m_hooks.openResource) {
        m_hooks.openResource();
        return;
    }
    // Without a hook, the current cell's trimmed text is opened as a resource. An empty cell opens
    // nothing.
    const QString text = m_ctx.grid.Text().trimmed();
    if (text.isEmpty())
        return;
    volibrary::clsResourceOpen(m_ctx.prompter).OpenResourceHwnd(0, text);
}

void GridCommands::MailCellAttachment()
{
    if (m_hooks.mailAttachment) {
        m_hooks.mailAttachment();
        return;
    }
    // Without a hook and with a prompter, the user gets an information message instead.
    if (m_ctx.prompter)
        volibrary::ShowMessage(*m_ctx.prompter, Caption(),
                               QStringLiteral("E-mailing the selected cell's file is not available yet."),
                               volibrary::MessageIcon::Information);
}

} // namespace tabulor::ui
