#pragma once

#include "ui/common/indexedtoolbar.h"

namespace tabulor::ui {

// The main toolbar `tbrTabulor`: 13 positions, 4 and 9 being separators, the others the command
// buttons (named `tbrTabulorButton<n>`). Graph, View, Tools and Find stay pressed while their
// mode is on. Command(n) is emitted for a click; the window also runs commands from the keyboard.
class MainToolbar : public IndexedToolbar
{
    Q_OBJECT

public:
    enum Command {
        Close = 1, Open = 2, Save = 3, Refresh = 5, Export = 6, Graph = 7, Print = 8,
        View = 10, Tools = 11, Find = 12, Info = 13
    };
    static constexpr int ButtonCount = 13;

    explicit MainToolbar(QWidget* parent = nullptr);

    static bool IsSeparator(int index) { return index == 4 || index == 9; }
    static QString Caption(int index);
    static QString ToolTip(int index);
    // The Alt letter of a command (0 for separators).
    static QChar Accelerator(int index);

    // While a query runs the Refresh button is the Stop button (same place; Escape too).
    void SetStopMode(bool on);
    bool IsStopMode() const { return m_stopMode; }
    static QString StopCaption() { return QStringLiteral("Stop"); }
    static QString StopToolTip() { return QStringLiteral("Stop loading: the rows loaded so far stay"); }

signals:
    void CommandTriggered(int index);

private:
    bool m_stopMode = false;
};

} // namespace tabulor::ui
