/*
 * Builds a toolbar of numbered positions and routes every state query and change through
 * per-position lookups. The constructor sizes both lookup vectors to count + 1, so position n uses
 * slot n directly. AddPositions fills the vectors once, leaving slot 0 and every separator null,
 * and wires each button's click to Clicked(n). All getters and setters go through Button or
 * ActionAt, which check the index and return null for anything outside 1..count.
 */
#include "ui/common/indexedtoolbar.h"

#include <QAction>
#include <QSignalBlocker>
#include <QToolButton>

namespace tabulor::ui {

IndexedToolbar::IndexedToolbar(const QString& objectName, const QString& buttonPrefix, int count,
                               ClickToggle toggle, QWidget* parent)
    : QToolBar(parent)
    , m_buttonPrefix(buttonPrefix)
    , m_count(count)
    , m_toggle(toggle)
    , m_buttons(std::size_t(count + 1), nullptr)
    , m_actions(std::size_t(count + 1), nullptr)
{
    setObjectName(objectName);
    setMovable(false);
    setFloatable(false);
}

void IndexedToolbar::AddPositions(const std::function<bool(int)>& isSeparator,
                                  const std::function<ButtonSpec(int)>& spec)
{
    for (int i = 1; i <= m_count; ++i) {
        if (isSeparator(i)) {
            // A separator gets no entry in either vector, and that null is how IsSeparatorAt
            // recognises it.
            addSeparator();
            continue;
        }
        const ButtonSpec description = spec(i);
        auto* button = new QToolButton(this);
        button->setObjectName(m_buttonPrefix + QString::number(i));
        button->setText(description.text);
        button->setToolTip(description.toolTip);
        button->setAutoRaise(true);
        button->setCheckable(description.checkable);
        // addWidget returns the action that stands for the button inside the toolbar. It is kept
        // because visibility has to be set through that action.
        m_actions[std::size_t(i)] = addWidget(button);
        m_buttons[std::size_t(i)] = button;
        // The position i is captured by value, so each button reports its own number.
        connect(button, &QToolButton::clicked, this, [this, i, button](bool checked) {
            // A click toggles a checkable button; when the commands decide what it shows, the
            // toggle is taken back before they run.
            if (m_toggle == ClickToggle::TakenBack && button->isCheckable()) {
                // The blocker stops setChecked from emitting toggled while the click's own toggle
                // is reversed, so listeners see no pressed change before the command sets one.
                const QSignalBlocker block(button);
                button->setChecked(!checked);
            }
            emit Clicked(i);
        });
    }
}

bool IndexedToolbar::IsSeparatorAt(int index) const
{
    // True only inside 1..count where AddPositions left no button. A position out of range is
    // neither a separator nor a button.
    return index >= 1 && index <= m_count && !m_buttons[std::size_t(index)];
}

QToolButton* IndexedToolbar::Button(int index) const
{
    return index >= 1 && index <= m_count ? m_buttons[std::size_t(index)] : nullptr;
}

QAction* IndexedToolbar::ActionAt(int index) const
{
    return index >= 1 && index <= m_count ? m_actions[std::size_t(index)] : nullptr;
}

bool IndexedToolbar::IsButtonEnabled(int index) const
{
    const QToolButton* button = Button(index);
    // Also false while the whole toolbar is disabled, even if the button itself is enabled.
    return button && isEnabled() && button->isEnabled();
}

void IndexedToolbar::SetButtonEnabled(int index, bool enabled)
{
    if (QToolButton* button = Button(index))
        button->setEnabled(enabled);
}

bool IndexedToolbar::IsPressed(int index) const
{
    const QToolButton* button = Button(index);
    return button && button->isChecked();
}

void IndexedToolbar::SetPressed(int index, bool pressed)
{
    // A button that is not checkable ignores the request instead of becoming pressed.
    if (QToolButton* button = Button(index); button && button->isCheckable())
        button->setChecked(pressed);
}

bool IndexedToolbar::IsButtonVisible(int index) const
{
    const QAction* action = ActionAt(index);
    // Reads the action's visible flag, so it reflects SetButtonVisible rather than whether the
    // toolbar itself is on screen.
    return action && action->isVisible();
}

void IndexedToolbar::SetButtonVisible(int index, bool visible)
{
    // A widget in a toolbar is shown and hidden through its action.
    if (QAction* action = ActionAt(index))
        action->setVisible(visible);
}

void IndexedToolbar::SetButtonToolTip(int index, const QString& toolTip)
{
    if (QToolButton* button = Button(index))
        button->setToolTip(toolTip);
}

} // namespace tabulor::ui
