#include "ui/viewer/recordviewercontroller.h"

#include "core/grid/resultsgrid.h"
#include "core/report/programinfo.h"
#include "core/run/reportconnection.h"
#include "core/run/reportsession.h"
#include "export/exportmailer.h"
#include "export/mailcomposer.h"
#include "ui/app/frmabout.h"
#include "ui/window/frmreport.h"
#include "ui/window/maintoolbar.h"
#include "ui/viewer/recordviewerpanel.h"
#include "ui/window/resultsarea.h"
#include "ui/grid/resultsgridview.h"
#include "ui/common/tabulorprompter.h"
#include "views/recordviewer.h"

#include <QItemSelectionModel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace tabulor::ui {

RecordViewerController::RecordViewerController(frmReport& window) : QObject(&window), m_window(window)
{
    ReportSession& session = window.Session();
    ResultsArea* results = window.Results();
    m_panel = new RecordViewerPanel(results->GridView(), results->Viewer());
    auto* layout = new QVBoxLayout(results->Viewer());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_panel);
    m_panel->SetPageTexts([this](RecordPageLayout& page) {
        page.titleBoxText = m_window.Results()->TitleBox()->text();
    });

    m_viewer = std::make_unique<RecordViewer>(session.ResultsGridModel(), session.Report(), window.State(), window,
                                              window.Prompter(), m_panel.data());
    m_viewer->SetBusyCount(&session.Busy());
    // A cell's file is mailed through the desktop's mail composer, as exports are.
    m_viewer->SetMailComposer([&window](const QString& subject, const QString&, const QString& path) {
        const MailComposer composer;
        return ExportMailer(window.Prompter(), composer).EmailFile(path, subject, ProgramTitle());
    });
    connect(m_panel, &RecordViewerPanel::OpenRequested, this, [this] { OpenCurrentCellResource(); });
    connect(m_panel, &RecordViewerPanel::EmailRequested, this, [this] { MailCurrentCellFile(); });
    // The grid view updates the grid's current cell first; the viewer follows after it.
    connect(results->GridView()->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this] { FollowRow(); }, Qt::QueuedConnection);
}

RecordViewerController::~RecordViewerController() = default;

RecordViewerPanel* RecordViewerController::Panel() const
{
    return m_panel.data();
}

bool RecordViewerController::IsViewerShown() const
{
    return m_window.Results() && m_window.Results()->Viewer()->isVisible();
}

void RecordViewerController::ToggleViewer()
{
    MainToolbar* toolbar = m_window.Toolbar();
    ResultsArea* results = m_window.Results();
    const bool pressed = !toolbar->IsPressed(MainToolbar::View);
    toolbar->SetPressed(MainToolbar::View, pressed);
    results->Viewer()->setVisible(pressed);
    results->LayoutArea();
    if (pressed) {
        m_lastRow = m_window.Session().ResultsGridModel().Row();
        m_viewer->OpenResource(true, false);
    } else if (m_panel) {
        m_panel->ClearViewer();
        m_lastRow = -1;
    }
    results->GridView()->setFocus();
}

void RecordViewerController::FollowRow()
{
    if (!IsViewerShown() || m_window.Session().IsBusy())
        return;
    const int row = m_window.Session().ResultsGridModel().Row();
    if (row == m_lastRow)
        return;
    m_lastRow = row;
    m_viewer->OpenResource(true, false);
}

void RecordViewerController::ShowInformation()
{
    frmAbout about(ConnectionPropertyReader(m_window.Session().Connection().Connection()), m_window.Prompter(), &m_window);
    about.exec();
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
