// tabulor-cli run: loads a report, sets its filters from the command line, runs it headless and
// writes the grid. It never asks: where the window would ask, it stops with the message.
#include "cli/clicommands.h"
#include "cli/clioutput.h"
#include "cli/cliprompter.h"
#include "cli/gridtextwriter.h"
#include "cli/reportrun.h"

#include "core/run/activitysink.h"
#include "export/databasefilewriter.h"
#include "export/exportnames.h"
#include "export/reportexporter.h"
#include "export/xlsxfilewriter.h"
#include "core/filters/filtervalue.h"
#include "core/run/queryexecutor.h"
#include "core/run/reportconnection.h"
#include "core/run/reportsession.h"
#include "core/report/sessionstate.h"
#include "gridtools/gridtoolscontext.h"
#include "gridtools/gridtoolsrequest.h"
#include "gridtools/groupfunctions.h"

#include <volibrary/text/dateentry.h>

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTemporaryDir>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <optional>

#include <signal.h>

namespace tabulor::cli {

namespace {

constexpr int ExitRefused = 3;
constexpr int ExitConnection = 4;
constexpr int ExitQuery = 5;
constexpr int ExitMissingValues = 6;

struct RunOptions
{
    QString report;
    QList<QPair<QString, QString>> params;
    QString connect;
    QString format = QStringLiteral("tsv");
    QString out;
    bool header = false;
    bool append = false; // sqlite: add the rows to an existing table
};

// Ctrl+C and SIGTERM stop a run cleanly: the fetch is cancelled at its next block (or its stuck
// driver call interrupted), nothing more is written, and the run ends with a message and a
// non-zero exit, so partial output never passes for a complete one. The handler only stores
// atomics, which is all a signal handler may do.
std::atomic<QueryExecutor*> g_runningExecutor{nullptr};
volatile std::sig_atomic_t g_stopSignal = 0;

extern "C" void OnStopSignal(int number)
{
    g_stopSignal = number;
    if (QueryExecutor* executor = g_runningExecutor.load())
        executor->Cancel();
}

class StopSignals
{
public:
    explicit StopSignals(QueryExecutor& executor)
    {
        g_stopSignal = 0;
        g_runningExecutor = &executor;
        struct sigaction action = {};
        action.sa_handler = OnStopSignal;
        sigemptyset(&action.sa_mask);
        sigaction(SIGINT, &action, &m_oldInt);
        sigaction(SIGTERM, &action, &m_oldTerm);
    }
    ~StopSignals()
    {
        sigaction(SIGINT, &m_oldInt, nullptr);
        sigaction(SIGTERM, &m_oldTerm, nullptr);
        g_runningExecutor = nullptr;
    }
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    static bool Stopped() { return g_stopSignal != 0; }
    // The shell's convention: 128 + the signal number.
    static int ExitCode() { return 128 + int(g_stopSignal); }

private:
    struct sigaction m_oldInt = {};
    struct sigaction m_oldTerm = {};
};

// A session without a window: nothing to show, no events to process.
class QuietSink : public ActivitySink
{
public:
    // A notice about the connection is written once, however often the run reconnects.
    void SetConnectionNotice(const QString& text) override
    {
        if (text.isEmpty() || m_noticed.contains(text))
            return;
        m_noticed << text;
        PrintWarning(text);
    }

private:
    QStringList m_noticed;
};

// Messages go to stderr as errors (each is why the run stops); dialogs are cancelled.
class RunPrompter : public CliPrompter
{
public:
    volibrary::MessageResult Message(const volibrary::MessageRequest& request) override
    {
        PrintError(request.text);
        // The answer a window would get from its default button.
        const bool first = request.defaultButton == 0;
        switch (request.buttons) {
        case volibrary::MessageButtons::YesNo:
        case volibrary::MessageButtons::YesNoCancel:
            return first ? volibrary::MessageResult::Yes : volibrary::MessageResult::No;
        case volibrary::MessageButtons::OkCancel:
        case volibrary::MessageButtons::RetryCancel:
            return first ? volibrary::MessageResult::Ok : volibrary::MessageResult::Cancel;
        default:
            return volibrary::MessageResult::Ok;
        }
    }
};

std::optional<RunOptions> ParseArguments(const QStringList& args)
{
    RunOptions options;
    for (int i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        auto value = [&](QString& into) {
            if (i + 1 >= args.size()) {
                PrintError(QStringLiteral("%1 needs a value").arg(arg));
                return false;
            }
            into = args[++i];
            return true;
        };
        if (arg == u"--param") {
            QString pair;
            if (!value(pair))
                return std::nullopt;
            const qsizetype eq = pair.indexOf(u'=');
            if (eq <= 0) {
                PrintError(QStringLiteral("--param wants NAME=VALUE, not '%1'").arg(pair));
                return std::nullopt;
            }
            options.params.append({pair.left(eq).trimmed(), pair.mid(eq + 1)});
        } else if (arg == u"--connect") {
            if (!value(options.connect))
                return std::nullopt;
        } else if (arg == u"--format") {
            if (!value(options.format))
                return std::nullopt;
        } else if (arg == u"--out") {
            if (!value(options.out))
                return std::nullopt;
        } else if (arg == u"--header") {
            options.header = true;
        } else if (arg == u"--append") {
            options.append = true;
        } else if (arg.startsWith(u"--")) {
            PrintError(QStringLiteral("unknown option '%1'").arg(arg));
            return std::nullopt;
        } else if (options.report.isEmpty()) {
            options.report = arg;
        } else {
            PrintError(QStringLiteral("one report only: '%1' is too many").arg(arg));
            return std::nullopt;
        }
    }
    if (options.report.isEmpty()) {
        PrintError(QStringLiteral("usage: tabulor-cli run REPORT [--param NAME=VALUE]... "
                                  "[--connect CONNSTR] [--format FORMAT] [--out PATH] [--header] [--append]"));
        return std::nullopt;
    }
    options.format = options.format.toLower();
    if (options.format != u"tsv" && !ReportExporter::FormatNamed(options.format)) {
        PrintError(QStringLiteral("unknown format '%1' (tsv, csv, html, xml, xml-standard, sqlite, "
                                  "xlsx or json)")
                       .arg(options.format));
        return std::nullopt;
    }
    const auto format = ReportExporter::FormatNamed(options.format);
    if (options.out.isEmpty() && format
        && (*format == ExportFormat::StandardXml || *format == ExportFormat::DatabaseFile
            || *format == ExportFormat::Xlsx)) {
        PrintError(QStringLiteral("--format %1 writes a file: give it with --out PATH").arg(options.format));
        return std::nullopt;
    }
    return options;
}

// The filter a --param names: by its placeholder, else by its label in any letter case.
int FindFilter(ReportParameters& params, const QString& name)
{
    for (int key = 1; key <= params.Count(); ++key) {
        if (params.Item(key).NameInSQL() == name)
            return key;
    }
    for (int key = 1; key <= params.Count(); ++key) {
        if (params.Item(key).DisplayLabel().compare(name, Qt::CaseInsensitive) == 0)
            return key;
    }
    return 0;
}

bool SetFilter(FilterValue& value, const QString& name, const QString& text, const QLocale& locale)
{
    switch (value.GetKind()) {
    case FilterValue::Kind::Text:
        value.SetText(text);
        return true;
    case FilterValue::Kind::Date: {
        // Read as the window reads a date typed or picked for the filter.
        const volibrary::DateEntry entry = volibrary::ReadDateEntry(text, locale);
        if (entry.kind == volibrary::DateEntry::Kind::NotADate) {
            PrintError(QStringLiteral("filter '%1' wants a date, not '%2'").arg(name, text));
            return false;
        }
        value.SetDate(entry.kind == volibrary::DateEntry::Kind::Date ? std::optional<QDate>(entry.date)
                                                                      : std::nullopt);
        return true;
    }
    case FilterValue::Kind::Check: {
        const QString t = text.trimmed().toLower();
        value.SetCheckValue(t == u"true" || t == u"yes" || t == u"1" || t == u"-1" ? 1 : 0);
        return true;
    }
    }
    return false;
}

int ExitFor(ReportSession::PrepareResult result, ReportSession& session)
{
    switch (result) {
    case ReportSession::PrepareResult::Refused:
    case ReportSession::PrepareResult::SyntaxError:
        return ExitRefused;
    case ReportSession::PrepareResult::MissingValues:
        return ExitMissingValues;
    case ReportSession::PrepareResult::Prepared:
        PrintError(QStringLiteral("the query was prepared but not run"));
        return ExitFailed;
    case ReportSession::PrepareResult::Executed:
        break;
    }
    if (session.Executor().LastError() != 0) {
        PrintError(session.Executor().LastErrorMessage());
        return ExitQuery;
    }
    return ExitOk;
}

// The grid tools change the record count through the session, as the window does.
class SessionToolsHost : public GridToolsHost
{
public:
    explicit SessionToolsHost(ReportSession& session) : m_session(session) {}
    void SetRecordCount(c_typReportDefinition&, long count) override { m_session.SetRecordCount(count); }

private:
    ReportSession& m_session;
};

// Writes the grid with the export writers: into --out, or through a temporary file to standard
// output. A database file's table is named after the report, as the export dialog names it.
int RunExport(ReportSession& session, RunPrompter& prompter, ExportFormat format,
              const RunOptions& options)
{
    ReportExporter::Request request;
    request.format = format;
    request.header = options.header;
    request.tableName = ExportNames::CleanTableName(session.Report().strQueryFileName()).trimmed();
    // The window asks before adding rows to an existing table; a command never asks, so it adds
    // them only when told to.
    if (format == ExportFormat::DatabaseFile) {
        if (!options.append && !options.out.isEmpty()
            && DatabaseFileWriter::HasTable(options.out, request.tableName)) {
            PrintError(QStringLiteral("table \"%1\" already exists in '%2'; give --append to add the rows to it")
                           .arg(request.tableName, options.out));
            return ExitUsage;
        }
        request.existingTable = options.append ? DatabaseFileWriter::Options::ExistingTable::Append
                                               : DatabaseFileWriter::Options::ExistingTable::Refuse;
    }
    QTemporaryDir temporary;
    if (options.out.isEmpty()) {
        if (!temporary.isValid()) {
            PrintError(QStringLiteral("cannot create a temporary folder: %1").arg(temporary.errorString()));
            return ExitFailed;
        }
        request.path = temporary.filePath(QStringLiteral("export") + ReportExporter::Extension(format));
    } else {
        request.path = options.out;
    }
    const ExportProgress progress = [](int, long) { return !StopSignals::Stopped(); };
    const ExportResult result = ReportExporter(session).Export(request, &prompter, progress);
    if (StopSignals::Stopped()) {
        PrintError(QStringLiteral("stopped by signal %1; nothing was written").arg(int(g_stopSignal)));
        return StopSignals::ExitCode();
    }
    if (result.cancelled) {
        PrintError(QStringLiteral("export cancelled; nothing was written"));
        return ExitFailed;
    }
    if (!result.complete) {
        PrintError(QStringLiteral("cannot write '%1': %2").arg(request.path, result.error));
        return ExitFailed;
    }
    if (result.cutCells > 0)
        PrintWarning(XlsxFileWriter::CutCellsText(result.cutCells));
    if (options.out.isEmpty()) {
        QFile file(request.path);
        if (!file.open(QIODevice::ReadOnly)) {
            PrintError(QStringLiteral("cannot read back '%1'").arg(request.path));
            return ExitFailed;
        }
        while (!file.atEnd()) {
            const QByteArray block = file.read(1 << 20);
            if (std::fwrite(block.constData(), 1, std::size_t(block.size()), stdout) != std::size_t(block.size())) {
                PrintError(QStringLiteral("cannot write to standard output"));
                return ExitFailed;
            }
        }
        if (std::fflush(stdout) != 0)
            return ExitFailed;
    }
    return ExitOk;
}

} // namespace

int RunRun(const QStringList& args) { return RunReport(args, {}); }

int RunReport(const QStringList& args, const ReportOutput& output)
{
    // Sorts and report functions (--sort, --subtotals, ...) run on the loaded grid.
    GridToolsRequest tools;
    QStringList rest = args;
    QString toolsError;
    if (!tools.TakeFrom(rest, toolsError)) {
        PrintError(toolsError);
        return ExitUsage;
    }
    const std::optional<RunOptions> options = ParseArguments(rest);
    if (!options)
        return ExitUsage;
    if (!SessionState::FileExists(options->report)) {
        PrintError(QStringLiteral("cannot read report '%1': no such file, or it is empty")
                       .arg(options->report));
        return ExitUsage;
    }

    QuietSink sink;
    RunPrompter prompter;
    ReportSession session(sink, prompter);
    // A one-shot run never refreshes, so no cache file is written.
    session.SetCacheFolder(QString());
    if (!options->connect.isEmpty()) {
        // The source named on the command line is the one the rows must come from: when it
        // fails, the run fails, instead of reading the report's own source in its place.
        session.Report().SetConnectionString(options->connect);
        session.Connection().SetHostStringFinal(true);
    }
    SessionToolsHost toolsHost(session);
    GridToolsContext toolsContext{session.ResultsGridModel(), session.ColumnInfo(), session.Grid(),
                                  session.Report(), &prompter, &sink, nullptr, &toolsHost,
                                  &session.Pacer()};
    // Automatic sub-totals run after every load, as in the window.
    QObject::connect(&session.Events(), &SessionEvents::ResultLoaded, [&toolsContext](long rows) {
        if (rows > 0 && toolsContext.settings.blnSubTotalsActive)
            toolsContext.grid.SetTopRow(GroupFunctions(toolsContext).InsertGroupFunctions(3, true, false));
    });

    StopSignals stopSignals(session.Executor());
    const auto stopped = [&session] {
        if (!StopSignals::Stopped())
            return false;
        PrintError(QStringLiteral("stopped by signal %1 after %2 rows were loaded; no output was "
                                  "written, or it is incomplete")
                       .arg(int(g_stopSignal))
                       .arg(session.Report().lngRecordCount));
        return true;
    };

    const QString path = QFileInfo(options->report).absoluteFilePath();
    switch (session.LoadReport(path)) {
    case ReportSession::LoadResult::Cancelled:
    case ReportSession::LoadResult::Failed:
        PrintError(QStringLiteral("cannot read report '%1': %2").arg(options->report, prompter.LastError()));
        return ExitUsage;
    case ReportSession::LoadResult::ConnectionFailed: {
        const QString why = session.Connection().LastErrorMessage();
        PrintError(prompter.LastError() + (why.isEmpty() ? QString() : QStringLiteral(" (") + why + u')'));
        return ExitConnection;
    }
    case ReportSession::LoadResult::Loaded:
        break;
    }

    // Loading runs the report already: a stop during it must not start another run.
    if (stopped())
        return StopSignals::ExitCode();
    ReportSession::PrepareResult result = session.LastPrepareResult();
    ReportParameters& params = session.Parameters();
    if (!options->params.isEmpty() || result == ReportSession::PrepareResult::Prepared) {
        if (result == ReportSession::PrepareResult::Refused ||
            result == ReportSession::PrepareResult::SyntaxError)
            return ExitRefused;
        for (const auto& [name, text] : options->params) {
            const int key = FindFilter(params, name);
            if (key == 0) {
                PrintError(QStringLiteral("the report has no filter '%1'").arg(name));
                return ExitUsage;
            }
            if (!SetFilter(session.Value(key), name, text, session.TextCodec().Locale()))
                return ExitUsage;
        }
        result = session.Refresh();
    }

    if (stopped())
        return StopSignals::ExitCode();
    const int exitCode = ExitFor(result, session);
    if (exitCode != ExitOk)
        return exitCode;
    if (!tools.Check(toolsContext, toolsError)) {
        PrintError(toolsError);
        return ExitUsage;
    }
    tools.Apply(toolsContext);

    if (stopped())
        return StopSignals::ExitCode();

    if (const auto format = ReportExporter::FormatNamed(options->format))
        return RunExport(session, prompter, *format, *options);

    const GridTextWriter::StopRequested stop = [] { return StopSignals::Stopped(); };
    if (output) {
        const int code = output(session, stop);
        return stopped() ? StopSignals::ExitCode() : code;
    }
    if (options->out.isEmpty()) {
        const bool written = GridTextWriter::WriteTsv(session, stdout, stop);
        if (stopped())
            return StopSignals::ExitCode();
        if (!written) {
            PrintError(QStringLiteral("cannot write to standard output"));
            return ExitFailed;
        }
        return ExitOk;
    }
    QString error;
    const bool written = GridTextWriter::WriteTsvFile(session, options->out, &error, stop);
    if (stopped())
        return StopSignals::ExitCode();
    if (!written) {
        PrintError(QStringLiteral("cannot write '%1': %2").arg(options->out, error));
        return ExitFailed;
    }
    return ExitOk;
}

} // namespace tabulor::cli
