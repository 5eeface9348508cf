/*
 * Builds the main toolbar from a static table of captions, tooltips, standard icons and toggle
 * flags, indexed from 1 with entry 0 unused. Indices for which IsSeparator holds get a separator
 * instead of a button. Each button reports its click as CommandTriggered(index), and the static
 * text lookups and the enabled and pressed accessors address buttons by that same index.
 * Out-of-range indices give an empty string, a null QChar, nullptr or false, and setters ignore
 * them.
 */
#include "ui/maintoolbar.h"

#include <QStyle>
#include <QToolButton>

namespace tabulor::ui {

namespace {

// One table row per toolbar index; toggles makes the button checkable.
struct ButtonText
{
    const char* caption;
    const char* toolTip;
    QStyle::StandardPixmap icon;
    bool toggles;
};

// Entry 0 keeps table indices equal to button indices. Entries 4 and 9 carry no text.
const ButtonText kButtons[MainToolbar::ButtonCount + 1] = {
    {"", "", QStyle::SP_CustomBase, false},
    {"&Close", "Close Tabulor...", QStyle::SP_DialogCloseButton, false},
    {"&Open", "Open other reports...", QStyle::SP_DialogOpenButton, false},
    {"&Save", "Save report settings...", QStyle::SP_DialogSaveButton, false},
    {"", "", QStyle::SP_CustomBase, false},
    {"&Refresh", "Refresh report information...", QStyle::SP_BrowserReload, false},
    {"&Export", "Save / Email report as other file types...", QStyle::SP_DriveFDIcon, false},
    {"&Graph", "Present report in graphs...", QStyle::SP_FileDialogDetailedView, true},
    {"&Print", "Print report results...", QStyle::SP_ComputerIcon, false},
    {"", "", QStyle::SP_CustomBase, false},
    {"&View", "Show record view panel...", QStyle::SP_FileDialogContentsView, true},
    {"&Tools", "Show tools panel...", QStyle::SP_FileDialogListView, true},
    {"&Find", "Show search panel (advanced)...", QStyle::SP_FileDialogInfoView, true},
    {"&Info", "Show Tabulor information...", QStyle::SP_MessageBoxInformation, false},
};

} // namespace

MainToolbar::MainToolbar(QWidget* parent)
    : QToolBar(parent)
{
    setObjectName(QStringLiteral("tbrTabulor"));
    setMovable(false);
    setFloatable(false);
    setIconSize(QSize(32, 32));
    setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    for (int i = 1; i <= ButtonCount; ++i) {
        if (IsSeparator(i)) {
            addSeparator();
            continue;
        }
        auto* button = new QToolButton(this);
        // Each button's object name carries its index, for example tbrTabulorButton5.
        button->setObjectName(QStringLiteral("tbrTabulorButton%1").arg(i));
        // The caption keeps its "&" so the letter is underlined; the window handles the Alt keys
        // itself, so that a disabled command never runs from the keyboard.
        button->setText(QString::fromLatin1(kButtons[i].caption));
        button->setToolTip(QString::fromLatin1(kButtons[i].toolTip));
        button->setIcon(style()->standardIcon(kButtons[i].icon));
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        button->setCheckable(kButtons[i].toggles);
        button->setAutoRaise(true);
        // Clicking a button never takes keyboard focus.
        button->setFocusPolicy(Qt::NoFocus);
        button->setMinimumWidth(64);
        // A checkable button toggles itself on click; the command decides the pressed state, so
        // the click's own toggle is undone before the command runs.
        connect(button, &QToolButton::clicked, this, [this, i, button](bool) {
            if (button->isCheckable())
                button->setChecked(!button->isChecked());
            // i is captured by value, so each button reports its own index.
            emit CommandTriggered(i);
        });
        addWidget(button);
        // Buttons are stored by toolbar index for Button() to find.
        m_buttons[std::size_t(i)] = button;
    }
}

QString MainToolbar::Caption(int index)
{
    return index >= 1 && index <= ButtonCount ? QString::fromLatin1(kButtons[index].caption) : QString();
}

QString MainToolbar::ToolTip(int index)
{
    return index >= 1 && index <= ButtonCount ? QString::fromLatin1(kButtons[index].toolTip) : QString();
}

QChar MainToolbar::Accelerator(int index)
{
    const QString caption = Caption(index);
    const qsizetype amp = caption.indexOf(QLatin1Char('&'));
    // Example: "&Refresh" gives 'R'. A caption with no "&", or with "&" as its last character,
    // gives a null QChar.
    return amp >= 0 && amp + 1 < caption.size() ? caption.at(amp + 1).toUpper() : QChar();
}

QToolButton* MainToolbar::Button(int index) const
{
    return index >= 1 && index <= ButtonCount ? m_buttons[std::size_t(index)] : nullptr;
}

bool MainToolbar::IsButtonEnabled(int index) const
{
    const QToolButton* button = Button(index);
    // A button counts as enabled only while the whole toolbar is enabled too.
    return button && isEnabled() && button->isEnabled();
}

void MainToolbar::SetButtonEnabled(int index, bool enabled)
{
    if (QToolButton* button = Button(index))
        button->setEnabled(enabled);
}

bool MainToolbar::IsPressed(int index) const
{
    const QToolButton* button = Button(index);
    return button && button->isChecked();
}

void MainToolbar::SetPressed(int index, bool pressed)
{
    if (QToolButton* button = Button(index))
        button->setChecked(pressed);
}

} // namespace tabulor::ui
