#pragma once

#include <functional>

namespace tabulor {

// Whether a report is being loaded or a resource opened: filter changes then do nothing and the
// window refuses what would disturb the work. Nested marks count; the change callback runs when
// the count leaves or reaches zero.
class BusyCount
{
public:
    bool IsBusy() const { return m_count > 0; }
    void SetChanged(std::function<void(bool busy)> changed) { m_changed = std::move(changed); }

    void Enter()
    {
        if (++m_count == 1 && m_changed)
            m_changed(true);
    }
    void Leave()
    {
        if (--m_count == 0 && m_changed)
            m_changed(false);
    }

    // Busy for the length of one scope, whatever way it ends.
    class Scope
    {
    public:
        explicit Scope(BusyCount& count) : m_count(count) { m_count.Enter(); }
        ~Scope() { m_count.Leave(); }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        BusyCount& m_count;
    };

private:
    int m_count = 0;
    std::function<void(bool)> m_changed;
};

} // namespace tabulor
