#pragma once

#include <QObject>

namespace tabulor::ui {

// The main window's state as one set of plain values: what the command rules and the focus rule
// read.
struct WindowStateValues
{
    // A load, refresh, resource open or host query runs (closing then asks nothing and stops it).
    bool busy = false;
    // A query's rows are being fetched: Refresh is Stop and Escape stops.
    bool queryRunning = false;
    // The graph shows in the grid's place.
    bool graphShown = false;
    long recordCount = 0;
    // The report has a query to refresh (read when the commands are set, not followed).
    bool hasQuery = false;

    bool operator==(const WindowStateValues&) const = default;
};

// The main window's state, owned by the window: busy, query running, graph shown and record
// count, each with its change signal. Busy is the window's own marks (a load or refresh it runs,
// a host's query) together with the session's (a report being read, a resource opening), which
// the window passes on with SetSessionBusy.
class WindowState : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    bool Busy() const { return m_busyMarks > 0 || m_sessionBusy; }
    bool QueryRunning() const { return m_queryRunning; }
    bool GraphShown() const { return m_graphShown; }
    long RecordCount() const { return m_recordCount; }
    // The followed values; hasQuery is left false (the caller knows the report).
    WindowStateValues Values() const;

    void SetSessionBusy(bool busy);
    void SetQueryRunning(bool running);
    void SetGraphShown(bool shown);
    void SetRecordCount(long count);

    // Marks the window busy for the length of one scope, whatever way it ends.
    class BusyScope
    {
    public:
        explicit BusyScope(WindowState& state);
        ~BusyScope();
        BusyScope(const BusyScope&) = delete;
        BusyScope& operator=(const BusyScope&) = delete;

    private:
        WindowState& m_state;
    };

signals:
    void BusyChanged(bool busy);
    void QueryRunningChanged(bool running);
    void GraphShownChanged(bool shown);
    void RecordCountChanged(long count);
    // Any of the above.
    void Changed();

private:
    // Sets busy through `change` and signals when the combined value moved.
    template<typename Change>
    void ChangeBusy(Change change);

    int m_busyMarks = 0;
    bool m_sessionBusy = false;
    bool m_queryRunning = false;
    bool m_graphShown = false;
    long m_recordCount = 0;
};

} // namespace tabulor::ui
