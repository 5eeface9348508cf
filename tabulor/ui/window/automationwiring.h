#pragma once

#include <memory>

namespace tabulor::ui {

class AutomationDiagnostics;
class clsTabulor;
class frmReport;

// The automation class and its diagnostics object wired to the main window: each gets the
// session and the few window steps it uses, never the window's whole interface.
std::unique_ptr<clsTabulor> CreateAutomationServer(frmReport& window);
std::unique_ptr<AutomationDiagnostics> CreateAutomationDiagnostics(frmReport& window);

} // namespace tabulor::ui
