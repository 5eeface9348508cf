#pragma once

#include <QString>

namespace tabulor {

// What the status bar shows of a report session: the "Activity" panel, the "User" and "Database"
// panels and the record count. The main window shows them in its status bar; the command-line
// tool keeps them. Everything else a session reports (a query starting or ending, the record
// count changing, results cleared or loaded, where the focus goes) is a signal of its
// SessionEvents, and pop-ups, event passing and cancelling belong to its ProgressPacer.
class ActivitySink
{
public:
    virtual ~ActivitySink() = default;

    // "Activity" panel.
    virtual void ShowActivity(const QString& text) { m_activity = text; }
    virtual QString Activity() const { return m_activity; }
    // "User" and "Database" panels (already padded, " --- " when empty).
    virtual void SetUserPanel(const QString& text) {}
    virtual void SetDatabasePanel(const QString& text) {}
    // Record-count text ("Records: ...").
    virtual void SetRecordStatus(const QString& text) {}
    // What the user must know about the open connection, set each time one is opened (empty
    // when there is nothing to say): the window keeps it in its status bar, the command-line
    // tool writes it to stderr once.
    virtual void SetConnectionNotice(const QString& text) {}

private:
    QString m_activity;
};

} // namespace tabulor
