// The export dialog's choices turned into the exporter's request and the dialog's decisions,
// without the dialog: one table of cases per decision.
#include "export/exportchoice.h"
#include "support/qtprinters.h"

#include <gtest/gtest.h>

using namespace tabulor;

namespace {

using Missing = ExportChoice::MissingName;

// The folder is always "/data/exports", so the expected paths and mail folder in the tables below
// all start with it.
ExportChoice Choice(int type, const QString& database, const QString& table, const QString& file)
{
    ExportChoice choice;
    choice.type = type;
    choice.databaseName = database;
    choice.tableName = table;
    choice.fileName = file;
    choice.folder = QStringLiteral("/data/exports");
    return choice;
}

// For DatabaseFile the database and table boxes count and the file box is ignored. An empty or
// white-space-only database box is reported as File and the table box as Table. When both are
// empty, File is reported. Other types check only the file box, where a lone tab also counts as
// empty. The message depends on the type only, not on which box is missing.
TEST(ExportChoice, NamesTheBoxStillEmpty)
{
    const struct
    {
        int type;
        const char* database;
        const char* table;
        const char* file;
        Missing expected;
        const char* message;
    } cases[] = {
        {ExportChoice::DatabaseFile, "Sales", "Q1", "", Missing::None,
         "Please supply a suitable database and table name before the export to MS ACCESS begins."},
        {ExportChoice::DatabaseFile, "  ", "Q1", "Sales", Missing::File,
         "Please supply a suitable database and table name before the export to MS ACCESS begins."},
        {ExportChoice::DatabaseFile, "Sales", " ", "Sales", Missing::Table,
         "Please supply a suitable database and table name before the export to MS ACCESS begins."},
        {ExportChoice::DatabaseFile, "", "", "Sales", Missing::File,
         "Please supply a suitable database and table name before the export to MS ACCESS begins."},
        // The other types need the file name only: the database boxes do not count.
        {ExportChoice::Csv, "", "", "Sales", Missing::None,
         "Please supply a suitable file name before the export to MS EXCEL begins."},
        {ExportChoice::Csv, "Sales", "Q1", "\t", Missing::File,
         "Please supply a suitable file name before the export to MS EXCEL begins."},
        {ExportChoice::Html, "Sales", "Q1", "", Missing::File,
         "Please supply a suitable file name before the export to HTML begins."},
        {ExportChoice::Xml, "", "", "x", Missing::None,
         "Please supply a suitable file name before the export to XML begins."},
        {ExportChoice::Spreadsheet, "Sales", "", " ", Missing::File,
         "Please supply a suitable file name before the export to XLSX begins."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " database '" << c.database << "' table '"
                                        << c.table << "' file '" << c.file << "'");
        const ExportChoice choice = Choice(c.type, QString::fromLatin1(c.database), QString::fromLatin1(c.table),
                                           QString::fromLatin1(c.file));
        EXPECT_EQ(choice.Missing(), c.expected);
        EXPECT_EQ(choice.MissingMessage(), QString::fromLatin1(c.message));
    }
}

// Only the name the type writes under is cleaned. For DatabaseFile that is the table name: "Sales
// [2003].Q1" becomes "Sales 2003 Q1". For file types it is the file name: "a*b?c" becomes "a b c".
// The other name, and the database name, keep their odd characters.
TEST(ExportChoice, CleansOnlyTheNameTheTypeWritesUnder)
{
    const struct
    {
        int type;
        const char* table;
        const char* file;
        const char* cleanTable;
        const char* cleanFile;
    } cases[] = {
        {ExportChoice::DatabaseFile, "Sales [2003].Q1", "Sales.2003/04", "Sales 2003 Q1", "Sales.2003/04"},
        {ExportChoice::Csv, "Sales [2003].Q1", "Sales.2003/04", "Sales [2003].Q1", "Sales 2003 04"},
        {ExportChoice::Xml, "a!b", "a*b?c", "a!b", "a b c"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type);
        ExportChoice choice = Choice(c.type, QStringLiteral("My.Base"), QString::fromLatin1(c.table),
                                     QString::fromLatin1(c.file));
        choice.CleanNames();
        EXPECT_EQ(choice.tableName, QString::fromLatin1(c.cleanTable));
        EXPECT_EQ(choice.fileName, QString::fromLatin1(c.cleanFile));
        EXPECT_EQ(choice.databaseName, QStringLiteral("My.Base")) << "the database name stays as typed";
    }
}

// Worked example: database " Base " and file " Report  " are trimmed. DatabaseFile writes
// "/data/exports/Base.sqlite" and is the only type that passes the table name. Html uses ".htm".
// The header reaches the request only for Csv and Html, so DatabaseFile with header on still
// yields false. For Xml, standardXml picks StandardXml or TabulorXml.
TEST(ExportChoice, RequestFollowsTypeAndOptions)
{
    const struct
    {
        int type;
        bool standardXml;
        bool header;
        ExportFormat format;
        const char* path;
        const char* fileName;
        const char* tableName;
        bool requestHeader;
    } cases[] = {
        {ExportChoice::DatabaseFile, false, true, ExportFormat::DatabaseFile, "/data/exports/Base.sqlite", "Base",
         "Q1 sales", false},
        {ExportChoice::Csv, false, true, ExportFormat::Csv, "/data/exports/Report.csv", "Report", "", true},
        {ExportChoice::Csv, true, false, ExportFormat::Csv, "/data/exports/Report.csv", "Report", "", false},
        {ExportChoice::Html, true, true, ExportFormat::Html, "/data/exports/Report.htm", "Report", "", true},
        {ExportChoice::Xml, false, false, ExportFormat::TabulorXml, "/data/exports/Report.xml", "Report", "", false},
        {ExportChoice::Xml, true, false, ExportFormat::StandardXml, "/data/exports/Report.xml", "Report", "", false},
        {ExportChoice::Spreadsheet, false, false, ExportFormat::Xlsx, "/data/exports/Report.xlsx", "Report", "",
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " standard XML " << c.standardXml);
        ExportChoice choice = Choice(c.type, QStringLiteral(" Base "), QStringLiteral("Q1 sales"),
                                     QStringLiteral(" Report  "));
        choice.standardXml = c.standardXml;
        choice.header = c.header;
        choice.byteOrderMark = true;
        choice.titleFontName = QStringLiteral("DejaVu Serif");
        choice.titleFontSize = 12.5;
        // The byte order mark and title font settings are copied into the request unchanged for
        // every type.
        const ReportExporter::Request request = choice.Request();
        EXPECT_EQ(request.format, c.format);
        EXPECT_EQ(request.path, QString::fromLatin1(c.path));
        EXPECT_EQ(request.fileName, QString::fromLatin1(c.fileName));
        EXPECT_EQ(request.tableName, QString::fromLatin1(c.tableName));
        EXPECT_EQ(request.header, c.requestHeader);
        EXPECT_TRUE(request.byteOrderMark);
        EXPECT_EQ(request.titleFontName, QStringLiteral("DejaVu Serif"));
        EXPECT_EQ(request.titleFontSize, 12.5);
    }
}

// Only Xml has an action tag, "xml:0" or "xml:1" following standardXml. The error procedure names
// one procedure per type, and Xml has two.
TEST(ExportChoice, TagErrorPlaceAndMailFollowTheType)
{
    const struct
    {
        int type;
        bool standardXml;
        const char* tag;
        const char* procedure;
    } cases[] = {
        {ExportChoice::DatabaseFile, true, "", "Tabulor.frmExport.ExportToAccess"},
        {ExportChoice::Csv, false, "", "Tabulor.frmExport.ExportToExcel"},
        {ExportChoice::Html, true, "", "Tabulor.frmExport.ExportToHTML"},
        {ExportChoice::Xml, false, "xml:0", "Tabulor.frmExport.ExportToXML1"},
        {ExportChoice::Xml, true, "xml:1", "Tabulor.frmExport.ExportToXML2"},
        {ExportChoice::Spreadsheet, false, "", "Tabulor.frmExport.ExportToXlsx"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " standard XML " << c.standardXml);
        ExportChoice choice = Choice(c.type, QStringLiteral(" Base "), QStringLiteral("T"), QStringLiteral(" Report "));
        choice.standardXml = c.standardXml;
        EXPECT_EQ(choice.ActionTag(), QString::fromLatin1(c.tag));
        EXPECT_EQ(choice.ErrorProcedure(), QString::fromLatin1(c.procedure));

        // The tag passed in is copied as given for every type. The database and file names arrive
        // trimmed and the folder unchanged.
        const ExportMailer::ExportFileRequest mail = choice.MailRequest(QStringLiteral("xml:1"));
        EXPECT_EQ(mail.exportType, c.type);
        EXPECT_EQ(mail.standardXml, c.standardXml);
        EXPECT_EQ(mail.lastExportTag, QStringLiteral("xml:1"));
        EXPECT_EQ(mail.exportPath, QStringLiteral("/data/exports"));
        EXPECT_EQ(mail.databaseName, QStringLiteral("Base"));
        EXPECT_EQ(mail.fileName, QStringLiteral("Report"));
    }
}

// The file opens only when launchAfter is set and the count is above zero. The table covers all
// four combinations.
TEST(ExportChoice, OpensTheFileOnlyWhenRowsWereWrittenAndAsked)
{
    const struct
    {
        bool launch;
        long count;
        bool opens;
    } cases[] = {{true, 3, true}, {true, 0, false}, {false, 3, false}, {false, 0, false}};
    for (const auto& c : cases) {
        ExportChoice choice;
        choice.launchAfter = c.launch;
        EXPECT_EQ(choice.OpensAfter(c.count), c.opens) << "launch " << c.launch << " count " << c.count;
    }
}

} // namespace
