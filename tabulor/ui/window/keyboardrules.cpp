#include "ui/window/keyboardrules.h"

#include "ui/grid/cellformulabar.h"

#include "ui/window/frmreport.h"
#include "ui/grid/gridcommands.h"
#include "ui/graph/graphviewcontroller.h"
#include "ui/window/maintoolbar.h"
#include "ui/window/reportcommands.h"
#include "ui/window/resultsarea.h"
#include "ui/grid/resultsgridview.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QWindow>

namespace tabulor::ui {

KeyboardRules::KeyboardRules(frmReport& window)
    : QObject(&window)
    , m_window(window)
{
    qApp->installEventFilter(this);
}

int KeyboardRules::CommandForAltLetter(int key)
{
    switch (key) {
    case Qt::Key_C: return MainToolbar::Close;
    case Qt::Key_O: return MainToolbar::Open;
    case Qt::Key_S: return MainToolbar::Save;
    case Qt::Key_R: return MainToolbar::Refresh;
    case Qt::Key_E: return MainToolbar::Export;
    case Qt::Key_G: return MainToolbar::Graph;
    case Qt::Key_P: return MainToolbar::Print;
    case Qt::Key_V: return MainToolbar::View;
    case Qt::Key_T: return MainToolbar::Tools;
    case Qt::Key_F:
    case Qt::Key_Q: return MainToolbar::Find;
    case Qt::Key_I: return MainToolbar::Info;
    default: return 0;
    }
}

bool KeyboardRules::IsOurs(QObject* receiver) const
{
    if (auto* widget = qobject_cast<QWidget*>(receiver))
        return widget->window() == &m_window;
    // A window embedded in one of ours (the 3D chart) gets its keys directly, not through a
    // widget. The window's own top-level window passes every key on to its widgets, which
    // are handled above.
    auto* window = qobject_cast<QWindow*>(receiver);
    if (!window || !window->parent() || receiver->inherits("QWidgetWindow"))
        return false;
    QWindow* top = window;
    while (top->parent())
        top = top->parent();
    return top == m_window.windowHandle();
}

bool KeyboardRules::IsWindowKey(const QKeyEvent& key, QObject* receiver)
{
    const Qt::KeyboardModifiers mods = key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
    if (mods == Qt::AltModifier)
        return CommandForAltLetter(key.key()) != 0 || key.key() == Qt::Key_M;
    if (mods == Qt::ControlModifier) {
        // Text fields keep their own copy; the window copies grid cells everywhere else.
        const bool textField = qobject_cast<QLineEdit*>(receiver) || qobject_cast<QAbstractSpinBox*>(receiver);
        if ((key.key() == Qt::Key_C || key.key() == Qt::Key_Insert) && textField)
            return false;
        return key.key() == Qt::Key_C || key.key() == Qt::Key_Insert || key.key() == Qt::Key_F
            || key.key() == Qt::Key_S || key.key() == Qt::Key_L || key.key() == Qt::Key_U;
    }
    return mods == Qt::NoModifier && key.key() == Qt::Key_Escape;
}

bool KeyboardRules::HandleKey(const QKeyEvent& key, QObject* receiver)
{
    if (!IsWindowKey(key, receiver))
        return false;
    ReportCommands& commands = m_window.Commands();
    const Qt::KeyboardModifiers mods = key.modifiers() & (Qt::ControlModifier | Qt::AltModifier);
    if (mods == Qt::AltModifier) {
        if (key.key() == Qt::Key_M) {
            if (m_window.GraphView().IsGraphShown())
                m_window.GraphView().ShowGraphMenu();
            else if (m_window.GridTools() && m_window.Results()->GridView()->isVisible())
                m_window.GridTools()->ShowGridMenu();
            return true;
        }
        commands.Run(CommandForAltLetter(key.key()));
        return true;
    }
    if (mods == Qt::ControlModifier) {
        switch (key.key()) {
        case Qt::Key_C:
        case Qt::Key_Insert:
            if (m_window.GraphView().IsGraphShown())
                m_window.GraphView().CopyGraph();
            else if (m_window.Results()->isVisible())
                commands.CopySelection();
            return true;
        case Qt::Key_F:
            commands.Run(MainToolbar::Find);
            return true;
        case Qt::Key_S:
            commands.Run(MainToolbar::Save);
            return true;
        case Qt::Key_L:
        case Qt::Key_U:
            // Scrambling and unscrambling the selected cells.
            if (m_window.GridTools() && m_window.Results()->isVisible())
                m_window.GridTools()->Scramble(key.key() == Qt::Key_L ? -1 : -2);
            return true;
        default:
            return false;
        }
    }
    // Escape: stops a running query (as the Stop button does), closes the formula bar when it
    // is open; otherwise Escape closes the window.
    if (m_window.IsQueryRunning()) {
        m_window.StopQuery();
        return true;
    }
    if (m_window.FormulaBar() && m_window.FormulaBar()->IsOpen()) {
        m_window.FormulaBar()->ShowFormulaBar(false);
        return true;
    }
    // Escape on the grid ends the cell-marker mode first.
    if (m_window.GridTools() && m_window.GridTools()->HandleEscape())
        return true;
    m_window.close();
    return true;
}

bool KeyboardRules::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride)
        return false;
    if (!IsOurs(watched))
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (event->type() == QEvent::ShortcutOverride) {
        // Claim the window's keys before any mnemonic or shortcut sees them; they come back as
        // the key press handled below.
        if (IsWindowKey(*key, watched)) {
            event->accept();
            return true;
        }
        return false;
    }
    // Keys not taken here travel on to the focus widget and up its parents as usual.
    return HandleKey(*key, watched);
}

} // namespace tabulor::ui
