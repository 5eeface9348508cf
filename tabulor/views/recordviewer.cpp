/*
 * Opens the resource the current grid cell names as a web address, a mail address or a file: in
 * the host's viewer, in an outside program, or as a mail attachment. It also builds the record
 * page shown when nothing else is. OpenResource takes the resource from the cell, then from the
 * extra text, then from the report's command template, each after expansion with the variables
 * Context gathers. Existing local files are copied into the work folder before opening. Without a
 * host, the viewer output and grid focus are skipped.
 */
#include "views/recordviewer.h"

#include "core/report/busycount.h"

#include "core/grid/resultsgrid.h"
#include "core/report/programinfo.h"
#include "core/report/reportdefinition.h"
#include "core/report/sessionstate.h"
#include "core/run/activitysink.h"
#include "views/recordpage.h"
#include "views/recordviewerhost.h"
#include "views/resourcecommand.h"

#include <volibrary/desktop/clsresourceopen.h>
#include <volibrary/system/clswinfunctions.h>
#include <volibrary/desktop/messagewrappers.h>
#include <volibrary/system/prompter.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <algorithm>
#include <array>

namespace tabulor {

namespace {

const QString kCrLf = QStringLiteral("\r\n");
// How long a copy into the work folder may take to appear before it counts as failed.
constexpr int kCopyWaitMs = 5000;

QString JoinPath(const QString& folder, const QString& file)
{
    // Either part empty gives the other part unchanged, so a bare file or a bare folder never gets
    // a stray slash.
    if (folder.isEmpty())
        return file;
    if (file.isEmpty())
        return folder;
    return folder + QLatin1Char('/') + file;
}

} // namespace

RecordViewer::RecordViewer(ResultsGrid& grid, c_typReportDefinition& report, const SessionState& state,
                           ActivitySink& sink, volibrary::Prompter& prompter, RecordViewerHost* host)
    : m_grid(grid), m_report(report), m_state(state), m_sink(sink), m_prompter(prompter), m_host(host)
{
}

ResourceContext RecordViewer::Context() const
{
    using volibrary::clsWinFunctions;
    using volibrary::enuSpecialFolder;
    ResourceContext context;
    context.dbUserName = m_report.strDbUserName;
    // The session's names take priority; the system's user and machine names are used only when
    // those are empty.
    context.netUserName = m_state.g_strNetUserName.isEmpty() ? clsWinFunctions::GetCurrentUserName()
                                                             : m_state.g_strNetUserName;
    context.machineName = m_state.g_strMachineName.isEmpty() ? clsWinFunctions::GetMachineName()
                                                             : m_state.g_strMachineName;
    context.documentsFolder = clsWinFunctions::GetSpecialFolder(enuSpecialFolder::vbMyDocuments);
    context.recentDocumentsFolder = clsWinFunctions::GetSpecialFolder(enuSpecialFolder::vbRecentDocuments);
    const int row = m_grid.Row();
    // Outside a valid current row, the current cell and the row cells stay empty.
    if (row >= 0 && row < m_grid.Rows()) {
        context.currentCell = m_grid.Text();
        context.rowCells.reserve(m_grid.Cols());
        for (int col = 0; col < m_grid.Cols(); ++col)
            context.rowCells.append(m_grid.TextMatrix(row, col));
    }
    return context;
}

QString RecordViewer::ExpandResourceVariables(const QString& text) const
{
    return tabulor::ExpandResourceVariables(text, Context());
}

QString RecordViewer::DisplayTitle() const
{
    return ProgramName().toUpper() + QStringLiteral(":  ") + m_report.strReportTitle();
}

bool RecordViewer::IsImageFile(const QString& path)
{
    static const std::array<QLatin1String, 13> kImages{
        QLatin1String("BMP"), QLatin1String("DIB"), QLatin1String("EMF"), QLatin1String("GIF"), QLatin1String("ICO"),
        QLatin1String("JPE"), QLatin1String("JPEG"), QLatin1String("JPG"), QLatin1String("MDI"), QLatin1String("PNG"),
        QLatin1String("TIF"), QLatin1String("TIFF"), QLatin1String("WMF")};
    // Only the text after the last dot counts, compared in upper case: "photo.Jpeg" matches, but
    // "notes.txt" and a name with no dot do not.
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return false;
    const QString extension = path.mid(dot + 1).toUpper();
    for (const QLatin1String& image : kImages) {
        if (extension == image)
            return true;
    }
    return false;
}

QString RecordViewer::CopyToWorkFolder(const QString& path, const QString& workFolder)
{
    // Gives an empty result with no work folder or no source file; OpenResource treats an empty
    // result as a failed open.
    if (workFolder.isEmpty() || !SessionState::FileExists(path))
        return QString();
    const QString name = QFileInfo(path).fileName();
    QString target = QDir(workFolder).filePath(name);
    // Tries the plain name, then "1.name" up to "10.name". With report.txt and 1.report.txt
    // present, the copy becomes 2.report.txt.
    for (int n = 1; QFileInfo::exists(target) && n <= 10; ++n)
        target = QDir(workFolder).filePath(QString::number(n) + QLatin1Char('.') + name);
    if (QFileInfo::exists(target))
        target = QDir(workFolder).filePath(name); // all ten taken: the plain name is replaced
    // Canonical paths are compared so that a source already at the target is not removed and
    // copied onto itself. A target that does not exist yet has an empty canonical path and never
    // matches.
    if (QFileInfo(target).canonicalFilePath() == QFileInfo(path).canonicalFilePath())
        return target; // already the work folder's own file
    // An existing target is removed first, because QFile::copy does not overwrite a file.
    QFile::remove(target);
    if (!QFile::copy(path, target))
        return QString();
    // The copy is finished when copy() returns; the wait keeps the classic guarantee that the
    // file is really there (network file systems report late) and is bounded.
    QDeadlineTimer deadline(kCopyWaitMs);
    while (!QFileInfo::exists(target) && !deadline.hasExpired()) {
        QCoreApplication::processEvents();
        QThread::msleep(20);
    }
    return QFileInfo::exists(target) ? target : QString();
}

bool RecordViewer::ShowDocument(const QString& path)
{
    // Returns false with no host, just as it does when the host cannot show the file.
    return m_host && m_host->ShowDocument(path);
}

void RecordViewer::ShowRecordPage(const QString& error, bool focusGrid)
{
    if (!m_host)
        return;
    // Starts from the host's colours and sizes, then sets the report's texts and the current time
    // on each call.
    RecordPageLayout layout = m_host->PageLayout();
    layout.displayTitle = DisplayTitle();
    layout.originalTitle = m_report.strOriginalTitle();
    layout.dbUserName = m_report.strDbUserName;
    layout.databaseName = m_report.strDatabaseName;
    layout.now = QDateTime::currentDateTime();
    m_host->ShowPage(BuildRecordPage(m_grid, layout, error));
    if (focusGrid)
        m_host->FocusGrid();
}

bool RecordViewer::ComposeMail(const QString& path)
{
    const QString note = kCrLf + kCrLf + QStringLiteral("(File attached and emailed by Tabulor)");
    // A set composer receives the display title, a note that begins with two line breaks, and the
    // file path. Without a composer, the user is told and the result is false.
    if (m_mailComposer)
        return m_mailComposer(DisplayTitle(), note, path);
    volibrary::ShowMessage(m_prompter, ProgramTitle(),
                           QStringLiteral("Email is not available yet: this build of Tabulor has no mail composer.")
                               + kCrLf + kCrLf + QStringLiteral("File: \"") + path + QLatin1Char('"'),
                           volibrary::MessageIcon::Information);
    return false;
}

void RecordViewer::ShowFailure(bool attachment, const QString& resource)
{
    // An attachment failure names the expected file and gives focus back to the grid. Any other
    // failure shows examples of valid resources and leaves focus to OpenResource.
    if (attachment) {
        volibrary::ShowMessage(m_prompter, QStringLiteral("Tabulor:  Invalid Email Attachment"),
                               QStringLiteral("Unable to locate attachment...") + kCrLf + kCrLf + QStringLiteral("Expected file: \"")
                                   + resource + QLatin1Char('"') + kCrLf + kCrLf
                                   + QStringLiteral("Your email request has been terminated!") + kCrLf + kCrLf,
                               volibrary::MessageIcon::Critical);
        if (m_host)
            m_host->FocusGrid();
        return;
    }
    volibrary::ShowMessage(
        m_prompter, QStringLiteral("Tabulor:  Invalid Resource"),
        QStringLiteral("Unable to open...   \"") + resource + QLatin1Char('"') + kCrLf + kCrLf
            + QStringLiteral("The 'Open Resource' function will only work properly for files , web or email addresses "
                             "that are correctly formatted.")
            + kCrLf + kCrLf + QStringLiteral("RESOURCE EXAMPLES:") + kCrLf + QStringLiteral("     File:\t\tc:\\Program Files\\MyFile.txt")
            + kCrLf + QStringLiteral("     Web:\t\thttps://www.example.org/reports") + kCrLf
            + QStringLiteral("     Email:\t\treports@example.org") + kCrLf + kCrLf,
        volibrary::MessageIcon::Exclamation);
}

bool RecordViewer::OpenResource(bool viewer, bool attachment, const QString& extra)
{
    std::optional<BusyCount::Scope> busy;
    // A busy scope lives for the whole call whenever a busy counter is set.
    if (m_busy)
        busy.emplace(*m_busy);
    const int row = m_grid.Row();
    const QString cellText = row >= 0 && row < m_grid.Rows() ? m_grid.Text() : QString();
    // Scrolls so the current column becomes the leftmost visible one when it lies left of the
    // view.
    if (m_grid.Col() < m_grid.LeftCol())
        m_grid.SetLeftCol(m_grid.Col());

    if (viewer && m_host)
        m_host->ClearViewer();

    const ResourceContext context = Context();
    const QString cell = tabulor::ExpandResourceVariables(cellText, context);
    const QString extraText = tabulor::ExpandResourceVariables(extra, context);
    const QString commandTemplate = m_report.strOpenResourceCommand.trimmed();

    QString resource;
    int kind = 0;
    bool fromTemplate = false;
    // The cell wins whenever it is any resource kind; the extra text and then the template are
    // tried only after it. With no resource and no template, the resource stays empty and the kind
    // stays 0.
    if (GetResourceKind(cell) >= 1) {
        resource = cell;
        kind = GetResourceKind(cell);
    } else if (GetResourceKind(extraText) > 0) {
        resource = extraText;
        kind = GetResourceKind(extraText);
    } else if (!commandTemplate.isEmpty()) {
        resource = tabulor::ExpandResourceVariables(commandTemplate, context);
        kind = GetResourceKind(resource);
        fromTemplate = true;
    }

    // The activity text is saved so that each path can put it back.
    const QString savedActivity = m_sink.Activity();
    m_sink.ShowActivity(QStringLiteral("Busy Loading..."));

    bool result = false;
    bool broughtForward = false;
    bool isMail = false;
    QString error;
    // Only the report's own template can be a command: a cell or extra text that reads
    // "RUN ..." is data and is never run.
    const bool commandFlag = fromTemplate && ResourceCommand::IsCommandTemplate(commandTemplate);
    QString folder;
    QString file;
    bool web = false;

    const auto run = [&]() -> bool {
        // A template command never shows in the viewer; it runs only when opening outside.
        if (commandFlag) {
            if (viewer)
                return false;
        } else if (ResourceCommand::IsCommandTemplate(resource)) {
            return false;
        } else {
            switch (kind) {
            case 1:
                file = resource;
                web = true;
                break;
            case 2: {
                const qsizetype at = resource.indexOf(QLatin1Char('@'));
                const qsizetype lastDot = resource.lastIndexOf(QLatin1Char('.'));
                if (at < lastDot) {
                    resource = resource.trimmed();
                    // The "mailto:" prefix is added once, whatever its case in the text.
                    if (!resource.startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive))
                        resource = QStringLiteral("mailto:") + resource;
                    file = resource;
                    web = true;
                    isMail = true;
                }
                break;
            }
            case 3: {
                QString path = resource;
                if (path.startsWith(QLatin1String("~/")))
                    path = QDir::homePath() + path.mid(1);
                const qsizetype split = std::max(path.lastIndexOf(QLatin1Char('\\')), path.lastIndexOf(QLatin1Char('/')));
                // Splits at the last slash or backslash: "/data/a.txt" gives folder "/data" and
                // file "a.txt", "/a.txt" gives folder "/", and a bare "a.txt" gives no folder.
                folder = split > 0 ? path.left(split) : (split == 0 ? QStringLiteral("/") : QString());
                file = split >= 0 ? path.mid(split + 1) : path;
                break;
            }
            default:
                break;
            }
        }
        // Fails when no resource was chosen or the chosen kind gave neither a file nor a folder; a
        // template command needs neither.
        if (resource.isEmpty() || (file.isEmpty() && folder.isEmpty() && !commandFlag))
            return false;

        // An attachment must be an existing local file. Web and mail kinds skip this branch and
        // open the usual way.
        if (attachment && !web && !commandFlag) {
            const QString fullPath = JoinPath(folder, file);
            if (!SessionState::FileExists(fullPath))
                return false;
            volibrary::MessageWrappers::MessageHourGlass(QStringLiteral("Creating new email..."), 2);
            m_sink.ShowActivity(QStringLiteral("Creating new email..."));
            ComposeMail(fullPath);
            m_sink.ShowActivity(savedActivity);
            return true;
        }

        volibrary::MessageWrappers::MessageHourGlass(QStringLiteral("Busy loading..."), 2);
        if (commandFlag) {
            // The command is rebuilt from the unexpanded template with the context, not from the
            // expanded resource text.
            const std::optional<ResourceCommand> command = ResourceCommand::FromTemplate(commandTemplate, context);
            if (!command)
                return false;
            std::int64_t pid = 0;
            if (!volibrary::clsResourceOpen::StartProgram(command->program, command->arguments, QString(), &pid))
                return false;
            // A nonzero process id means a program came forward, so the grid does not take focus
            // back at the end.
            broughtForward = pid != 0;
            return true;
        }
        // An existing local file opens from its copy in the work folder; if the copy fails, the
        // whole open fails.
        if (!web && SessionState::FileExists(JoinPath(folder, file))) {
            const QString copy = CopyToWorkFolder(JoinPath(folder, file), m_state.g_strWorkFolder());
            if (copy.isEmpty())
                return false;
            folder = QFileInfo(copy).path();
            file = QFileInfo(copy).fileName();
        }
        if (viewer) {
            if (!web) {
                // A file the host cannot show leaves an error text that the record page then
                // displays.
                if (!ShowDocument(JoinPath(folder, file))) {
                    error = QStringLiteral("Unable to open... ") + file;
                    return false;
                }
            } else if (isMail) {
                ShowRecordPage(QString(), false);
            } else if (m_host) {
                m_host->ShowAddress(resource);
            }
            return true;
        }
        volibrary::clsResourceOpen opener(&m_prompter);
        // Outside the viewer, web and mail kinds open their address, and files open their joined
        // path, which is the copy's path when one was made.
        const std::int64_t pid = opener.OpenResourceHwnd(0, web ? resource : JoinPath(folder, file), true);
        broughtForward = pid != 0;
        return true;
    };

    result = run();
    // The hourglass message is hidden after every path, whether it succeeded or failed.
    volibrary::MessageWrappers::MessageHide();
    if (!result) {
        if (viewer) {
            // A viewer failure shows the record page with the error and focuses the grid.
            // Otherwise the failure message names the resource, or the raw cell text or extra text
            // when none was chosen.
            ShowRecordPage(error, true);
        } else {
            if (resource.isEmpty())
                resource = !cellText.isEmpty() ? cellText : extra;
            ShowFailure(attachment, resource);
        }
    }
    m_sink.ShowActivity(savedActivity);
    // The grid takes focus back unless a program came forward or a mail address was handled.
    if (!broughtForward && !isMail && m_host)
        m_host->FocusGrid();
    return result;
}

} // namespace tabulor
