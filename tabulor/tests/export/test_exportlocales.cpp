// Number cells in every typed export under decimal-comma locales: the grid shows "1.234,50" and the
// C library formats numbers with a comma (as a desktop session under that locale does), yet every
// file holds the same "." numbers, read back by independent readers (Python's csv, json, sqlite3,
// minidom and openpyxl; xmllint with the written schema).
#include "export/csvwriter.h"
#include "export/databasefilewriter.h"
#include "export/jsonwriter.h"
#include "export/standardxmlwriter.h"
#include "export/tabulorxmlwriter.h"
#include "export/xlsxfilewriter.h"
#include "support/gridtoolsfixture.h"

#include <volibrary/text/celltextcodec.h>

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <clocale>
#include <string>

using namespace tabulor;
using tabulor::testing::GridToolsFixture;

namespace {

// The process's C locale for one test (the run generates the locales' data, see LOCPATH).
class CLocale
{
public:
    // The previous name is copied into a std::string at once, because the pointer setlocale
    // returns may be overwritten by the next setlocale call. m_ok stays false when the locale is
    // not installed.
    explicit CLocale(const std::string& name) : m_previous(std::setlocale(LC_ALL, nullptr))
    {
        m_ok = std::setlocale(LC_ALL, name.c_str()) != nullptr;
    }
    // Restores the saved locale even when an ASSERT in the loop leaves the test early.
    ~CLocale() { std::setlocale(LC_ALL, m_previous.c_str()); }
    bool Ok() const { return m_ok; }

private:
    std::string m_previous;
    bool m_ok = false;
};

// Reads all six files with Python's own readers and prints one "key json-list" line per format,
// taking the Amount column. The csv reader's QUOTE_NONNUMERIC turns unquoted fields into floats,
// so a number written with a comma would fail or read differently. The XML values pass through
// float().
QString ReadBack(const QTemporaryDir& dir)
{
    const QString script = QStringLiteral(
        "import csv,json,sqlite3,sys,openpyxl,xml.dom.minidom as m\n"
        "d=sys.argv[1]+'/'\n"
        "out={}\n"
        "out['csv']=[r[1] for r in csv.reader(open(d+'t.csv',newline='',encoding='utf-8'),quoting=csv.QUOTE_NONNUMERIC)]\n"
        "out['json']=[r['Amount'] for r in json.load(open(d+'t.json'))]\n"
        "out['xml']=[float(r.getAttribute('c1')) for r in m.parse(d+'t.xml').getElementsByTagName('z:row')]\n"
        "out['std']=[float(e.firstChild.data) for e in m.parse(d+'s.xml').getElementsByTagName('Amount')]\n"
        "ws=openpyxl.load_workbook(d+'t.xlsx').active\n"
        "out['xlsx']=[c.value for c in ws['B'][1:]]\n"
        "out['db']=sqlite3.connect(d+'t.sqlite').execute('SELECT \"Amount\", typeof(\"Amount\") FROM t ORDER BY rowid').fetchall()\n"
        "for k in ['csv','json','xml','std','xlsx','db']: print(k, json.dumps(out[k]))\n");
    QProcess process;
    process.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script, dir.path()});
    EXPECT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

// The label and blank cells stay text, empty or null in csv, json, xlsx and SQLite. The XML
// readers apply float(), so both XML files must hold a parseable number in every cell, and those
// cells come back as 0.0.
TEST(ExportLocales, NumbersReadBackTheSameInEveryWriterUnderDecimalCommaLocales)
{
    // A number column: grouped and plain numbers in the locale's notation, a label, an empty cell,
    // cells of white space only.
    const QString expected = QStringLiteral(
        "csv [1234.5, -0.25, 1.5, \"n/a\", \"\", \"\", \"\"]\n"
        "json [1234.5, -0.25, 1.5, \"n/a\", null, null, null]\n"
        "xml [1234.5, -0.25, 1.5, 0.0, 0.0, 0.0, 0.0]\n"
        "std [1234.5, -0.25, 1.5, 0.0, 0.0, 0.0, 0.0]\n"
        "xlsx [1234.5, -0.25, 1.5, \"n/a\", null, null, null]\n"
        "db [[1234.5, \"real\"], [-0.25, \"real\"], [1.5, \"real\"], [\"n/a\", \"text\"], [null, \"null\"], "
        "[null, \"null\"], [null, \"null\"]]");
    for (const char* name : {"de_DE", "fr_FR", "da_DK"}) {
        const CLocale cLocale(std::string(name) + ".UTF-8");
        ASSERT_TRUE(cLocale.Ok()) << name << ": the C library lacks the locale (is LOCPATH set?)";
        // Proves that the C library really formats with a decimal comma under this locale, so the
        // "." numbers in the files can't come from an unchanged C locale.
        char probe[16];
        std::snprintf(probe, sizeof probe, "%.1f", 1.5);
        ASSERT_STREQ(probe, "1,5") << name;

        GridToolsFixture f;
        // The grid formats its cells with the same locale, so the number cells hold comma text
        // such as "1.234,50" instead of plain numbers.
        const volibrary::CellTextCodec codec{QLocale(QString::fromLatin1(name))};
        f.grid.SetTextCodec(codec);
        f.Load({{"Name"}, {"Amount", DataKind::Number, "#,##0.00"}},
               {{"a", codec.Format(1234.5, QStringLiteral("#,##0.00"))},
                {"b", codec.Format(-0.25, QStringLiteral("#,##0.00"))},
                {"c", codec.Format(1.5, QStringLiteral("General Number"))},
                {"d", "n/a"},
                {"e", ""},
                {"f", "  "},
                {"g", "\t"}});
        // Row 0 holds the headers, so row 3 is "c", whose 1.5 was formatted as "General Number" in
        // the locale's notation.
        ASSERT_EQ(f.grid.TextMatrix(3, 1), QStringLiteral("1,5")) << name;
        const ExportSource source(f.grid, f.columns, f.report.lngRecordCount);

        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        EXPECT_TRUE(CsvWriter::Write(source, dir.filePath("t.csv"), {}).complete) << name;
        EXPECT_TRUE(JsonWriter::Write(source, dir.filePath("t.json")).complete) << name;
        EXPECT_TRUE(TabulorXmlWriter::Write(source, dir.filePath("t.xml")).complete) << name;
        // Given the base path "s", the writer produces s.xml and the s.xsd schema that xmllint
        // checks below.
        EXPECT_TRUE(StandardXmlWriter::Write(source, dir.filePath("s"), "s", {}).complete) << name;
        const ExportResult xlsx = XlsxFileWriter::Write(source, dir.filePath("t.xlsx"), {});
        EXPECT_TRUE(xlsx.complete) << name << ": " << xlsx.error.toStdString();
        DatabaseFileWriter::Options db;
        db.tableName = QStringLiteral("t");
        // The table is named "t" because the Python query reads from t.
        const ExportResult sqlite = DatabaseFileWriter::Write(source, dir.filePath("t.sqlite"), db);
        EXPECT_TRUE(sqlite.complete) << name << ": " << sqlite.error.toStdString();

        EXPECT_EQ(ReadBack(dir), expected) << name;
        QProcess lint;
        // Validates s.xml against the schema written beside it, so its numbers must also fit the
        // schema's types.
        lint.start(QStringLiteral("xmllint"), {"--noout", "--schema", dir.filePath("s.xsd"), dir.filePath("s.xml")});
        ASSERT_TRUE(lint.waitForFinished(60000));
        EXPECT_EQ(lint.exitCode(), 0) << name << ": " << lint.readAllStandardError().toStdString();
    }
}

} // namespace
