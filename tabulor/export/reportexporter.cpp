/*
 * Maps format names to formats and extensions, and runs one export. It builds an ExportSource from
 * the session's grid model, column info and record count, then fills the chosen writer's options
 * and calls its Write. Most options come from the request. The HTML title, summary and grid-line
 * switch, the sheet name and the Standard-XML who-and-where attributes come from the session and
 * its report. The writer's ExportResult is returned unchanged.
 */
#include "export/reportexporter.h"

#include "core/report/programinfo.h"
#include "core/run/reportconnection.h"
#include "core/run/reportsession.h"
#include "export/csvwriter.h"
#include "export/databasefilewriter.h"
#include "export/htmlwriter.h"
#include "export/jsonwriter.h"
#include "export/standardxmlwriter.h"
#include "export/tabulorxmlwriter.h"
#include "export/xlsxfilewriter.h"
#include "views/reportsummary.h"

#include <volibrary/system/clswinfunctions.h>
#include <volibrary/data/connection.h>
#include <volibrary/data/datasource.h>

#include <QFileInfo>

namespace tabulor {

namespace {

// Who ran the report: the connection's user, else the user the report or its source names.
QString UserName(ReportSession& session, const volibrary::data::DataSource& source)
{
    // The order is the open connection's "User Name" property, then the report's strDbUserName,
    // then the first non-empty UID, User or Username value of the parsed source; the result is an
    // empty string when none of these gives one.
    if (volibrary::data::Connection* connection = session.Connection().Connection()) {
        // A provider without the property says so by throwing; the report's own user follows.
        try {
            const QString user = connection->Property(QStringLiteral("User Name")).toString();
            if (!user.isEmpty())
                return user;
        } catch (const std::exception&) {
        }
    }
    if (!session.Report().strDbUserName.isEmpty())
        return session.Report().strDbUserName;
    for (const char* key : {"UID", "User", "Username"}) {
        const QString value = source.Value(QString::fromLatin1(key));
        if (!value.isEmpty())
            return value;
    }
    return {};
}

} // namespace

std::optional<ExportFormat> ReportExporter::FormatNamed(const QString& name)
{
    // The name is trimmed and lower-cased first, so " JSON " and "Json" both give
    // ExportFormat::Json; "htm" is taken as HTML too.
    const QString n = name.trimmed().toLower();
    if (n == u"csv")
        return ExportFormat::Csv;
    if (n == u"html" || n == u"htm")
        return ExportFormat::Html;
    if (n == u"xml")
        return ExportFormat::TabulorXml;
    if (n == u"xml-standard")
        return ExportFormat::StandardXml;
    if (n == u"sqlite")
        return ExportFormat::DatabaseFile;
    if (n == u"xlsx")
        return ExportFormat::Xlsx;
    if (n == u"json")
        return ExportFormat::Json;
    return std::nullopt;
}

QString ReportExporter::Extension(ExportFormat format)
{
    switch (format) {
    case ExportFormat::Csv: return QStringLiteral(".csv");
    case ExportFormat::Html: return QStringLiteral(".htm");
    // Both XML formats share ".xml"; for Standard-XML this is the data file, and the schema takes
    // ".xsd" beside it.
    case ExportFormat::TabulorXml:
    case ExportFormat::StandardXml: return QStringLiteral(".xml");
    case ExportFormat::DatabaseFile: return QStringLiteral(".sqlite");
    case ExportFormat::Xlsx: return QStringLiteral(".xlsx");
    case ExportFormat::Json: return QStringLiteral(".json");
    }
    return {};
}

ExportResult ReportExporter::Export(const Request& request, volibrary::Prompter* prompter,
                                    const ExportProgress& progress,
                                    const std::function<void()>& tableReady)
{
    c_typReportDefinition& report = m_session.Report();
    const ExportSource source(m_session.ResultsGridModel(), m_session.ColumnInfo(), report.lngRecordCount);
    switch (request.format) {
    case ExportFormat::Csv: {
        CsvWriter::Options options;
        options.header = request.header;
        options.byteOrderMark = request.byteOrderMark;
        return CsvWriter::Write(source, request.path, options, progress);
    }
    case ExportFormat::Html: {
        HtmlWriter::Options options;
        options.generator = request.dialogCaption;
        options.displayTitle = ReportSummary::DisplayTitle(report);
        options.summary = ReportSummary::GetReportSummary(report, m_session.Parameters(),
                                                          m_session.ResultsGridModel());
        options.titleFontName = request.titleFontName;
        options.titleFontSize = request.titleFontSize;
        options.buttonTextColor = request.buttonTextColor;
        options.showGridLines = m_session.Grid().blnShowGridLines;
        // One request value serves both axes.
        options.twipsPerPixelX = options.twipsPerPixelY = request.twipsPerPixel;
        return HtmlWriter::Write(source, request.path, options, progress);
    }
    case ExportFormat::TabulorXml:
        return TabulorXmlWriter::Write(source, request.path, progress);
    case ExportFormat::StandardXml: {
        // The connection string is parsed when the report has one, else the data source name;
        // either way the query folder goes with it.
        const volibrary::data::DataSource dataSource = volibrary::data::DataSource::Parse(
            report.strConnectionString().isEmpty() ? report.strDataSourceName() : report.strConnectionString(),
            report.strQueryFolder());
        StandardXmlWriter::Options options;
        options.computer = volibrary::clsWinFunctions::GetMachineName();
        options.user = UserName(m_session, dataSource);
        // Never a password: the source as it may be shown.
        options.dataSource = dataSource.DisplayText();
        options.version = ProgramVersion();
        // The Standard-XML writer takes a path without extension and adds ".xml" and ".xsd"
        // itself, so a trailing ".xml" in any case is cut: "out/Sales.XML" gives "out/Sales". A
        // path without it is kept whole, so "out/Sales.txt" gives "out/Sales.txt.xml".
        QString base = request.path;
        if (base.endsWith(QStringLiteral(".xml"), Qt::CaseInsensitive))
            base.chop(4);
        // With no typed file name, the last part of the base path names the document and its row
        // element: "Sales" in the example above.
        const QString name = request.fileName.isEmpty() ? QFileInfo(base).fileName() : request.fileName;
        return StandardXmlWriter::Write(source, base, name, options, progress);
    }
    case ExportFormat::DatabaseFile: {
        DatabaseFileWriter::Options options;
        options.tableName = request.tableName;
        options.dialogCaption = request.dialogCaption;
        // The prompter and the tableReady callback go only to the database-file writer.
        options.prompter = prompter;
        options.tableReady = tableReady;
        options.existingTable = request.existingTable;
        return DatabaseFileWriter::Write(source, request.path, options, progress);
    }
    case ExportFormat::Xlsx: {
        XlsxFileWriter::Options options;
        options.sheetName = report.strReportTitle();
        return XlsxFileWriter::Write(source, request.path, options, progress);
    }
    case ExportFormat::Json:
        return JsonWriter::Write(source, request.path, progress);
    }
    // This is reached only for a format value outside the enum's members, and it returns a default
    // ExportResult.
    return {};
}

} // namespace tabulor
