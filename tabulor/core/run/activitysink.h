#pragma once

#include <QString>

namespace tabulor {

// Where a report session shows what it is doing. The main window implements it with its status
// bar panels ("Activity", "User", "Database", the record count), its toolbar and the voMessage
// pop-up; the command-line tool implements what it needs. Every member has a do-nothing default.
class ActivitySink
{
public:
    enum class Popup { HourGlass, Database };

    virtual ~ActivitySink() = default;

    // "Activity" panel.
    virtual void ShowActivity(const QString& text) { m_activity = text; }
    virtual QString Activity() const { return m_activity; }
    // "User" and "Database" panels (already padded, " --- " when empty).
    virtual void SetUserPanel(const QString& text) {}
    virtual void SetDatabasePanel(const QString& text) {}
    // Record-count panel ("Records: ...").
    virtual void SetRecordStatus(const QString& text) {}
    // The main toolbar as a whole (off while a query runs).
    virtual void SetToolbarEnabled(bool enabled) {}
    // mnuExport and the Save/Export/Graph/Print/View/Tools/Find buttons.
    virtual void SetResultCommandsEnabled(bool enabled) {}
    virtual void ShowPopup(Popup kind, const QString& text, int seconds) {}
    virtual void HidePopup() {}
    // Long loads let the window breathe at block boundaries.
    virtual void ProcessEvents() {}
    // The window's focus rule after a query was prepared or refused.
    virtual void ApplyFocusRule() {}
    // The filter panel takes the focus (a query was prepared but not run).
    virtual void FocusFilterPanel() {}
    // The results were cleared: the viewer panels hide and empty, the search lists empty.
    virtual void ResultsCleared() {}
    // A result was loaded: the search panel's column list is rebuilt.
    virtual void ResultsLoaded() {}
    // The formula bar adds the current cell to the record-count text while it is visible.
    virtual bool FormulaBarVisible() const { return false; }

private:
    QString m_activity;
};

} // namespace tabulor
