#pragma once

#include <QObject>

class QKeyEvent;

namespace tabulor::ui {

class frmReport;

// The window sees every key first: Alt + a command's letter runs it when its button is enabled
// (F or Q for Find, M for the context menu), Ctrl+C / Ctrl+Insert copy the selected cells, Ctrl+F
// runs Find, Ctrl+S Save, and Escape closes the window.
class KeyboardRules : public QObject
{
    Q_OBJECT

public:
    explicit KeyboardRules(frmReport& window);

    // The command an Alt letter runs (0 for none).
    static int CommandForAltLetter(int key);
    // True when the key was one of the window's own and has been handled.
    bool HandleKey(const QKeyEvent& key, QObject* receiver);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool IsOurs(QObject* receiver) const;
    static bool IsWindowKey(const QKeyEvent& key, QObject* receiver);

    frmReport& m_window;
};

} // namespace tabulor::ui
