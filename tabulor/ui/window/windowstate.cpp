/*
 * Holds the window's busy, query, graph and record-count state and signals its changes. The query,
 * graph and count setters ignore an unchanged value; otherwise each emits its own signal, then
 * Changed. Busy signals follow the combined value.
 */
#include "ui/window/windowstate.h"

namespace tabulor::ui {

WindowStateValues WindowState::Values() const
{
    WindowStateValues values;
    values.busy = Busy();
    values.queryRunning = m_queryRunning;
    values.graphShown = m_graphShown;
    values.recordCount = m_recordCount;
    return values;
}

template<typename Change>
void WindowState::ChangeBusy(Change change)
{
    // Busy is compared before and after the change, so signals come only on a transition: with the
    // session busy, ending a BusyScope emits nothing.
    const bool was = Busy();
    change();
    if (Busy() == was)
        return;
    emit BusyChanged(Busy());
    emit Changed();
}

void WindowState::SetSessionBusy(bool busy)
{
    ChangeBusy([&] { m_sessionBusy = busy; });
}

void WindowState::SetQueryRunning(bool running)
{
    if (running == m_queryRunning)
        return;
    m_queryRunning = running;
    emit QueryRunningChanged(running);
    emit Changed();
}

void WindowState::SetGraphShown(bool shown)
{
    if (shown == m_graphShown)
        return;
    m_graphShown = shown;
    emit GraphShownChanged(shown);
    emit Changed();
}

void WindowState::SetRecordCount(long count)
{
    if (count == m_recordCount)
        return;
    m_recordCount = count;
    emit RecordCountChanged(count);
    emit Changed();
}

WindowState::BusyScope::BusyScope(WindowState& state) : m_state(state)
{
    // Nested scopes count up: marks going from 0 to 1 signal, from 1 to 2 do not.
    m_state.ChangeBusy([this] { ++m_state.m_busyMarks; });
}

WindowState::BusyScope::~BusyScope()
{
    m_state.ChangeBusy([this] { --m_state.m_busyMarks; });
}

} // namespace tabulor::ui
