#pragma once

#include "core/grid/columninfo.h"

#include <QString>

namespace volibrary {
class Prompter;
}

namespace tabulor {

class ActivitySink;
class ProgressPacer;
class ResultsGrid;
class TextMeasurer;
class c_typGridSettings;
class c_typReportDefinition;

// What the sorts and report functions need of the window around the grid besides the activity
// panel. The main window implements it; the command-line tool and tests take the defaults, which
// do nothing (the record count default only stores the count).
class GridToolsHost
{
public:
    virtual ~GridToolsHost() = default;

    // SetRecordCount: stores the report's record count and refreshes the status bar.
    virtual void SetRecordCount(c_typReportDefinition& report, long count);
    // The search panel's match list names row numbers, which a sort invalidates.
    virtual void ClearSearchMatches() {}
    // Hierarchy view: re-applies the hidden duplicates to every row and column, or recolours
    // one column after its hide-duplicates flag changed.
    virtual void ReapplyHierarchyView() {}
    virtual void HierarchyViewChanged(int col) {}
    // The grid gets the keyboard focus at the end of a command.
    virtual void FocusGrid() {}
    // Visible height of the grid (for centring a row); 0 when unknown.
    virtual int GridHeightTwips() const { return 0; }
};

// Everything the grid tools work on, passed in by the caller rather than read from globals.
struct GridToolsContext
{
    ResultsGrid& grid;
    ColumnInfoList& columns;                 // one entry per grid column, the last for "(Function)"
    c_typGridSettings& settings;             // colours, totals and sort settings, switches
    c_typReportDefinition& report;           // record count, blnAutoDataSort
    volibrary::Prompter* prompter = nullptr; // the ask-first totals page
    ActivitySink* activity = nullptr;        // activity text
    const TextMeasurer* measurer = nullptr;  // text widths in the grid's font
    GridToolsHost* host = nullptr;
    ProgressPacer* pacer = nullptr;          // pop-ups, letting window events through by the clock

    // Column facts with safe defaults for columns the list does not describe.
    DataKind ColumnKind(int col) const;
    QString Format(int col) const;
    bool IsFunctionColumn(int col) const; // named "Function": every report function skips it
    bool HideDuplicates(int col) const;
    bool AnyHideDuplicates() const;
    void SetHideDuplicates(int col, bool on);

    // Shortcuts onto the optional parts.
    void ShowActivity(const QString& text) const;
    void HourGlass(const QString& text) const;
    void HidePopup() const;
    void ProcessEvents() const;
    void SetRecordCount(long count) const;
    void ClearSearchMatches() const;
    void FocusGrid() const;
    int TextWidth(const QString& text) const;
    int GridWidth() const;
};

} // namespace tabulor
