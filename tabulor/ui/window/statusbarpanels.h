#pragma once

#include <QStatusBar>

class QLabel;

namespace tabulor::ui {

// The status bar `stsStatusBar` with its panels "Activity" (a red block beside texts that speak
// of an error, a green one otherwise), "User" and "Database". The panels are labels named
// `stsStatusBarActivity`, `stsStatusBarUser` and `stsStatusBarDatabase`; a notice about the open
// connection, when there is one, shows in `stsStatusBarNotice` beside them.
class StatusBarPanels : public QStatusBar
{
    Q_OBJECT

public:
    enum class Icon { None, RedBlock, GreenBlock };

    explicit StatusBarPanels(QWidget* parent = nullptr);

    // The trimmed text followed by two spaces; red when it contains "error" in any case.
    void ShowActivity(const QString& text);
    QString ActivityText() const;
    Icon ActivityIcon() const { return m_icon; }
    void SetUser(const QString& text);
    void SetDatabase(const QString& text);
    // The notice about the open connection (empty: none, and the panel is hidden).
    void SetNotice(const QString& text);
    QString NoticeText() const;
    QString UserText() const;
    QString DatabaseText() const;

private:
    QLabel* m_activityIcon = nullptr;
    QLabel* m_activity = nullptr;
    QLabel* m_notice = nullptr;
    QLabel* m_user = nullptr;
    QLabel* m_database = nullptr;
    Icon m_icon = Icon::None;
};

} // namespace tabulor::ui
