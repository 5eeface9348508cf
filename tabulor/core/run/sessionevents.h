#pragma once

#include <QObject>

namespace tabulor {

// What a report session tells whoever follows it: the window (toolbar, focus, panels), the views
// that follow the grid, and the steps that run after a load (automatic sub-totals, the hierarchy
// view). Subscribers connect; the session never needs to know who listens, so a new view joins
// without the session or the window keeping a list of views.
class SessionEvents : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

signals:
    // A report file was read (title and filters known); connecting and running follow.
    void ReportRead();
    // A query run started (the window turns Refresh into Stop) or ended, whatever way.
    void QueryStarted();
    void QueryFinished();
    // The session became busy (a report loads, a resource opens) or is no longer busy.
    void BusyChanged(bool busy);
    // The result was loaded into the grid; rows is the record count. Steps that belong to the
    // loaded grid (automatic sub-totals, hidden duplicates) run from here.
    void ResultLoaded(long rows);
    // The grid was emptied (viewer panels hide, search lists empty).
    void ResultsCleared();
    // The record count changed: commands that need records follow it.
    void RecordCountChanged(long count);
    // A query was prepared or refused: the window's focus rule runs.
    void FocusRuleWanted();
    // A query was prepared but not run: the filter panel takes the focus.
    void FilterFocusWanted();
};

} // namespace tabulor
