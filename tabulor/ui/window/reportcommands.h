#pragma once

#include <QObject>

namespace tabulor::ui {

class frmReport;

// The 13 toolbar commands of the main window and the panel modes they switch (filter or search
// panel, tools bar or title box). Buttons and keys both end in Run.
class ReportCommands : public QObject
{
    Q_OBJECT

public:
    explicit ReportCommands(frmReport& window);

    // Runs command `index` (1..13) when its button is enabled; false when it was not run.
    bool Run(int index);
    // Runs a command even when its button is off (other parts of the window call Refresh).
    void Execute(int index);

    // The features that come with their own windows; their buttons stay off until then.
    static bool IsBuilt(int index);

    void ToggleFind();
    void ToggleTools();
    // Copies the selected cells as tab-separated text.
    void CopySelection();
    // The Info command: `frmAbout` over the window, with the report's connection.
    void ShowInformation();

private:
    frmReport& m_window;
};

} // namespace tabulor::ui
