/*
 * Records what a window would show, in public fields that tests read directly. It keeps every text
 * an ActivitySink receives, and what a session's events and its progress pacer's pop-ups announce.
 * The panel and status setters keep only the last text they were given. Activities, connection
 * notices, pop-up texts and loaded row counts pile up in arrival order. Watch has to be called
 * before the session works, because a Qt connection only sees signals emitted after it is made.
 */
#pragma once

#include "core/run/activitysink.h"
#include "core/run/progresspacer.h"
#include "core/run/reportsession.h"

#include <QStringList>

namespace tabulor::testing {

// An ActivitySink that keeps everything it was told, in order, for tests to assert on; Watch
// subscribes it to a session's events and pop-ups as the window does.
class RecordingSink : public ActivitySink
{
public:
    void ShowActivity(const QString& text) override
    {
        // The base sink's handling still runs, so recording does not change what it does with the
        // text.
        ActivitySink::ShowActivity(text);
        activities << text;
    }
    void SetUserPanel(const QString& text) override { userPanel = text; }
    void SetDatabasePanel(const QString& text) override { databasePanel = text; }
    void SetRecordStatus(const QString& text) override { recordStatus = text; }
    void SetConnectionNotice(const QString& text) override { connectionNotices << text; }

    void Watch(ReportSession& session)
    {
        SessionEvents& events = session.Events();
        // queryRunning follows start and finish, while queriesStarted keeps counting so a test can
        // tell how many queries ran.
        QObject::connect(&events, &SessionEvents::QueryStarted, [this] { queryRunning = true; ++queriesStarted; });
        QObject::connect(&events, &SessionEvents::QueryFinished, [this] { queryRunning = false; });
        // Result commands count as enabled only for a positive count; a count of zero or less
        // disables them.
        QObject::connect(&events, &SessionEvents::RecordCountChanged,
                         [this](long count) { resultCommandsEnabled = count > 0; });
        QObject::connect(&events, &SessionEvents::FilterFocusWanted, [this] { ++filterPanelFocused; });
        QObject::connect(&events, &SessionEvents::ResultLoaded, [this](long rows) { loadedRows << rows; });
        // One Watch on a session also covers the pop-ups of its own pacer.
        Watch(session.Pacer());
    }
    void Watch(ProgressPacer& pacer)
    {
        // Only the pop-up text is kept; its kind and the int argument are dropped.
        QObject::connect(&pacer, &ProgressPacer::PopupShown,
                         [this](ProgressPacer::Popup, const QString& text, int) { popups << text; });
        QObject::connect(&pacer, &ProgressPacer::PopupHidden, [this] { ++popupsHidden; });
    }

    QStringList activities;
    QStringList popups;
    int popupsHidden = 0;
    QString userPanel;
    QString databasePanel;
    QString recordStatus;
    QStringList connectionNotices; // one per connection opened
    bool queryRunning = false;
    int queriesStarted = 0;
    bool resultCommandsEnabled = false;
    int filterPanelFocused = 0;
    QList<long> loadedRows;
};

} // namespace tabulor::testing
