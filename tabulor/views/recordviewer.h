#pragma once

#include "views/resourcevariables.h"

#include <QString>

#include <functional>

namespace volibrary {
class Prompter;
}

namespace tabulor {

class BusyCount;
class ActivitySink;
class ResultsGrid;
class RecordViewerHost;
class SessionState;
class c_typReportDefinition;

// Opens what the grid's current cell names: a file, a web address or a mail address, or the
// report's open-resource command filled from the current row. It shows the resource in the record
// viewer, opens it with the desktop's program, or mails a named file; when nothing usable is
// named, the viewer shows the row as the record page.
class RecordViewer
{
public:
    // Composes a mail with one attached file; false when no mail could be composed.
    using MailComposer = std::function<bool(const QString& subject, const QString& note, const QString& path)>;

    RecordViewer(ResultsGrid& grid, c_typReportDefinition& report, const SessionState& state,
                 ActivitySink& sink, volibrary::Prompter& prompter, RecordViewerHost* host = nullptr);

    void SetHost(RecordViewerHost* host) { m_host = host; }
    // Marked for the length of each open (the session's, so filter changes and the window wait).
    void SetBusyCount(BusyCount* busy) { m_busy = busy; }
    // Where mails with attachments go (the mail composer of the export feature).
    void SetMailComposer(MailComposer composer) { m_mailComposer = std::move(composer); }

    // True when something was opened or shown. viewer: show it in the record viewer instead of
    // opening it; attachment: mail the named file; extra: a second candidate after the cell.
    bool OpenResource(bool viewer, bool attachment, const QString& extra = QString());
    // The record page of the grid's current row, with an error row when `error` is not empty.
    void ShowRecordPage(const QString& error, bool focusGrid);
    bool ShowDocument(const QString& path);

    // The grid's Open action: the current cell's resource with the desktop's program.
    bool OpenCurrentCellResource() { return OpenResource(false, false); }
    // The grid's "Email attachment..." action: the current cell's file mailed.
    bool MailCurrentCellFile() { return OpenResource(false, true); }

    // The variables' values for the grid's current row.
    ResourceContext Context() const;
    QString ExpandResourceVariables(const QString& text) const;
    // "TABULOR:  " + the report title: the subject of mails and the title of the record page.
    QString DisplayTitle() const;

    // Copies a file into the work folder under its own name, or "1." ... "10." + the name when
    // that is taken (the plain name is overwritten when all ten are); the copy's path, or empty
    // when it could not be made.
    static QString CopyToWorkFolder(const QString& path, const QString& workFolder);
    // The extensions the image view shows.
    static bool IsImageFile(const QString& path);

private:
    bool ComposeMail(const QString& path);
    void ShowFailure(bool attachment, const QString& resource);

    ResultsGrid& m_grid;
    c_typReportDefinition& m_report;
    const SessionState& m_state;
    ActivitySink& m_sink;
    volibrary::Prompter& m_prompter;
    RecordViewerHost* m_host = nullptr;
    BusyCount* m_busy = nullptr;
    MailComposer m_mailComposer;
};

} // namespace tabulor
