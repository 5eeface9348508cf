/*
 * Fits the record viewer into the main window. A RecordViewerPanel is placed in the results area's
 * viewer widget, and a RecordViewer fills it from the grid and report. ToggleViewer flips the
 * toolbar's View button and the panel's visibility. FollowRow reopens the resource when the grid's
 * row changes, and it runs queued after the grid's current cell changes. Both share m_lastRow, so
 * a row is not shown twice. The open and mail actions go straight to RecordViewer.
 */
#include "ui/viewer/recordviewercontroller.h"

#include "core/grid/resultsgrid.h"
#include "core/report/programinfo.h"
#include "core/run/reportsession.h"
#include "export/exportmailer.h"
#include "export/mailcomposer.h"
#include "ui/window/maintoolbar.h"
#include "ui/viewer/recordviewerpanel.h"
#include "ui/window/resultsarea.h"
#include "ui/common/tabulorprompter.h"
#include "views/recordviewer.h"

#include <QLineEdit>
#include <QVBoxLayout>

namespace tabulor::ui {

RecordViewerController::RecordViewerController(ReportSession& session, const SessionState& state,
                                               ResultsArea& results, MainToolbar& toolbar,
                                               TabulorPrompter& prompter, ActivitySink& sink, QObject* parent)
    : QObject(parent)
    , m_session(session)
    , m_results(results)
    , m_toolbar(toolbar)
{
    m_panel = new RecordViewerPanel(&session.ResultsGridModel(), results.GridWidget(), results.Viewer());
    auto* layout = new QVBoxLayout(results.Viewer());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_panel);
    // The title box text is read each time a page is built, so it reflects the title at that
    // moment.
    m_panel->SetPageTexts([this](RecordPageLayout& page) { page.titleBoxText = m_results.TitleBox()->text(); });

    m_viewer = std::make_unique<RecordViewer>(session.ResultsGridModel(), session.Report(), state, sink, prompter,
                                              m_panel.data());
    m_viewer->SetBusyCount(&session.Busy());
    // A cell's file is mailed through the desktop's mail composer, as exports are.
    m_viewer->SetMailComposer([&prompter](const QString& subject, const QString&, const QString& path) {
        const MailComposer composer;
        return ExportMailer(prompter, composer).EmailFile(path, subject, ProgramTitle());
    });
    connect(m_panel, &RecordViewerPanel::OpenRequested, this, [this] { OpenCurrentCellResource(); });
    connect(m_panel, &RecordViewerPanel::EmailRequested, this, [this] { MailCurrentCellFile(); });
    // The grid view updates the grid's current cell first; the viewer follows after it.
    connect(&results, &ResultsArea::GridCurrentCellChanged, this, [this] { FollowRow(); }, Qt::QueuedConnection);
}

RecordViewerController::~RecordViewerController() = default;

RecordViewerPanel* RecordViewerController::Panel() const
{
    return m_panel.data();
}

bool RecordViewerController::IsViewerShown() const
{
    return m_results.Viewer()->isVisible();
}

void RecordViewerController::ToggleViewer()
{
    // The new state is the opposite of the button's current press. The area is laid out again
    // after the visibility change.
    const bool pressed = !m_toolbar.IsPressed(MainToolbar::View);
    m_toolbar.SetPressed(MainToolbar::View, pressed);
    m_results.Viewer()->setVisible(pressed);
    m_results.LayoutArea();
    if (pressed) {
        // m_lastRow is recorded before the resource opens, so the queued FollowRow does not reopen
        // the same row.
        m_lastRow = m_session.ResultsGridModel().Row();
        m_viewer->OpenResource(true, false);
    } else if (m_panel) {
        m_panel->ClearViewer();
        m_lastRow = -1;
    }
    m_results.GridWidget()->setFocus();
}

void RecordViewerController::FollowRow()
{
    // A hidden or busy viewer skips the update without recording the row, so the next cell change
    // after the busy spell catches up.
    if (!IsViewerShown() || m_session.IsBusy())
        return;
    const int row = m_session.ResultsGridModel().Row();
    // A move within the same row, such as a column change, leaves the viewer as it is.
    if (row == m_lastRow)
        return;
    m_lastRow = row;
    m_viewer->OpenResource(true, false);
}

bool RecordViewerController::OpenCurrentCellResource()
{
    // A report linked to a host program sends the value to the host instead (the DDE link).
    return m_viewer->OpenCurrentCellResource();
}

bool RecordViewerController::MailCurrentCellFile()
{
    return m_viewer->MailCurrentCellFile();
}

} // namespace tabulor::ui
