/*
 * Builds the automation server and its diagnostics object for a main window. The server gets a set
 * of callbacks that each run one step of the window: skipping the splash, busy checks, clearing
 * filters, closing search, loading reports and focus. Every callback captures the window by
 * reference, so they stay usable only while that window exists.
 */
#include "ui/window/automationwiring.h"

#include "ui/automation/automationdiagnostics.h"
#include "ui/app/frmlogo.h"
#include "ui/automation/clstabulor.h"
#include "ui/filters/filterpanel.h"
#include "ui/window/frmreport.h"
#include "ui/window/maintoolbar.h"
#include "ui/window/windowstate.h"

namespace tabulor::ui {

std::unique_ptr<clsTabulor> CreateAutomationServer(frmReport& window)
{
    clsTabulor::WindowLinks links;
    links.skipSplash = [] { frmLogo::g_blnSplashShown = true; };
    links.isBusy = [&window] { return window.IsBusy(); };
    links.clearFilterPanel = [&window] { window.Filters()->ClearFilters(); };
    links.closeSearchPanel = [&window] {
        window.SearchPanel()->hide();
        window.Toolbar()->SetPressed(MainToolbar::Find, false);
    };
    links.releaseHostLink = [&window] { window.ReleaseHostLink(); };
    links.reportLoaded = [&window] { window.ReportLoaded(); };
    links.focusRule = [&window] { window.FocusRule(); };
    links.queryFileLoad = [&window](const QString& path) { window.QueryFileLoad(path); };
    // The window's busy state is held for exactly the duration of the supplied work and released
    // when the scope ends, even if the work throws.
    links.runBusy = [&window](const std::function<void()>& work) {
        const WindowState::BusyScope busy(window.WindowStatus());
        work();
    };
    return std::make_unique<clsTabulor>(window.Session(), window.State(), window.Prompter(), window,
                                        std::move(links));
}

std::unique_ptr<AutomationDiagnostics> CreateAutomationDiagnostics(frmReport& window)
{
    return std::make_unique<AutomationDiagnostics>(window.Session(), window);
}

} // namespace tabulor::ui
