/*
 * Maps main toolbar button indexes to actions on the report window. Run does nothing and returns
 * false while the button is disabled; otherwise it calls Execute. IsBuilt tells which indexes
 * Execute itself handles. Tools and Find flip their own pressed state and rearrange the window to
 * match.
 */
#include "ui/reportcommands.h"

#include "core/reportworkflow.h"
#include "ui/filterpanel.h"
#include "ui/frmreport.h"
#include "ui/maintoolbar.h"
#include "ui/resultsarea.h"
#include "ui/resultsgridview.h"

#include <QApplication>
#include <QClipboard>

namespace tabulor::ui {

// The window is the QObject parent, so this object is deleted with the window and the stored
// reference stays valid for its whole life.
ReportCommands::ReportCommands(frmReport& window)
    : QObject(&window)
    , m_window(window)
{
}

bool ReportCommands::IsBuilt(int index)
{
    switch (index) {
    case MainToolbar::Close:
    case MainToolbar::Open:
    case MainToolbar::Save:
    case MainToolbar::Refresh:
    case MainToolbar::Tools:
    case MainToolbar::Find:
        return true;
    default:
        return false;
    }
}

bool ReportCommands::Run(int index)
{
    if (!m_window.Toolbar()->IsButtonEnabled(index))
        return false;
    Execute(index);
    return true;
}

void ReportCommands::Execute(int index)
{
    ReportWorkflow& flow = m_window.Workflow();
    switch (index) {
    case MainToolbar::Close:
        m_window.close();
        break;
    case MainToolbar::Open:
        // The open dialog starts in the report's query folder.
        m_window.QueryFileLoad(flow.Report().strQueryFolder());
        break;
    case MainToolbar::Save:
        flow.QueryFileSave();
        break;
    case MainToolbar::Refresh:
        flow.Refresh();
        // After a refresh the focus goes back to the rule.
        m_window.FocusRule();
        break;
    case MainToolbar::Tools:
        ToggleTools();
        break;
    case MainToolbar::Find:
        ToggleFind();
        break;
    default:
        // Export, Graph, Print, View and Info arrive with their own windows.
        break;
    }
}

void ReportCommands::ToggleTools()
{
    MainToolbar* toolbar = m_window.Toolbar();
    // The new state is the opposite of the button's current pressed state.
    const bool pressed = !toolbar->IsPressed(MainToolbar::Tools);
    toolbar->SetPressed(MainToolbar::Tools, pressed);
    ResultsArea* results = m_window.Results();
    // While Tools is pressed, the label reads "Tools:" and the title box is hidden. Releasing it
    // restores "Title:" and the box.
    results->SetTitleLabel(pressed ? QStringLiteral("Tools:") : QStringLiteral("Title:"));
    results->SetTitleBoxVisible(!pressed);
    results->setFocus();
}

void ReportCommands::ToggleFind()
{
    MainToolbar* toolbar = m_window.Toolbar();
    ReportWorkflow& flow = m_window.Workflow();
    const bool pressed = !toolbar->IsPressed(MainToolbar::Find);
    toolbar->SetPressed(MainToolbar::Find, pressed);
    // Save is re-enabled on every Find toggle, but only when the report holds at least one record.
    toolbar->SetButtonEnabled(MainToolbar::Save, flow.Report().lngRecordCount > 0);
    m_window.SearchPanel()->setVisible(pressed);
    // The filters panel hides while Find is pressed and comes back on release. This happens only
    // when there are parameters and at least one filter; otherwise its visibility is left alone.
    if (!flow.Parameters().IsEmpty() && m_window.Filters()->FilterCount() > 0)
        m_window.Filters()->setVisible(!pressed);
    // The window is laid out again because panel visibility may have changed.
    m_window.LayoutWindow();
    m_window.FocusRule();
}

void ReportCommands::CopySelection()
{
    // Puts the grid's Clip text on the system clipboard.
    const QString text = m_window.Workflow().Grid().Clip();
    QApplication::clipboard()->setText(text);
}

} // namespace tabulor::ui
