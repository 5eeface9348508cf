#pragma once

#include <QString>
#include <QToolBar>

#include <functional>
#include <vector>

class QAction;
class QToolButton;

namespace tabulor::ui {

// A toolbar whose positions are numbered from 1: each position is either a separator or a button
// named `<buttonPrefix><n>`. The toolbars of the window (main, grid, graph) build on it; they
// describe their positions and keep their own names for the click signal.
//
// Button(n), pressed, enabled and visible state all take the 1-based position; a separator or a
// position out of range has no button (nullptr, false). A click is reported as Clicked(n).
class IndexedToolbar : public QToolBar
{
    Q_OBJECT

public:
    // What a click does to a button that shows a pressed state.
    enum class ClickToggle {
        Stays,     // the click's own toggle stays (the command reads the new state)
        TakenBack  // the command decides the pressed state: the click's toggle is undone first
    };

    // One button's description.
    struct ButtonSpec
    {
        QString text;
        QString toolTip;
        bool checkable = false;
    };

    int Count() const { return m_count; }
    bool IsSeparatorAt(int index) const;

    QToolButton* Button(int index) const;
    bool IsButtonEnabled(int index) const;
    void SetButtonEnabled(int index, bool enabled);
    bool IsPressed(int index) const;
    void SetPressed(int index, bool pressed);
    bool IsButtonVisible(int index) const;
    void SetButtonVisible(int index, bool visible);
    void SetButtonToolTip(int index, const QString& toolTip);

signals:
    void Clicked(int index);

protected:
    IndexedToolbar(const QString& objectName, const QString& buttonPrefix, int count, ClickToggle toggle,
                   QWidget* parent);

    // Builds positions 1..count: a separator where isSeparator says so, else a button from spec.
    // Called once from the derived constructor.
    void AddPositions(const std::function<bool(int)>& isSeparator, const std::function<ButtonSpec(int)>& spec);

private:
    QAction* ActionAt(int index) const;

    QString m_buttonPrefix;
    int m_count = 0;
    ClickToggle m_toggle = ClickToggle::Stays;
    std::vector<QToolButton*> m_buttons; // by position; [0] and separators stay null
    std::vector<QAction*> m_actions;
};

} // namespace tabulor::ui
