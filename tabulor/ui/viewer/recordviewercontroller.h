#pragma once

#include <QObject>
#include <QPointer>

#include <memory>

namespace tabulor {
class ActivitySink;
class RecordViewer;
class ReportSession;
class SessionState;
}

namespace tabulor::ui {

class MainToolbar;
class RecordViewerPanel;
class ResultsArea;
class TabulorPrompter;

// The main window's record viewer: View shows and hides the viewer panel beside the grid (which
// then follows the grid's current row), and the grid's resource actions open or mail what the
// current cell names.
class RecordViewerController : public QObject
{
    Q_OBJECT

public:
    // The viewer lives in the results area's viewer place and follows its grid; the View button
    // of the toolbar shows whether it is open. The record viewer reports its activity to `sink`
    // and asks through `prompter`.
    RecordViewerController(ReportSession& session, const SessionState& state, ResultsArea& results,
                           MainToolbar& toolbar, TabulorPrompter& prompter, ActivitySink& sink,
                           QObject* parent = nullptr);
    ~RecordViewerController() override;

    RecordViewer& Viewer() const { return *m_viewer; }
    RecordViewerPanel* Panel() const;
    bool IsViewerShown() const;

    // The View command.
    void ToggleViewer();
    // The grid's Open action (double-click action 2, grid toolbar item 31, viewer button 2): the
    // current cell's resource opened with the desktop's program.
    bool OpenCurrentCellResource();
    // The grid's Email action ("Email attachment...", grid toolbar item 32, double-click action
    // 3, viewer button 3): the current cell's file mailed.
    bool MailCurrentCellFile();

private:
    void FollowRow();

    ReportSession& m_session;
    ResultsArea& m_results;
    MainToolbar& m_toolbar;
    std::unique_ptr<RecordViewer> m_viewer;
    QPointer<RecordViewerPanel> m_panel;
    int m_lastRow = -1; // the row the viewer shows (picViewer's tag)
};

} // namespace tabulor::ui
