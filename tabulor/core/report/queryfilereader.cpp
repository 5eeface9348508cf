/*
 * Loads a report from a query file into the report definition, grid settings and report
 * parameters. QueryFileLoad first settles on a path, asking through the prompter when the argument
 * names no existing file. It then resets the report and reads the file within a size limit. For
 * .tqf files it walks the lines: header keys go through ApplyReportKey, [SQL-QUERY] collects the
 * SQL, and each [PARAMETER section becomes one report parameter. The busy count, when given, is
 * held for the whole load.
 */
#include "core/report/queryfilereader.h"

#include "core/report/busycount.h"
#include "core/report/gridsettings.h"
#include "core/report/leadingint.h"
#include "core/report/programinfo.h"
#include "core/report/reportdefinition.h"
#include "core/filters/reportparameters.h"
#include "core/report/sessionstate.h"
#include "core/report/textfileencoding.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <cmath>
#include <span>
#include <volibrary/data/datasource.h>
#include <volibrary/system/prompter.h>
#include <volibrary/system/regularfile.h>

namespace tabulor {

namespace {

// A key must end within this many characters of its line start. "REPORTTITLE=" (12 characters) may
// follow up to 13 blanks, but "GRAPHDOUBLECLICKACTION=" (23) may follow only 2.
constexpr qsizetype kHeadLength = 25;
// Parameter keys get a shorter head: "PARAMLOOKUPSQL=" (15 characters) may follow at most 5
// blanks.
constexpr qsizetype kParameterHeadLength = 20;
// Plain SQL lines are each ended with this.
const QString kCrLf = QStringLiteral("\r\n");

// Keys stand at the start of their line (leading blanks allowed) and must end within the line's
// head. Returns the value (the rest of the line, trimmed) when the line carries the key.
std::optional<QString> KeyValue(const QString& line, QLatin1String key, qsizetype headLength)
{
    qsizetype start = 0;
    // Any whitespace counts as a leading blank here, not only spaces.
    while (start < line.size() && line.at(start).isSpace())
        ++start;
    if (start + key.size() > headLength)
        return std::nullopt;
    // The comparison ignores case, so "reporttitle=" matches.
    if (QStringView(line).mid(start, key.size()).compare(key, Qt::CaseInsensitive) != 0)
        return std::nullopt;
    return line.mid(start + key.size()).trimmed();
}

bool IsBlank(const QString& line)
{
    return line.trimmed().isEmpty();
}

bool UpperIsTrueOrYes(const QString& value)
{
    // Anything but TRUE or YES, in any case, reads false; unlike AUTODATASORT, "1" reads false
    // here.
    const QString v = value.toUpper();
    return v == QLatin1String("TRUE") || v == QLatin1String("YES");
}

// Column lists "3|x|5": a non-numeric entry counts as -1; entries beyond the list keep their value.
void ReadColumnList(const QString& value, std::span<int> columns)
{
    const QStringList entries = value.split(QLatin1Char('|'));
    const QLocale c = QLocale::c();
    for (qsizetype i = 0; i < entries.size() && i < static_cast<qsizetype>(columns.size()); ++i) {
        bool ok = false;
        // Each entry is parsed in the C locale, floored, and accepted only when finite and below
        // 1e9 in size. For example, "3|x|5.7" gives 3, -1 and 5.
        const double number = c.toDouble(entries.at(i).trimmed(), &ok);
        columns[static_cast<size_t>(i)] = ok && std::isfinite(number) && std::abs(number) < 1e9
                                              ? static_cast<int>(std::floor(number))
                                              : -1;
    }
}

long DataTypeFromText(const QString& value)
{
    // Only a text starting with a positive number is taken as that number. "0" or "-3" falls
    // through to the word tests and ends as 8.
    if (volibrary::LeadingNumber(value) > 0)
        return detail::LeadingInt(value);
    // Only the first four letters matter, case ignored: "Checkbox" and "BOOLEAN" give 11,
    // "Decimal" gives 14, and an unknown word gives 8.
    const QString word = value.left(4).toUpper();
    if (word == QLatin1String("BOOL") || word == QLatin1String("CHEC") ||
        word == QLatin1String("TICK"))
        return 11;
    if (word == QLatin1String("DATE"))
        return 7;
    if (word == QLatin1String("CURR") || word == QLatin1String("DECI") ||
        word == QLatin1String("NUMB"))
        return 14;
    return 8;
}

} // namespace

QString QueryFileReader::OpenDialogTitle()
{
    return QStringLiteral("TABULOR: Open query file");
}

QString QueryFileReader::OpenDialogFilter()
{
    // Descriptions and patterns alternate, separated by '|'.
    return QStringLiteral(
        "Tabulor query file (*.tqf)|*.tqf|Xml file types (*.xml)|*.xml|All file types (*.*)|*.*");
}

QueryFileReader::QueryFileReader(c_typReportDefinition& report, c_typGridSettings& grid,
                                 ReportParameters& params, volibrary::Prompter& prompter,
                                 FileDialogMemory& dialog, BusyCount* busy)
    : m_report(report), m_grid(grid), m_params(params), m_prompter(prompter), m_dialog(dialog), m_busy(busy)
{
}

std::optional<QString> QueryFileReader::ChooseFile(const QString& argument)
{
    QString path = argument.trimmed();
    // Quotes from the command line are stripped, one at each end, independently of each other.
    if (path.startsWith(QLatin1Char('"')))
        path.remove(0, 1);
    if (path.endsWith(QLatin1Char('"')))
        path.chop(1);

    // An argument that names an existing file is used as is, without a dialog.
    if (!SessionState::FileExists(path)) {
        volibrary::FileRequest request;
        request.mode = volibrary::FileRequest::Mode::Open;
        request.title = OpenDialogTitle();
        request.filter = OpenDialogFilter();
        request.filterIndex = 1;
        request.overwritePrompt = false;
        // A folder argument opens the dialog in that folder. Otherwise the dialog starts in
        // SessionState's query folder, after EnsureQueryFolder.
        if (SessionState::FolderExists(path)) {
            request.folder = path;
        } else {
            SessionState::EnsureQueryFolder();
            request.folder = SessionState::QueryFolder();
        }
        // The file name remembered from the last use is offered again.
        request.fileName = m_dialog.fileName;
        const std::optional<QString> chosen = m_prompter.File(request);
        if (!chosen)
            return std::nullopt;
        path = chosen->trimmed();
        // A chosen path that does not exist counts the same as a cancel.
        if (!SessionState::FileExists(path))
            return std::nullopt;
    }
    return path;
}

std::optional<LoadedReport> QueryFileReader::QueryFileLoad(const QString& argument)
{
    // Nothing is reset before a file was chosen: a cancelled dialog leaves the report as it was.
    const std::optional<QString> chosen = ChooseFile(argument);
    if (!chosen)
        return std::nullopt;
    const QString path = *chosen;
    // Set to 1 before the file is read, so a file without these keys gets 1 rather than the
    // previous report's value.
    m_grid.intGraphDoubleClickAction = 1;
    m_grid.intGridDoubleClickAction = 1;
    m_status = QStringLiteral("Loading query file...");
    // The optional scope keeps the busy mark until the function returns on any path, the error
    // return included.
    std::optional<BusyCount::Scope> busy;
    if (m_busy)
        busy.emplace(*m_busy);
    m_grid.ResetCumulativeColumns();
    m_grid.ResetGraphColumns();
    // Kept absolute so a database path relative to the report resolves from any working folder.
    m_dialog = SplitDialogPath(QFileInfo(path).absoluteFilePath());
    // Set before ResetReport, which leaves the query folder alone.
    m_report.SetQueryFolder(m_dialog.folder);
    // From here on the previous report is gone, even if reading the file fails below.
    ResetReport();

    LoadedReport loaded;
    loaded.path = path;
    // Only a regular file, and a report of a sane size: a FIFO would block the load and a device
    // or a huge file would take all memory. An XML source is only checked here; its rows are
    // read as they stream when the report runs.
    const QString extension = path.right(4).toLower();
    // Parsed from the path only to tell an XML or web source apart; it is parsed again from the
    // SQL text further down.
    loaded.source = volibrary::data::DataSource::ParseQuery(path);
    const bool xmlSource = loaded.source.IsXmlOrWeb();
    volibrary::RegularFile::Result read;
    if (xmlSource) {
        QFile file;
        // Only opening is checked; the handle closes when file leaves scope, and the rows are read
        // later.
        read.status = volibrary::RegularFile::Open(file, path, &read.error);
    } else {
        // Any other file is read whole, within RegularFile's report limit.
        read = volibrary::RegularFile::Read(path, volibrary::RegularFile::kReportLimit);
    }
    // On failure, an error report goes to the prompter and nothing is returned, leaving the report
    // in its reset state.
    if (read.status != volibrary::RegularFile::Status::Ok) {
        m_status = QStringLiteral("An error occured while loading query definition file:  [") +
                   m_dialog.fileName + QLatin1Char(']');
        volibrary::AppErrorReport report;
        report.number = 75; // path/file access error
        report.message = read.error;
        report.applicationName = ProgramTitle();
        report.procedureName = QStringLiteral("frmReport.QueryFileLoad");
        m_prompter.AppError(report);
        return std::nullopt;
    }

    if (xmlSource) {
        // For XML, the path serves as both query text and title.
        loaded.format = LoadedReport::Format::XmlRowset;
        loaded.sqlText = path;
        m_report.SetReportTitle(path);
        m_report.SetOriginalTitle(path);
        return loaded;
    }

    // The bytes are decoded by DecodeTextFile and split into lines before either format is read.
    const QStringList lines = SplitTextLines(DecodeTextFile(read.contents));
    QString dataSource;
    // The extension is compared in lower case, so ".TQF" counts as a query file. Any other non-XML
    // file is taken as plain SQL, with each line kept and ended with CR LF.
    if (extension == QLatin1String(".tqf")) {
        loaded.format = LoadedReport::Format::QueryFile;
        ReadQueryFile(lines, loaded.sqlText, dataSource);
    } else {
        loaded.format = LoadedReport::Format::PlainSql;
        for (const QString& line : lines)
            loaded.sqlText += line + kCrLf;
    }

    // Only a one-line address is parsed as a source; SQL is not a connection string.
    loaded.source = volibrary::data::DataSource::ParseQuery(loaded.sqlText);
    if (loaded.source.IsWeb()) {
        // Trimmed so the address drops the CR LF added by the line join.
        loaded.sqlText = loaded.sqlText.trimmed();
        // The title is shown and saved: an address appears without "user:password@".
        const QString title = loaded.source.DisplayText();
        m_report.SetReportTitle(title);
        m_report.SetOriginalTitle(title);
    } else {
        // Otherwise the DATASOURCENAME= value becomes the report's data source; it is empty for
        // plain SQL or when the file has no such key.
        m_report.SetDataSourceName(dataSource);
    }
    return loaded;
}

void QueryFileReader::ResetReport()
{
    // Clears what a file may set, so keys absent from the new file do not carry over; grid colours
    // and the query folder are kept.
    m_params.ClearReportParameters();
    m_grid.blnGridLoaded = false;
    m_grid.blnSubTotalsActive = false;
    m_grid.strColumnFormats.clear();
    m_grid.strColumnWidths.clear();
    m_grid.strColumnDuplicates.clear();
    m_grid.SetFixedColumns(0);
    for (QString& key : m_grid.strDataSortingColumns)
        key.clear();

    m_report.blnUseDataCache = false;
    m_report.blnQueryFileFormat = false;
    m_report.blnSaveQueryLocal = false;
    // Not carried over either: a report must not inherit the right to show its SQL.
    m_report.blnViewSqlQuery = false;
    m_report.SetConnectTimeOut(0);
    m_report.SetQueryTimeOut(0);
    m_report.SetSqlQuery(QString());
    m_report.SetReportTitle(QString());
    m_report.SetOriginalTitle(QString());
    m_report.strOpenResourceCommand.clear();
    m_report.strDDEProgram.clear();
    m_report.strDDEServer.clear();
    m_report.strDDETopic.clear();
    m_report.strDDEItem.clear();
    m_report.strDDECommand.clear();
    m_report.strDDEColName.clear();
    m_report.blnAutoDataSort = false;
    m_report.SetExportFilePath(QString());
    m_report.SetExportFileName(QString());
}

bool QueryFileReader::ApplyReportKey(const QString& key, const QString& value, QString& dataSource)
{
    // key is compared exactly, so it must be a keys table entry (upper case, with '='), not the
    // text of the line. An unknown key returns false.
    if (key == QLatin1String("REPORTTITLE=")) {
        m_report.SetReportTitle(value);
        // The title read also becomes the original title.
        m_report.SetOriginalTitle(value);
    } else if (key == QLatin1String("USEDATACACHE=")) {
        m_report.blnUseDataCache = UpperIsTrueOrYes(value);
    } else if (key == QLatin1String("VIEWSQLQUERY=")) {
        m_report.blnViewSqlQuery = UpperIsTrueOrYes(value);
    } else if (key == QLatin1String("SAVEQUERYLOCAL=")) {
        m_report.blnSaveQueryLocal = UpperIsTrueOrYes(value);
    } else if (key == QLatin1String("AUTODATASORT=")) {
        // Unlike the other switches, this one also accepts "1".
        const QString v = value.toLower();
        m_report.blnAutoDataSort =
            v == QLatin1String("yes") || v == QLatin1String("true") || v == QLatin1String("1");
    } else if (key == QLatin1String("DATASORTINGCOLUMNS=")) {
        const QStringList entries = value.split(QLatin1Char('|'));
        for (qsizetype i = 0; i < entries.size() && i < c_typGridSettings::SortKeyCount; ++i) {
            QString entry = entries.at(i).trimmed();
            // An entry without a direction gets '+': "Name" becomes "Name+", and "Date-" stays.
            // Entries past the third are ignored, and slots the list does not reach keep their
            // cleared value.
            if (!entry.isEmpty() && !entry.endsWith(QLatin1Char('+')) &&
                !entry.endsWith(QLatin1Char('-')))
                entry += QLatin1Char('+');
            m_grid.strDataSortingColumns[static_cast<size_t>(i)] = entry;
        }
    } else if (key == QLatin1String("EXPORTFILEPATH=")) {
        m_report.SetExportFilePath(value);
    } else if (key == QLatin1String("EXPORTFILENAME=")) {
        m_report.SetExportFileName(value);
    } else if (key == QLatin1String("TOTALGROUPINGCOLUMNS=")) {
        ReadColumnList(value, m_grid.intTotalGroupingColumns);
    } else if (key == QLatin1String("TOTALVALUECOLUMNS=")) {
        ReadColumnList(value, m_grid.intTotalValueColumns);
    } else if (key == QLatin1String("COLUMNFIXED=")) {
        // LeadingInt reads "3 columns" as 3, and SetFixedColumns clamps the result to 0..5.
        m_grid.SetFixedColumns(detail::LeadingInt(value));
    } else if (key == QLatin1String("OPENRESOURCECOMMAND=")) {
        m_report.strOpenResourceCommand = value;
    } else if (key == QLatin1String("GRIDDOUBLECLICKACTION=")) {
        const int action = detail::LeadingInt(value);
        // Only 1 and 3 are kept; every other value, 0 included, becomes 2.
        m_grid.intGridDoubleClickAction = (action == 1 || action == 3) ? action : 2;
    } else if (key == QLatin1String("GRAPHDOUBLECLICKACTION=")) {
        // 2 is kept; anything else becomes 1.
        m_grid.intGraphDoubleClickAction = detail::LeadingInt(value) == 2 ? 2 : 1;
    } else if (key == QLatin1String("GRAPHITEMSPERPAGE=")) {
        m_grid.SetGraphItemsPerPage(detail::LeadingInt(value));
    } else if (key == QLatin1String("GRAPHLABELCOLUMNS=")) {
        ReadColumnList(value, m_grid.intGraphLabelColumns);
    } else if (key == QLatin1String("GRAPHVALUECOLUMNS=")) {
        ReadColumnList(value, m_grid.intGraphValueColumns);
    } else if (key == QLatin1String("COLUMNFORMATS=")) {
        m_grid.strColumnFormats = value;
    } else if (key == QLatin1String("COLUMNWIDTHS=")) {
        m_grid.strColumnWidths = value;
    } else if (key == QLatin1String("COLUMNDUPLICATES=")) {
        m_grid.strColumnDuplicates = value;
    } else if (key == QLatin1String("DATASOURCENAME=")) {
        // Only stored in the caller's variable; QueryFileLoad applies it once the SQL is known.
        dataSource = value;
    } else if (key == QLatin1String("CONNECTTIMEOUT=")) {
        m_report.SetConnectTimeOut(detail::LeadingInt(value));
    } else if (key == QLatin1String("QUERYTIMEOUT=")) {
        m_report.SetQueryTimeOut(detail::LeadingInt(value));
    } else if (key == QLatin1String("DDEPROGRAM=")) {
        m_report.strDDEProgram = value;
    } else if (key == QLatin1String("DDESERVER=")) {
        m_report.strDDEServer = value;
    } else if (key == QLatin1String("DDETOPIC=")) {
        m_report.strDDETopic = value;
    } else if (key == QLatin1String("DDEITEM=")) {
        m_report.strDDEItem = value;
    } else if (key == QLatin1String("DDECOLNAME=")) {
        m_report.strDDEColName = value;
    } else if (key == QLatin1String("DDECOMMAND=")) {
        m_report.strDDECommand = value;
    } else if (key == QLatin1String("DDETIMEOUT=")) {
        m_report.SetDDETimeOut(static_cast<long>(detail::LeadingInt(value)));
    } else {
        return false;
    }
    return true;
}

// Each non-blank line is tested first against the file marker, then against each key in order,
// then against the section headers. Lines matching none are skipped, and a repeated key overwrites
// the earlier value.
void QueryFileReader::ReadQueryFile(const QStringList& lines, QString& sqlText, QString& dataSource)
{
    // The keys in the order the lines are tested against them.
    static const QLatin1String keys[] = {QLatin1String("REPORTTITLE="),
                                         QLatin1String("USEDATACACHE="),
                                         QLatin1String("VIEWSQLQUERY="),
                                         QLatin1String("SAVEQUERYLOCAL="),
                                         QLatin1String("AUTODATASORT="),
                                         QLatin1String("DATASORTINGCOLUMNS="),
                                         QLatin1String("EXPORTFILEPATH="),
                                         QLatin1String("EXPORTFILENAME="),
                                         QLatin1String("TOTALGROUPINGCOLUMNS="),
                                         QLatin1String("TOTALVALUECOLUMNS="),
                                         QLatin1String("COLUMNFIXED="),
                                         QLatin1String("OPENRESOURCECOMMAND="),
                                         QLatin1String("GRIDDOUBLECLICKACTION="),
                                         QLatin1String("GRAPHDOUBLECLICKACTION="),
                                         QLatin1String("GRAPHITEMSPERPAGE="),
                                         QLatin1String("GRAPHLABELCOLUMNS="),
                                         QLatin1String("GRAPHVALUECOLUMNS="),
                                         QLatin1String("COLUMNFORMATS="),
                                         QLatin1String("COLUMNWIDTHS="),
                                         QLatin1String("COLUMNDUPLICATES="),
                                         QLatin1String("DATASOURCENAME="),
                                         QLatin1String("CONNECTTIMEOUT="),
                                         QLatin1String("QUERYTIMEOUT="),
                                         QLatin1String("DDEPROGRAM="),
                                         QLatin1String("DDESERVER="),
                                         QLatin1String("DDETOPIC="),
                                         QLatin1String("DDEITEM="),
                                         QLatin1String("DDECOLNAME="),
                                         QLatin1String("DDECOMMAND="),
                                         QLatin1String("DDETIMEOUT=")};

    qsizetype i = 0;
    while (i < lines.size()) {
        const QString& line = lines.at(i++);
        if (IsBlank(line))
            continue;
        // The marker line only sets the format flag and may stand anywhere in the file.
        if (KeyValue(line, QLatin1String("[TABULOR-QUERY-FILE]"), kHeadLength)) {
            m_report.blnQueryFileFormat = true;
            continue;
        }
        bool matched = false;
        for (const QLatin1String key : keys) {
            if (const auto value = KeyValue(line, key, kHeadLength)) {
                // The first key found at the head of the line wins, and the rest of the line is
                // its value.
                ApplyReportKey(QString(key), *value, dataSource);
                matched = true;
                break;
            }
        }
        if (matched)
            continue;
        if (KeyValue(line, QLatin1String("[SQL-QUERY]"), kHeadLength)) {
            // The SQL runs up to the first blank line; its lines are trimmed and joined.
            QStringList sqlLines;
            while (i < lines.size() && !IsBlank(lines.at(i)))
                sqlLines.append(lines.at(i++).trimmed());
            // The section's lines are consumed here, so they are never tested as keys. For
            // example, "SELECT a" and "FROM t" give "SELECT a \r\nFROM t". A later [SQL-QUERY]
            // section replaces this text.
            sqlText = sqlLines.join(QStringLiteral(" \r\n"));
        } else if (KeyValue(line, QLatin1String("[PARAMETER"), kHeadLength)) {
            // "[PARAMETER" matches as a prefix, so any header starting with it opens a section.
            // Scanning resumes at the blank line that ends it.
            i = ReadParameterSection(lines, i);
        }
    }
}

// Reads key lines up to the first blank line or the end, registers one parameter from them, and
// returns the index of that blank line so the caller resumes there.
qsizetype QueryFileReader::ReadParameterSection(const QStringList& lines, qsizetype next)
{
    // Remembers which key came last, so unmatched lines can continue a multi-line SQLCONDITION or
    // PARAMLOOKUPSQL value.
    enum class Last
    {
        None,
        Condition,
        Lookup,
        Other
    };
    static const QLatin1String keys[] = {
        QLatin1String("NAMEINSQL="),    QLatin1String("DISPLAYLABEL="),
        QLatin1String("DATATYPE="),     QLatin1String("SQLCONDITION="),
        QLatin1String("SQLOPERATOR="),  QLatin1String("DEFAULTVALUE="),
        QLatin1String("VALUEFORMAT="),  QLatin1String("PARAMLOOKUPSQL="),
        QLatin1String("PARAMCRITICAL=")};

    QString name, label, condition, sqlOperator, valueFormat, lookup;
    // Empty when no DEFAULTVALUE line appears; a present but empty value is still passed on as an
    // empty text.
    std::optional<QVariant> defaultValue;
    // Stays 0 when the section has no DATATYPE line.
    long dataType = 0;
    Last last = Last::None;
    // Continuation lines are trimmed and joined with " \r\n", the same separator used between SQL
    // lines.
    auto continueValue = [](QString& stored, const QString& line) {
        if (!stored.isEmpty())
            stored += QStringLiteral(" \r\n");
        stored += line.trimmed();
    };

    while (next < lines.size() && !IsBlank(lines.at(next))) {
        const QString& line = lines.at(next++);
        int which = -1;
        QString value;
        // The index found here selects the case below, so the table order and the switch cases
        // must stay aligned.
        for (int k = 0; k < static_cast<int>(std::size(keys)); ++k) {
            if (const auto v = KeyValue(line, keys[k], kParameterHeadLength)) {
                which = k;
                value = *v;
                break;
            }
        }
        switch (which) {
        case 0:
            name = value;
            last = Last::Other;
            break;
        case 1:
            label = value;
            last = Last::Other;
            break;
        case 2:
            dataType = DataTypeFromText(value);
            last = Last::Other;
            break;
        case 3:
            condition = value;
            last = Last::Condition;
            break;
        case 4:
            // The operator is stored upper-cased.
            sqlOperator = value.toUpper();
            last = Last::Other;
            break;
        case 5:
            defaultValue = QVariant(value);
            last = Last::Other;
            break;
        case 6:
            valueFormat = value;
            last = Last::Other;
            break;
        case 7:
            lookup = value;
            last = Last::Lookup;
            break;
        case 8:
            // Read, but whether a filter is required follows from the query itself.
            last = Last::Other;
            break;
        default:
            // An unmatched line is dropped when it follows any other key or comes before any key.
            if (last == Last::Condition)
                continueValue(condition, line);
            else if (last == Last::Lookup)
                continueValue(lookup, line);
            break;
        }
    }
    // One parameter is added per section, even when no key line matched, in which case its texts
    // are empty.
    m_params.AddReportParameter(m_prompter, name, label, dataType, condition, sqlOperator,
                                defaultValue, valueFormat, lookup);
    return next;
}

} // namespace tabulor
