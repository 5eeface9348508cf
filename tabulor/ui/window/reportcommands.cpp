/*
 * Carries out the main toolbar's commands for one report window. Run checks the toolbar's enabled
 * state and then hands the index to Execute. Execute switches on the MainToolbar command values
 * and calls into the window, its session, the graph and record views, printing or the about
 * dialog. The Find and Tools toggles keep the button's pressed state and the panels in step.
 * CopySelection puts the results grid's text on the clipboard.
 */
#include "ui/window/reportcommands.h"

#include "ui/search/searchpanel.h"

#include "core/run/reportconnection.h"
#include "core/run/reportsession.h"
#include "ui/app/frmabout.h"
#include "ui/common/tabulorprompter.h"
#include "gridtools/cliptext.h"
#include "ui/filters/filterpanel.h"
#include "ui/window/frmreport.h"
#include "ui/graph/graphviewcontroller.h"
#include "ui/window/maintoolbar.h"
#include "ui/viewer/recordviewercontroller.h"
#include "ui/window/reportprinting.h"
#include "ui/window/resultsarea.h"
#include "ui/grid/resultsgridview.h"
#include "ui/search/searchpanel.h"

#include <QApplication>
#include <QClipboard>

namespace tabulor::ui {

ReportCommands::ReportCommands(frmReport& window)
    : QObject(&window)
    , m_window(window)
{
}

bool ReportCommands::IsBuilt(int index)
{
    // All eleven command values are listed, so only the separator positions 4 and 9 and numbers
    // outside 1..13 give false.
    switch (index) {
    case MainToolbar::Close:
    case MainToolbar::Open:
    case MainToolbar::Save:
    case MainToolbar::Refresh:
    case MainToolbar::Tools:
    case MainToolbar::Find:
    case MainToolbar::View:
    case MainToolbar::Info:
    case MainToolbar::Print:
    case MainToolbar::Export:
    case MainToolbar::Graph:
        return true;
    default:
        return false;
    }
}

bool ReportCommands::Run(int index)
{
    // The toolbar's enabled state is the only gate; a false result tells the caller that nothing
    // ran.
    if (!m_window.Toolbar()->IsButtonEnabled(index))
        return false;
    Execute(index);
    return true;
}

void ReportCommands::Execute(int index)
{
    switch (index) {
    case MainToolbar::Close:
        m_window.close();
        break;
    case MainToolbar::Open:
        m_window.QueryFileLoad(m_window.Session().Report().strQueryFolder());
        break;
    case MainToolbar::Save:
        m_window.QueryFileSave();
        break;
    case MainToolbar::Refresh:
        // Refresh does one thing, in order of priority: with the graph shown it only redraws the
        // chart, even during a query; otherwise a running query is stopped; the report is
        // refreshed only when neither holds.
        if (m_window.GraphView().IsGraphShown())
            m_window.GraphView().Redraw();
        else if (m_window.IsQueryRunning())
            m_window.StopQuery();
        else
            m_window.RefreshReport();
        break;
    case MainToolbar::Tools:
        ToggleTools();
        break;
    case MainToolbar::Find:
        ToggleFind();
        break;
    case MainToolbar::View:
        // The viewer sits beside the grid; the chart has the whole area.
        if (!m_window.GraphView().IsGraphShown())
            m_window.RecordView().ToggleViewer();
        break;
    case MainToolbar::Info:
        ShowInformation();
        break;
    case MainToolbar::Print:
        ReportPrinting::PrintReport(m_window);
        break;
    case MainToolbar::Export:
        m_window.ShowExportOptions();
        break;
    case MainToolbar::Graph:
        m_window.GraphView().ToggleGraph();
        break;
    default:
        break;
    }
}

void ReportCommands::ToggleTools()
{
    MainToolbar* toolbar = m_window.Toolbar();
    const bool pressed = !toolbar->IsPressed(MainToolbar::Tools);
    toolbar->SetPressed(MainToolbar::Tools, pressed);
    ResultsArea* results = m_window.Results();
    // Pressed: the label reads "Tools:" and the title box gives way to the tools bar. Released:
    // "Title:" and the box come back.
    results->SetTitleLabel(pressed ? QStringLiteral("Tools:") : QStringLiteral("Title:"));
    results->SetTitleBoxVisible(!pressed);
    results->setFocus();
}

void ReportCommands::ShowInformation()
{
    frmAbout about(ConnectionPropertyReader(m_window.Session().Connection().Connection()), m_window.Prompter(),
                   &m_window);
    about.exec();
}

void ReportCommands::ToggleFind()
{
    MainToolbar* toolbar = m_window.Toolbar();
    ReportSession& session = m_window.Session();
    const bool pressed = !toolbar->IsPressed(MainToolbar::Find);
    toolbar->SetPressed(MainToolbar::Find, pressed);
    // Save is enabled only when the report holds at least one record; with zero rows it is off
    // whatever the Find state.
    toolbar->SetButtonEnabled(MainToolbar::Save, session.Report().lngRecordCount > 0);
    m_window.SearchPanel()->setVisible(pressed);
    m_window.SearchTools()->ClearMatches(false);
    // The filter panel swaps places with the search panel only when the report has parameters and
    // at least one filter exists; otherwise it is left as it is.
    if (!session.Parameters().IsEmpty() && m_window.Filters()->FilterCount() > 0)
        m_window.Filters()->setVisible(!pressed);
    m_window.LayoutWindow();
    m_window.FocusRule();
}

void ReportCommands::CopySelection()
{
    // Tab-separated cells, CR LF between rows: what editors and spreadsheets read as rows.
    const QString text = ClipboardText(m_window.Session().ResultsGridModel());
    // Empty text leaves the clipboard's current content untouched rather than clearing it.
    if (text.isEmpty())
        return;
    QClipboard* clipboard = QApplication::clipboard();
    clipboard->clear();
    clipboard->setText(text);
}

} // namespace tabulor::ui
