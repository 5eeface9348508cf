/*
 * Turns the report definition, grid settings and filters into the text of a saved report and
 * writes it to disk. QueryFileSave asks the prompter for a name and then calls WriteFile.
 * WriteFile chooses by extension between the sectioned layout from QueryFileText and the bare SQL
 * from PlainSqlText. QueryFileText takes the data source and time-outs from the connection given
 * to SetConnection, and the column lists from the columns given to SetColumns, falling back to the
 * report and grid fields when either is absent, so both setters must be called before saving to
 * affect the file. Only a successful write updates the shared dialog memory.
 */
#include "core/report/queryfilewriter.h"

#include "core/filters/clstabulorparam.h"
#include "core/report/gridsettings.h"
#include "core/report/programinfo.h"
#include "core/report/reportdefinition.h"
#include "core/filters/reportparameters.h"
#include "core/report/sessionstate.h"

#include <QRegularExpression>
#include <volibrary/system/replacementfile.h>
#include <span>
#include <volibrary/data/datasource.h>
#include <volibrary/system/prompter.h>

namespace tabulor {

namespace {

// Every line of a written file ends with this pair, the last one included.
const QString kCrLf = QStringLiteral("\r\n");

// Boolean settings are stored as the words Yes and No.
QString YesNo(bool value)
{
    return value ? QStringLiteral("Yes") : QStringLiteral("No");
}

// Column lists are written with an empty entry for a column that is not used.
QString JoinColumns(std::span<const int> columns)
{
    QStringList entries;
    // A negative index stands for an unused column, so {2, -1, 5} is written as "2||5".
    for (const int column : columns)
        entries.append(column < 0 ? QString() : QString::number(column));
    return entries.join(QLatin1Char('|'));
}

// A type other than the three named here is written as Text, and the number type is written as
// Decimal.
QString DataTypeWord(long type)
{
    switch (type) {
    case clsTabulorParam::TypeBoolean:
        return QStringLiteral("Boolean");
    case clsTabulorParam::TypeDate:
        return QStringLiteral("Date");
    case clsTabulorParam::TypeNumber:
        return QStringLiteral("Decimal");
    default:
        return QStringLiteral("Text");
    }
}

// The SQL is written as lines of the file: every line break becomes CR LF, and blank lines are
// dropped because a blank line ends the SQL when the file is read back.
QStringList SqlLines(const QString& sql)
{
    // Static, so the pattern is built once; CR LF is tried first so the pair counts as one break
    // rather than two.
    static const QRegularExpression breaks(QStringLiteral("\r\n|\r|\n"));
    QStringList lines;
    for (const QString& line : sql.split(breaks)) {
        // Lines holding only spaces are dropped too, but kept lines are not trimmed, so SQL
        // indentation survives: "SELECT a\r\n\r\n  FROM t" gives "SELECT a" and "  FROM t".
        if (!line.trimmed().isEmpty())
            lines.append(line);
    }
    return lines;
}

} // namespace

QString QueryFileWriter::SaveDialogTitle()
{
    return QStringLiteral("TABULOR: Save query file");
}

QString QueryFileWriter::SaveDialogFilter()
{
    // Description and pattern alternate, separated by '|'; the query-file pair comes first.
    return QStringLiteral(
        "Tabulor query file (*.tqf)|*.tqf|SQL query file (*.sql)|*.sql|All file type (*.*)|*.*");
}

// Only references are kept, so the report, grid, filters, prompter and dialog memory must outlive
// the writer; no connection and no columns are set at first.
QueryFileWriter::QueryFileWriter(const c_typReportDefinition& report, const c_typGridSettings& grid,
                                 const ReportParameters& params, volibrary::Prompter& prompter,
                                 FileDialogMemory& dialog)
    : m_report(report), m_grid(grid), m_params(params), m_prompter(prompter), m_dialog(dialog)
{
}

QString QueryFileWriter::DataSourceNameText() const
{
    using volibrary::data::DataSource;
    // Without a connection the report's own source text is parsed and rendered in its saved form.
    if (!m_connection)
        return DataSource::Parse(m_report.strDataSourceName()).SaveText();
    // A connection opened from the report's own source holds its SQLite path resolved beside
    // the report; the file keeps the path as the report had it, so a report folder can move.
    QString text = m_connection->extendedProperties.trimmed();
    const QString own = m_report.strDataSourceName();
    // Example: the report names "data.db", and the open connection's string holds that file's
    // resolved full path; the two match, so "data.db" is written again.
    if (!own.isEmpty() && text == m_report.ConnectionDataSource())
        text = own;
    const QString dsn = m_connection->dataSourceName.trimmed();
    // A non-empty name without '=' is a plain DSN and is written as it stands, e.g. "Sales"; a
    // name such as "Driver=...;" is treated as a connection string instead.
    if (!dsn.isEmpty() && !dsn.contains(QLatin1Char('=')))
        return dsn;
    // The connection string, or the DSN when the string is empty, goes through the same parse and
    // save rendering as the report's own source.
    return DataSource::Parse(text.isEmpty() ? dsn : text).SaveText();
}

// what: 0 formats, 1 widths, 2 duplicates.
QString QueryFileWriter::ColumnList(int what) const
{
    // Formats come from the columns whenever any exist; widths and duplicates need the grid to be
    // loaded as well.
    const bool fromColumns = !m_columns.empty() && (what == 0 || m_grid.blnGridLoaded);
    if (!fromColumns) {
        // No result to read them from: the lists still pending from the file are kept, so a
        // report saved before it ran loses none of its settings.
        if (what == 0)
            return m_grid.strColumnFormats;
        // Columns exist but the grid is not loaded, so widths and duplicates are written empty
        // rather than taken from the file's pending lists.
        if (!m_columns.empty())
            return {};
        return what == 1 ? m_grid.strColumnWidths : m_grid.strColumnDuplicates;
    }
    QString text;
    for (size_t i = 0; i < m_columns.size(); ++i) {
        const SavedColumn& column = m_columns[i];
        // Function and temporary columns are left out of all three lists.
        if (!column.included)
            continue;
        if (i > 0)
            text += QLatin1Char('|');
        if (what == 0)
            text += column.format.trimmed();
        else if (what == 1)
            text += QString::number(column.widthTwips);
        else
            text += column.showDuplicates ? QLatin1Char('Y') : QLatin1Char('N');
    }
    return text;
}

QString QueryFileWriter::QueryFileText() const
{
    // The open connection's values override the report's, so a save records the time-outs actually
    // in use.
    const int connectTimeOut =
        m_connection ? m_connection->connectTimeOut : m_report.intConnectTimeOut();
    const int queryTimeOut =
        m_connection ? m_connection->commandTimeOut : m_report.intQueryTimeOut();
    // The sections follow in a fixed order, each preceded by a blank line, with comment lines
    // starting with ';'; SQL-QUERY comes last before the parameters.
    QStringList out;
    out << QStringLiteral("[TABULOR-QUERY-FILE]")
        << QStringLiteral(
               ";Do not modify this file is you are unfamiliar with Tabulor internal settings!")
        << QString() << QStringLiteral("[DATA-CONNECTION]")
        << QStringLiteral("DataSourceName=") + DataSourceNameText()
        << QStringLiteral("ConnectTimeOut=%1 second(s)").arg(connectTimeOut)
        << QStringLiteral("QueryTimeOut=%1 second(s)").arg(queryTimeOut) << QString()
        << QStringLiteral("[REPORT-SETTINGS]")
        << QStringLiteral("ReportTitle=") + m_report.strReportTitle()
        << QStringLiteral("UseDataCache=") + YesNo(m_report.blnUseDataCache)
        << QStringLiteral("ViewSQLQuery=") + YesNo(m_report.blnViewSqlQuery)
        << QStringLiteral("SaveQueryLocal=") + YesNo(m_report.blnSaveQueryLocal)
        << QStringLiteral("AutoDataSort=") + YesNo(m_report.blnAutoDataSort)
        << QStringLiteral("DataSortingColumns=") +
               QStringList(m_grid.strDataSortingColumns.begin(), m_grid.strDataSortingColumns.end())
                   .join(QLatin1Char('|'))
        << QStringLiteral("ExportFilePath=") + m_report.strExportFilePath()
        << QStringLiteral("ExportFileName=") + m_report.strExportFileName()
        << QStringLiteral("OpenResourceCommand=") + m_report.strOpenResourceCommand
        << QStringLiteral(";  'OpenResourceCommand' function extended options:")
        << QStringLiteral(";  - Execute command syntax - exclude tags: <RUN command-text>")
        << QStringLiteral(";  - Available internal variables (upper-case):...")
        << QStringLiteral(";      @DB_UID (database user ID), @NET_UID (network user ID), @PC_NAME "
                          "(computer name)")
        << QStringLiteral(";      @MY_DOCUMENTS_FOLDER, @RECENT_DOCUMENTS_FOLDER")
        << QStringLiteral(
               ";  - To reference cell values from currently selected row (upper-case):...")
        << QStringLiteral(
               ";      !C? (selected cell), !C1# (1st cell), !C2# (2nd cell), !C3# (3rd cell)...")
        << QString() << QStringLiteral("[REPORT-CUMULATIVES]")
        << QStringLiteral("TotalGroupingColumns=") + JoinColumns(m_grid.intTotalGroupingColumns)
        << QStringLiteral("TotalValueColumns=") + JoinColumns(m_grid.intTotalValueColumns)
        << QString() << QStringLiteral("[GRID-SETTINGS]")
        << QStringLiteral("GridDoubleClickAction=%1").arg(m_grid.intGridDoubleClickAction)
        << QStringLiteral(";  1 = Show Grid Properties (default)")
        << QStringLiteral(";  2 = Execute 'OpenResourceCommand'")
        << QStringLiteral(";  3 = Email attachment") << QString()
        << QStringLiteral("[GRAPH-SETTINGS]")
        << QStringLiteral("GraphDoubleClickAction=%1").arg(m_grid.intGraphDoubleClickAction)
        << QStringLiteral(";  1 = Show Graph Properties (default)")
        << QStringLiteral(";  2 = Show Next Page")
        << QStringLiteral("GraphItemsPerPage=%1").arg(m_grid.intGraphItemsPerPage())
        << QStringLiteral("GraphLabelColumns=") + JoinColumns(m_grid.intGraphLabelColumns)
        << QStringLiteral("GraphValueColumns=") + JoinColumns(m_grid.intGraphValueColumns)
        << QString() << QStringLiteral("[COLUMN-FORMATTING]")
        << QStringLiteral("ColumnFormats=") + ColumnList(0)
        << QStringLiteral("ColumnWidths=") + ColumnList(1)
        << QStringLiteral("ColumnDuplicates=") + ColumnList(2)
        << QStringLiteral("ColumnFixed=%1").arg(m_grid.intColumnFixed()) << QString()
        << QStringLiteral("[DYNAMIC-DATA-EXCHANGE]")
        << QStringLiteral("DDEProgram=") + m_report.strDDEProgram
        << QStringLiteral("DDEServer=") + m_report.strDDEServer
        << QStringLiteral("DDETopic=") + m_report.strDDETopic
        << QStringLiteral("DDEItem=") + m_report.strDDEItem
        << QStringLiteral("DDEColName=") + m_report.strDDEColName
        << QStringLiteral("DDECommand=") + m_report.strDDECommand
        << QStringLiteral("DDETimeOut=%1 second(s)").arg(m_report.lngDDETimeOut()) << QString()
        << QStringLiteral("[SQL-QUERY]");
    // The base query is saved, not the prepared SQL; the blank line after it ends the SQL section
    // on reading.
    out << SqlLines(m_report.BaseQuery());
    out << QString();

    // Filters are addressed from 1 to Count, and each is written to a section numbered the same
    // way.
    for (int n = 1; n <= m_params.Count(); ++n) {
        const clsTabulorParam& param = m_params.Item(n);
        out << QString() << QStringLiteral("[PARAMETER%1]").arg(n)
            << QStringLiteral("NameInSQL=") + param.NameInSQL()
            << QStringLiteral("DisplayLabel=") + param.DisplayLabel()
            << QStringLiteral("DataType=") + DataTypeWord(param.DataType())
            << QStringLiteral("SQLCondition=") + param.SqlCondition().trimmed()
            << QStringLiteral("SQLOperator=") + param.SqlOperator();
        // The value the filter holds now, not the one it was loaded with.
        switch (param.Input()) {
        case clsTabulorParam::InputKind::TextBox:
            out << QStringLiteral("DefaultValue=") + param.InputText().trimmed();
            break;
        // A date picker holding no date writes an empty DefaultValue.
        case clsTabulorParam::InputKind::DatePicker:
            out << QStringLiteral("DefaultValue=") +
                       (param.InputDate() ? ReportParameters::DateText(*param.InputDate())
                                          : QString());
            break;
        case clsTabulorParam::InputKind::CheckBox:
            // Check boxes use True and False here, unlike the Yes and No of other settings.
            out << QStringLiteral("DefaultValue=") +
                       (param.InputChecked() ? QStringLiteral("True") : QStringLiteral("False"));
            break;
        }
        out << QStringLiteral("ValueFormat=") + param.ValueFormat().trimmed()
            << QStringLiteral("ParamLookupSQL=") + param.ParamLookupSQL().trimmed()
            << QStringLiteral("ParamCritical=") + YesNo(param.ParamCritical());
    }
    out << QString();
    // Joining leaves the last line without a break, so one more CR LF is added.
    return out.join(kCrLf) + kCrLf;
}

QString QueryFileWriter::PlainSqlText() const
{
    // The prepared SQL is written as it stands, with its own line breaks, followed by two CR LF
    // pairs.
    return m_report.strSqlQuery() + kCrLf + kCrLf;
}

bool QueryFileWriter::WriteFile(const QString& path)
{
    // Case is ignored, so "REPORT.TQF" gets the full layout; every other name gets only the SQL.
    const bool queryFile = path.endsWith(QLatin1String(".tqf"), Qt::CaseInsensitive);
    const QByteArray bytes = (queryFile ? QueryFileText() : PlainSqlText()).toUtf8();
    volibrary::ReplacementFile file(path);
    // The checks short-circuit: a failed open skips the write, and a short write skips Commit, so
    // the file is never replaced with partial text.
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.Commit())
        return true;
    volibrary::AppErrorReport report;
    // Any of the three failures ends up here and is reported with the file's own error text; the
    // caller sees only false.
    report.number = 75; // path/file access error
    report.message = file.errorString();
    report.applicationName = ProgramTitle();
    report.procedureName = QStringLiteral("Tabulor.frmReport.QueryFileSave");
    m_prompter.AppError(report);
    return false;
}

std::optional<QString> QueryFileWriter::QueryFileSave()
{
    // The query folder is created before it can be offered to the dialog.
    SessionState::EnsureQueryFolder();
    volibrary::FileRequest request;
    request.mode = volibrary::FileRequest::Mode::Save;
    request.title = SaveDialogTitle();
    request.filter = SaveDialogFilter();
    request.filterIndex = 1;
    request.overwritePrompt = true;
    // Reports that save locally always start in the query folder; others start where the last
    // dialog left off.
    request.folder = m_report.blnSaveQueryLocal ? SessionState::QueryFolder() : m_dialog.folder;
    request.fileName = m_report.strQueryFileName();
    const std::optional<QString> chosen = m_prompter.File(request);
    if (!chosen)
        return std::nullopt;
    QString path = chosen->trimmed();
    // A blank name is treated as a cancel.
    if (path.isEmpty())
        return std::nullopt;
    // Example: with the query-file format on, "report.sql" becomes "report.sql.tqf" and gets the
    // full layout; with it off, the typed extension decides the format in WriteFile.
    if (m_report.blnQueryFileFormat && !path.endsWith(QLatin1String(".tqf"), Qt::CaseInsensitive))
        path += QStringLiteral(".tqf");
    if (!WriteFile(path))
        return std::nullopt;
    // The dialog memory changes only after a successful write, so a failed save leaves the next
    // dialog where it was.
    m_dialog = SplitDialogPath(path);
    return path;
}

} // namespace tabulor
