/*
 * Builds the window's status bar and updates its panels. The activity panel, an icon beside a text
 * label, takes the stretching space on the left. The notice, user and database labels are
 * permanent widgets on the right, in that order. The setters write label text; ShowActivity also
 * picks the block colour and records it both in m_icon and in the icon's "icon" property.
 */
#include "ui/window/statusbarpanels.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>

namespace tabulor::ui {

namespace {

// A 12-pixel square of solid colour, used as the activity icon.
QPixmap Block(const QColor& colour)
{
    QPixmap pixmap(12, 12);
    pixmap.fill(colour);
    return pixmap;
}

} // namespace

StatusBarPanels::StatusBarPanels(QWidget* parent)
    : QStatusBar(parent)
{
    setObjectName(QStringLiteral("stsStatusBar"));
    auto* activityPanel = new QWidget(this);
    activityPanel->setObjectName(QStringLiteral("Activity"));
    activityPanel->setToolTip(QStringLiteral("Report activity messages are displayed here"));
    auto* layout = new QHBoxLayout(activityPanel);
    layout->setContentsMargins(2, 0, 2, 0);
    m_activityIcon = new QLabel(activityPanel);
    m_activityIcon->setObjectName(QStringLiteral("stsStatusBarActivityIcon"));
    m_activity = new QLabel(activityPanel);
    m_activity->setObjectName(QStringLiteral("stsStatusBarActivity"));
    layout->addWidget(m_activityIcon);
    layout->addWidget(m_activity, 1);
    addWidget(activityPanel, 1);

    // A notice about the open connection stays beside the panels until the next connection.
    m_notice = new QLabel(this);
    m_notice->setObjectName(QStringLiteral("stsStatusBarNotice"));
    m_notice->setStyleSheet(QStringLiteral("color: #b00000;"));
    // Hidden until SetNotice gets non-empty text, so it takes no space meanwhile.
    m_notice->hide();
    addPermanentWidget(m_notice);
    m_user = new QLabel(this);
    m_user->setObjectName(QStringLiteral("stsStatusBarUser"));
    m_user->setToolTip(QStringLiteral("Current user login name"));
    m_user->setMinimumWidth(120);
    addPermanentWidget(m_user);
    m_database = new QLabel(this);
    m_database->setObjectName(QStringLiteral("stsStatusBarDatabase"));
    m_database->setToolTip(QStringLiteral("Current database"));
    m_database->setMinimumWidth(160);
    addPermanentWidget(m_database);
}

void StatusBarPanels::ShowActivity(const QString& text)
{
    // Trimmed, then padded, so ActivityText returns the padded form and passing it back in shows
    // the same text. Example: "  Query error " shows "Query error  " with a red block.
    const QString shown = text.trimmed() + QStringLiteral("  ");
    m_activity->setText(shown);
    m_icon = text.contains(QLatin1String("error"), Qt::CaseInsensitive) ? Icon::RedBlock : Icon::GreenBlock;
    m_activityIcon->setPixmap(Block(m_icon == Icon::RedBlock ? QColor(Qt::red) : QColor(0, 170, 0)));
    // The property names the shown block, so the state can be read from the widget itself.
    m_activityIcon->setProperty("icon", m_icon == Icon::RedBlock ? QStringLiteral("REDBLOCK")
                                                                 : QStringLiteral("GREENBLOCK"));
}

void StatusBarPanels::SetNotice(const QString& text)
{
    m_notice->setText(text);
    m_notice->setToolTip(text);
    // Visibility follows the text: empty text hides the notice, anything else shows it.
    m_notice->setVisible(!text.isEmpty());
}

QString StatusBarPanels::NoticeText() const
{
    return m_notice->text();
}

QString StatusBarPanels::ActivityText() const
{
    return m_activity->text();
}

void StatusBarPanels::SetUser(const QString& text)
{
    m_user->setText(text);
}

void StatusBarPanels::SetDatabase(const QString& text)
{
    m_database->setText(text);
}

QString StatusBarPanels::UserText() const
{
    return m_user->text();
}

QString StatusBarPanels::DatabaseText() const
{
    return m_database->text();
}

} // namespace tabulor::ui
