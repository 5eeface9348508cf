#pragma once

#include <QObject>
#include <QPointer>

#include <memory>

namespace tabulor {
class RecordViewer;
}

namespace tabulor::ui {

class frmReport;
class RecordViewerPanel;

// The main window's record viewer and information commands: View shows and hides the viewer
// panel beside the grid (which then follows the grid's current row), Info opens `frmAbout`, and
// the grid's resource actions open or mail what the current cell names.
class RecordViewerController : public QObject
{
    Q_OBJECT

public:
    explicit RecordViewerController(frmReport& window);
    ~RecordViewerController() override;

    RecordViewer& Viewer() const { return *m_viewer; }
    RecordViewerPanel* Panel() const;
    bool IsViewerShown() const;

    // The View command.
    void ToggleViewer();
    // The Info command.
    void ShowInformation();
    // The grid's Open action (double-click action 2, grid toolbar item 31, viewer button 2): the
    // current cell's resource opened with the desktop's program.
    bool OpenCurrentCellResource();
    // The grid's Email action ("Email attachment...", grid toolbar item 32, double-click action
    // 3, viewer button 3): the current cell's file mailed.
    bool MailCurrentCellFile();

private:
    void FollowRow();

    frmReport& m_window;
    std::unique_ptr<RecordViewer> m_viewer;
    QPointer<RecordViewerPanel> m_panel;
    int m_lastRow = -1; // the row the viewer shows (picViewer's tag)
};

} // namespace tabulor::ui
