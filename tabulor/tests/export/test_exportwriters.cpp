// Every writer's file is read back by an independent reader (Python's csv, json, sqlite3,
// html.parser and openpyxl; xmllint for XML and its schema), never by our own code.
#include "export/csvwriter.h"
#include "export/databasefilewriter.h"
#include "export/exportnames.h"
#include "export/htmlwriter.h"
#include "export/jsonwriter.h"
#include "export/standardxmlwriter.h"
#include "export/tabulorxmlwriter.h"
#include "export/xlsxfilewriter.h"
#include "export/xmlencoder.h"
#include "support/gridtoolsfixture.h"
#include "support/qtprinters.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tabulor;
using tabulor::testing::FixtureColumn;
using tabulor::testing::GridToolsFixture;

namespace {

// Returns "<missing>" when the file cannot be opened. A comparison against any expected text, even
// an empty one, then fails.
QString ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QStringLiteral("<missing>");
}

// The file is closed when the QFile goes out of scope, before the caller reads or validates it.
void WriteAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Runs a Python script with the file as argv[1]; returns its standard output (fails the test on a
// non-zero exit).
QString Python(const QString& script, const QString& path)
{
    QProcess process;
    // The script goes through -c, so sys.argv[1] inside it is the path. A script error gives a
    // non-zero exit with its traceback in the failure message, and trimming drops print's final
    // newline.
    process.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script, path});
    EXPECT_TRUE(process.waitForFinished(60000));
    const QString err = QString::fromUtf8(process.readAllStandardError());
    EXPECT_EQ(process.exitCode(), 0) << err.toStdString();
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

// xmllint's verdict: exit code and messages.
std::pair<int, QString> Xmllint(const QStringList& args)
{
    QProcess process;
    // xmllint is looked up on the PATH. Its messages go to standard error and are returned with
    // the exit code, where 0 means well-formed and, with --schema, valid.
    process.start(QStringLiteral("xmllint"), args);
    EXPECT_TRUE(process.waitForFinished(60000));
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardError())};
}

class ExportWriters : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QString Path(const QString& name) const { return dir.filePath(name); }
    // The record count is passed apart from the grid. A count of 0 makes the writers skip the
    // grid's lone empty row, as the empty-result test shows.
    ExportSource Source() const { return ExportSource(f.grid, f.columns, f.report.lngRecordCount); }

    // Name, Amount (number), When (date), a hidden number column, a nameless text column, Note.
    void LoadMixed()
    {
        // The rows cover a comma, quotes, markup, an empty number, a text in a date column, an
        // embedded line break, a non-ASCII letter and a negative number. Secret holds 9 in every
        // row.
        f.Load({{"Name"},
                {"Amount", DataKind::Number},
                {"When", DataKind::Date},
                {"Secret", DataKind::Number},
                {""},
                {"Note"}},
               {{"O'Brien, Ltd", "1,234.50", "2003-01-05 10:20:30", "9", "x", "say \"hi\""},
                {"<b>bold</b>", "", "not a date", "9", "x", "line1\nline2"},
                {"Søren & Co", "-12", "2024-02-29", "9", "x", ""}});
        // Width 10 is narrow enough for the writers to leave Secret out as hidden. The database
        // test later widens it to 1000 to bring the column in.
        f.grid.SetColWidth(3, 10);
    }
    // A function row under the data, as the totals engine writes it.
    void AddSumRow()
    {
        // Tab-separated cells of the totals row: 1,222.50 is 1234.50 + (-12), and 27 is three
        // times Secret's 9.
        f.grid.AddItem(QStringLiteral("Sum\t1,222.50\t\t27\tx\t"));
        // Row data 1 marks the row as a function row. The database writer leaves it out, while the
        // other writers here write and count it.
        f.grid.SetRowData(f.grid.Rows() - 1, 1);
    }

    QTemporaryDir dir;
    GridToolsFixture f;
};

TEST_F(ExportWriters, CsvReadsBackAsWrittenWithHiddenAndNamelessColumnsLeftOut)
{
    LoadMixed();
    AddSumRow();
    CsvWriter::Options options;
    options.header = true;
    const ExportResult result = CsvWriter::Write(Source(), Path("out.csv"), options);
    EXPECT_TRUE(result.complete);
    // Three data rows plus the function row make 4.
    EXPECT_EQ(result.count, 4);
    // newline='' lets the csv module keep the line break inside the quoted Note field. Printing
    // JSON gives one exact string to compare.
    const QString rows = Python(QStringLiteral(
        "import csv,sys,json\n"
        "print(json.dumps(list(csv.reader(open(sys.argv[1], newline='', encoding='utf-8')))))"), Path("out.csv"));
    // Amount is written in plain form, 1,234.50 as 1234.5, not as the grid shows it.
    EXPECT_EQ(rows, QStringLiteral(
        "[[\"Name\", \"Amount\", \"When\", \"Note\"], "
        "[\"O'Brien, Ltd\", \"1234.5\", \"2003-01-05 10:20:30\", \"say \\\"hi\\\"\"], "
        "[\"<b>bold</b>\", \"\", \"not a date\", \"line1\\nline2\"], "
        "[\"S\\u00f8ren & Co\", \"-12\", \"2024-02-29\", \"\"], "
        "[\"Sum\", \"1222.5\", \"\", \"\"]]"));
    // Numbers are unquoted, everything else quoted; CR LF ends every line; no byte-order mark.
    const QString text = ReadAll(Path("out.csv"));
    EXPECT_TRUE(text.startsWith(QStringLiteral("\"Name\",\"Amount\",\"When\",\"Note\"\r\n\"O'Brien, Ltd\",1234.5,")));
    EXPECT_TRUE(text.contains(QStringLiteral("\"say \"\"hi\"\"\"\r\n")));
    // An empty number cell is no number: it stays an (empty) text.
    EXPECT_TRUE(text.contains(QStringLiteral("\"<b>bold</b>\",\"\",")));

    // pandas takes the same file with the numbers typed.
    const QString pandas = Python(QStringLiteral(
        "import pandas,sys\n"
        "d=pandas.read_csv(sys.argv[1])\n"
        "print(d['Amount'].dtype, d['Amount'].sum())"), Path("out.csv"));
    // pandas types Amount as float64 and skips the empty cell: 1234.5 + (-12) + 1222.5 = 2445.0.
    EXPECT_EQ(pandas, QStringLiteral("float64 2445.0"));
}

TEST_F(ExportWriters, CsvNumbersFromAGermanGridUsePointDecimals)
{
    // With a German codec, the grid's "1.234,50" is read as 1234.5, and the CSV still writes a
    // point as the decimal separator.
    f.grid.SetTextCodec(volibrary::CellTextCodec(QLocale(QStringLiteral("de_DE"))));
    f.Load({{"Amount", DataKind::Number}, {"Code", DataKind::Number}},
           {{"1.234,50", "12,50"}, {"05.01.2024", "7"}});
    CsvWriter::Options options;
    // Only the byte-order mark is asked for and the header stays off, so the first data row
    // follows the three BOM bytes directly.
    options.byteOrderMark = true;
    CsvWriter::Write(Source(), Path("de.csv"), options);
    QFile file(Path("de.csv"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // A date in a number column is no number: quoted as it stands.
    EXPECT_EQ(file.readAll(), QByteArray("\xEF\xBB\xBF" "1234.5,12.50\r\n\"05.01.2024\",7\r\n"));
}

TEST_F(ExportWriters, TitleOnlyGridWritesNoRows)
{
    f.Load({{"Name"}, {"Amount", DataKind::Number}}, {});
    CsvWriter::Options options;
    options.header = true;
    // With no data rows the count is 0, yet the header line is still written.
    EXPECT_EQ(CsvWriter::Write(Source(), Path("t.csv"), options).count, 0);
    EXPECT_EQ(ReadAll(Path("t.csv")), QStringLiteral("\"Name\",\"Amount\"\r\n"));

    StandardXmlWriter::Options xml;
    // The base path has no extension; the writer adds .xml for the data and .xsd for the schema,
    // and the title names the row element.
    const ExportResult result = StandardXmlWriter::Write(Source(), Path("empty"), "empty", xml);
    EXPECT_TRUE(result.complete);
    EXPECT_EQ(result.count, 0);
    EXPECT_TRUE(ReadAll(Path("empty.xml")).contains(QStringLiteral(" Rows=\"0\" ")));
    EXPECT_TRUE(ReadAll(Path("empty.xsd")).contains(QStringLiteral("<xsd:element name=\"empty\">")));
    // Even with no rows, the data must validate against its own schema.
    const auto [code, messages] = Xmllint({"--noout", "--schema", Path("empty.xsd"), Path("empty.xml")});
    EXPECT_EQ(code, 0) << messages.toStdString();
}

TEST_F(ExportWriters, ResultWithoutRecordsSkipsTheEmptyShowRow)
{
    // One empty row with a record count of 0 is only the grid showing an empty result, so no row
    // is written. The empty text, not "<missing>", shows the file was still created.
    f.Load({{"Name"}}, {{""}});
    f.report.lngRecordCount = 0;
    EXPECT_EQ(CsvWriter::Write(Source(), Path("none.csv"), {}).count, 0);
    EXPECT_EQ(ReadAll(Path("none.csv")), QString());
}

TEST_F(ExportWriters, HtmlIsEscapedAndLooksLikeTheGrid)
{
    LoadMixed();
    // The default white back colour is checked first, since the expected HTML depends on it.
    EXPECT_EQ(f.grid.BackColor(), 0xFFFFFFu);
    f.grid.SetForeColor(0x000000);
    // Row 2 is the second data row, whose Amount is empty. Colours hold red in the low byte, so
    // 0x0000FF comes out as #FF0000.
    f.grid.SetCellBackColorAt(2, 1, 0x0000FF); // red behind the empty Amount cell
    // Selecting row 1, column 0 makes the font calls below apply to the "O'Brien, Ltd" cell.
    f.grid.SetRow(1);
    f.grid.SetCol(0);
    f.grid.SetCellFontBold(true);
    f.grid.SetCellFontItalic(true);
    f.grid.SetCellFontUnderline(true);
    HtmlWriter::Options options;
    options.displayTitle = QStringLiteral("TABULOR:  Q1 <draft> & more");
    options.summary = QStringLiteral("[Original-title: Q1]; [Records: 3]");
    // A title font size of 12 is written as 24pt, and showGridLines false gives BORDER="0".
    options.titleFontSize = 12;
    options.showGridLines = false;
    const ExportResult result = HtmlWriter::Write(Source(), Path("out.htm"), options);
    EXPECT_TRUE(result.complete);
    EXPECT_EQ(result.count, 3);
    const QString html = ReadAll(Path("out.htm"));
    EXPECT_TRUE(html.contains(QStringLiteral("charset=utf-8")));
    EXPECT_TRUE(html.contains(QStringLiteral("<TABLE BORDER=\"0\" ")));
    EXPECT_TRUE(html.contains(QStringLiteral("STYLE=\"font-size: 24pt\" ALIGN=\"LEFT\"><B>TABULOR:  Q1 &lt;draft&gt; &amp; more</B>")));
    EXPECT_TRUE(html.contains(QStringLiteral("<P><B><I><U>O'Brien, Ltd</U></I></B></TD>")));
    // The empty cell shows "(empty)" in its own back colour.
    EXPECT_TRUE(html.contains(QStringLiteral("BGCOLOR=\"#FF0000\"><FONT COLOR=\"#FF0000\" FACE=\"Sans Serif\" STYLE=\"font-size: 8.25pt\"><P>(empty)</TD>")));
    // The summary is followed by "; [Last-update: " and the time of writing.
    EXPECT_TRUE(html.contains(QStringLiteral("REPORT-CRITERIA: [Original-title: Q1]; [Records: 3]; [Last-update: ")));

    // A browser's parser sees the texts as texts: the header row, then the cells of the rows.
    const QString cells = Python(QStringLiteral(
        "import sys,json\n"
        "from html.parser import HTMLParser\n"
        "class P(HTMLParser):\n"
        "    def __init__(s):\n"
        "        super().__init__(); s.cells=[]; s.td=False; s.tags=set()\n"
        "    def handle_starttag(s,t,a):\n"
        "        s.tags.add(t)\n"
        "        if t=='td': s.td=True; s.cells.append('')\n"
        "    def handle_endtag(s,t):\n"
        "        if t=='td': s.td=False\n"
        "    def handle_data(s,d):\n"
        "        if s.td: s.cells[-1]+=d\n"
        "p=P(); p.feed(open(sys.argv[1],encoding='utf-8').read())\n"
        "print(json.dumps([c.replace('\\r\\n','\\n').strip('\\n') for c in p.cells])); print('b' in p.tags and 'script' not in p.tags)"), Path("out.htm"));
    // The parser sees the header row, then each row's cells; the hidden and nameless columns are
    // absent. Amount keeps the grid's text "1,234.50", the escaped markup comes back as plain
    // text, and True confirms bold tags exist but no script tag.
    EXPECT_EQ(cells, QStringLiteral(
        "[\"Name\", \"Amount\", \"When\", \"Note\", "
        "\"O'Brien, Ltd\", \"1,234.50\", \"2003-01-05 10:20:30\", \"say \\\"hi\\\"\", "
        "\"<b>bold</b>\", \"(empty)\", \"not a date\", \"line1\\nline2\", "
        "\"S\\u00f8ren & Co\", \"-12\", \"2024-02-29\", \"(empty)\"]\nTrue"));
}

// Element names are built from the encoded text. For example, "Unit_Price" becomes the text
// "Unit&#95;Price", and its &, # and ; then become _x0026_, _x0023_ and _x003B_ in the name.
TEST(XmlEncoder, NamesAndTextsEncodeAsDocumented)
{
    struct Case
    {
        const char* in;
        const char* text;
        const char* element;
    };
    // A null element skips the name check for that input. A leading digit or hyphen is encoded
    // while later digits stay, é becomes &#233;, and the bell character becomes &#65533;, the
    // replacement character.
    const Case cases[] = {
        {"Sales 2003", "Sales 2003", "Sales_x0020_2003"},
        {"2003", "2003", "_x0032_003"},
        {"2003 sales", "2003 sales", "_x0032_003_x0020_sales"},
        {"Unit_Price", "Unit&#95;Price", "Unit_x0026__x0023_95_x003B_Price"},
        {"50%", "50&#37;", "_x0035_0_x0026__x0023_37_x003B_"},
        {"a.b:c\\d'e", "a&#46;b&#58;c&#92;d&#39;e", nullptr},
        {"-x", "-x", "_x002D_x"},
        {"é", "&#233;", "_x0026__x0023_233_x003B_"},
        {"bell\x07", "bell&#65533;", nullptr},
        {"", "", nullptr},
    };
    for (const Case& c : cases) {
        const QString in = QString::fromUtf8(c.in);
        EXPECT_EQ(XmlEncoder::EncodeXmlText(in), QString::fromUtf8(c.text)) << c.in;
        if (c.element) {
            EXPECT_EQ(XmlEncoder::ElementName(in, "fallback"), QString::fromUtf8(c.element)) << c.in;
        }
    }
    // An empty name takes the fallback given.
    EXPECT_EQ(XmlEncoder::ElementName(QString(), "Column3"), "Column3");
    // The schema location percent-encodes the space, while the row element uses the same encoding
    // as any other name.
    EXPECT_EQ(StandardXmlWriter::SchemaLocation("2003 sales"), "2003%20sales.xsd");
    EXPECT_EQ(StandardXmlWriter::RowElementName("2003 sales"), "_x0032_003_x0020_sales");
}

TEST_F(ExportWriters, TabulorXmlIsWellFormedAndKeepsHiddenColumnsInItsSchema)
{
    // "ctl\x01" and "char" are separate literals because "\x01char" would read the hex digit c
    // into the escape.
    f.Load({{"Unit_Price", DataKind::Number},
            {"When", DataKind::Date},
            {"Hidden", DataKind::Number},
            {"Text"}},
           {{"1,234.50", "2003-01-05 10:20:30", "5",
             "ctl\x01"
             "char"},
            {"", "", "5", "a<b>&'\""}});
    // Width 0 hides the Hidden column.
    f.grid.SetColWidth(2, 0);
    // Sets the length the schema states for the Text column, written as dt:maxLength='40'.
    f.columns[3].lngMaxLength = 40;
    AddSumRow();
    const ExportResult result = TabulorXmlWriter::Write(Source(), Path("t.xml"));
    EXPECT_TRUE(result.complete);
    // Two data rows plus the function row.
    EXPECT_EQ(result.count, 3);
    const auto [code, messages] = Xmllint({"--noout", Path("t.xml")});
    EXPECT_EQ(code, 0) << messages.toStdString();
    const QString xml = ReadAll(Path("t.xml"));
    // This format has no XML declaration.
    EXPECT_FALSE(xml.startsWith(QStringLiteral("<?xml")));
    EXPECT_TRUE(xml.contains(QStringLiteral("rs:name='Unit&#95;Price' rs:number='1'")));
    // Attributes are named c0, c1 and so on by column position, and numbered from 1 in the schema.
    // The hidden third column is therefore c2 with rs:number 3, and the schema keeps it although
    // no row carries it.
    EXPECT_TRUE(xml.contains(QStringLiteral("<s:AttributeType name='c2' rs:name='Hidden' rs:number='3'")));
    EXPECT_TRUE(xml.contains(QStringLiteral("<s:datatype dt:type='string' dt:maxLength='40'/>")));
    // Number cells lose their grouping, the dot and colons become numeric references, and the
    // control character becomes the replacement character.
    EXPECT_TRUE(xml.contains(QStringLiteral(
        "\t<z:row c0='1234&#46;5' c1='2003-01-05 10&#58;20&#58;30' c3='ctl&#65533;char'/>\r\n")));
    // Empty number cell: 0; no row carries the hidden column.
    EXPECT_TRUE(xml.contains(QStringLiteral("\t<z:row c0='0' c1='' c3='a&#60;b&#62;&#38;&#39;&#34;'/>")));
    EXPECT_FALSE(xml.contains(QStringLiteral(" c2=")));

    // The parsed values are the cells' values.
    const QString parsed = Python(QStringLiteral(
        "import sys,xml.dom.minidom as m\n"
        "d=m.parse(sys.argv[1])\n"
        "print('|'.join(r.getAttribute('c3') for r in d.getElementsByTagName('z:row')))"), Path("t.xml"));
    // After parsing, the references decode back. The third value is the function row's fourth
    // cell, 27.
    EXPECT_EQ(parsed, QStringLiteral("ctl\uFFFDchar|a<b>&'\"|27"));
}

TEST_F(ExportWriters, StandardXmlValidatesAgainstItsOwnSchema)
{
    f.Load({{"Unit_Price", DataKind::Number},
            {"Order date", DataKind::Date},
            {"Customer"},
            {"2nd", DataKind::Number}},
           {{"1,234.50", "2003-01-05 10:20:30", "O'Brien, Ltd", ""},
            {"", "", "a fairly long customer name", "3"}});
    // The longest Customer value, "a fairly long customer name", has 27 characters. The schema
    // states maxLength 27, checked below, so the data still validates.
    f.columns[2].lngMaxLength = 12; // outgrown by the second row
    AddSumRow();
    StandardXmlWriter::Options options;
    // Fixed metadata and a fixed generation time make the document's opening attributes exact.
    options.computer = QStringLiteral("host-1");
    options.user = QStringLiteral("me");
    options.dataSource = QStringLiteral("Driver=SQLite3;Database=x.db");
    options.version = QStringLiteral("1.2.3");
    options.generated = QDateTime(QDate(2003, 1, 5), QTime(14, 7, 9));
    // The title "2003 sales" starts with a digit and holds a space, which shows in the row element
    // and in the percent-encoded schema location.
    const ExportResult result = StandardXmlWriter::Write(Source(), Path("2003 sales"), "2003 sales", options);
    EXPECT_TRUE(result.complete);
    EXPECT_EQ(result.count, 3);
    const auto [code, messages] = Xmllint({"--noout", "--schema", Path("2003 sales.xsd"), Path("2003 sales.xml")});
    EXPECT_EQ(code, 0) << messages.toStdString();
    const QString xml = ReadAll(Path("2003 sales.xml"));
    // Dates are written in dateTime form with a T, and metadata values pass through the text
    // encoding, so =, ; and . become references.
    EXPECT_TRUE(xml.startsWith(QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<Data-Set xmlns:od=\"urn:schemas-microsoft-com:officedata\" "
        "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xsi:noNamespaceSchemaLocation=\"2003%20sales.xsd\" "
        "Title=\"2003 sales\" Rows=\"3\" Generated=\"2003-01-05T14:07:09\" Computer=\"host-1\" User=\"me\" "
        "Data-Source=\"Driver&#61;SQLite3&#59;Database&#61;x&#46;db\" Tabulor=\"1&#46;2&#46;3\">\r\n"
        "<_x0032_003_x0020_sales>\r\n<Unit_x0026__x0023_95_x003B_Price>1234&#46;5</Unit_x0026__x0023_95_x003B_Price>\r\n"
        "<Order_x0020_date>2003-01-05T10&#58;20&#58;30</Order_x0020_date>\r\n")));
    // An empty number is 0; an empty date is left out.
    EXPECT_TRUE(xml.contains(QStringLiteral("<_x0032_003_x0020_sales>\r\n<Unit_x0026__x0023_95_x003B_Price>0</Unit_x0026__x0023_95_x003B_Price>\r\n<Customer>")));
    const QString xsd = ReadAll(Path("2003 sales.xsd"));
    // "2nd" begins with a digit, and minOccurs 0 lets a row leave the element out.
    EXPECT_TRUE(xsd.contains(QStringLiteral("<xsd:element name=\"_x0032_nd\" minOccurs=\"0\" od:jetType=\"double\"")));
    EXPECT_TRUE(xsd.contains(QStringLiteral("<xsd:maxLength value=\"27\"/>")));

    // A cell that breaks the schema is caught by it: the check is real.
    QString broken = xml;
    // ">3<" is the second row's "2nd" value. "three" is not a number, so xmllint must now refuse
    // the file.
    broken.replace(QStringLiteral(">3<"), QStringLiteral(">three<"));
    WriteAll(Path("broken.xml"), broken.toUtf8());
    EXPECT_NE(Xmllint({"--noout", "--schema", Path("2003 sales.xsd"), Path("broken.xml")}).first, 0);
}

TEST_F(ExportWriters, DatabaseFileStoresTypedValuesAndSkipsFunctionRows)
{
    LoadMixed();
    AddSumRow();
    volibrary::testing::ScriptedPrompter prompter;
    DatabaseFileWriter::Options options;
    // The table name keeps its brackets as given.
    options.tableName = QStringLiteral("Sales [Q1]");
    options.prompter = &prompter;
    options.dialogCaption = QStringLiteral("Caption");
    bool ready = false;
    options.tableReady = [&ready] { ready = true; };
    const QString path = Path("out.sqlite");
    ExportResult result = DatabaseFileWriter::Write(Source(), path, options);
    EXPECT_TRUE(result.complete) << result.error.toStdString();
    // Three data rows are stored; the function row is not.
    EXPECT_EQ(result.count, 3);
    EXPECT_TRUE(ready);
    const QString script = QStringLiteral(
        "import sqlite3,sys,json\n"
        "c=sqlite3.connect(sys.argv[1])\n"
        "rows=c.execute('SELECT \"Name\", \"Amount\", typeof(\"Amount\"), \"When\", \"Note\" FROM \"Sales [Q1]\" ORDER BY rowid').fetchall()\n"
        "print(json.dumps(rows))\n"
        "print(json.dumps([r[1] for r in c.execute('PRAGMA table_info(\"Sales [Q1]\")')]))");
    // Amount is stored as REAL, with its empty cell as NULL. When stays text, with "not a date" as
    // an empty string, and the hidden and nameless columns get no table column.
    EXPECT_EQ(Python(script, path), QStringLiteral(
        "[[\"O'Brien, Ltd\", 1234.5, \"real\", \"2003-01-05 10:20:30\", \"say \\\"hi\\\"\"], "
        "[\"<b>bold</b>\", null, \"null\", \"\", \"line1\\nline2\"], "
        "[\"S\\u00f8ren & Co\", -12.0, \"real\", \"2024-02-29\", \"\"]]\n"
        "[\"Name\", \"Amount\", \"When\", \"Note\"]"));
    // Writing a new table asks nothing.
    EXPECT_TRUE(prompter.Prompts().empty());

    // Again into the same table, now with a new column: the question, then rows appended and the
    // column added (filled for the new rows only).
    f.grid.SetColWidth(3, 1000);
    // Ok on the table-exists question means adding to the existing rows.
    prompter.Script(volibrary::MessageResult::Ok);
    result = DatabaseFileWriter::Write(Source(), path, options);
    EXPECT_TRUE(result.complete) << result.error.toStdString();
    ASSERT_EQ(prompter.Prompts().size(), 1u);
    EXPECT_EQ(prompter.Prompts()[0].title, "Caption  -  Table already exists...");
    EXPECT_EQ(prompter.Prompts()[0].text, DatabaseFileWriter::TableExistsText("Sales [Q1]", QFileInfo(path).absoluteFilePath()));
    // Three old rows plus three new make 6. Secret is filled only for the new rows, and 3 × 9 =
    // 27.
    EXPECT_EQ(Python(QStringLiteral(
        "import sqlite3,sys\n"
        "c=sqlite3.connect(sys.argv[1])\n"
        "print(c.execute('SELECT count(*), count(\"Secret\"), sum(\"Secret\") FROM \"Sales [Q1]\"').fetchone())"), path),
        QStringLiteral("(6, 3, 27.0)"));

    // Cancel leaves the table as it was.
    prompter.Script(volibrary::MessageResult::Cancel);
    // Cancel marks the result cancelled with count 0, and the row count stays 6.
    result = DatabaseFileWriter::Write(Source(), path, options);
    EXPECT_TRUE(result.cancelled);
    EXPECT_EQ(result.count, 0);
    EXPECT_EQ(Python(QStringLiteral("import sqlite3,sys\nprint(sqlite3.connect(sys.argv[1]).execute('SELECT count(*) FROM \"Sales [Q1]\"').fetchone()[0])"), path),
              QStringLiteral("6"));
}

TEST(ExportWriterText, TableExistsQuestion)
{
    // Lines end in CR LF, tabs align the words, and the path is shown as given.
    EXPECT_EQ(DatabaseFileWriter::TableExistsText("Sales", "/tmp/db.sqlite"),
              "TABLE:\t\"Sales\" already exists in Access database...\r\n\r\n\t\"/tmp/db.sqlite\"\r\n\r\n\r\n"
              "OPTIONS:\tPlease select one of the following buttons...\r\n\r\n"
              "     [ OK ]\t\t=  ADD to existing information (default)\r\n"
              "     [ Cancel ]\t=  CANCEL the exporting process\r\n\r\n");
}

TEST_F(ExportWriters, XlsxCellsAreTyped)
{
    // A column's third entry gives its number format.
    f.Load({{"Name"},
            {"Amount", DataKind::Number, "#,##0.00"},
            {"When", DataKind::Date, "dd-mmm-yyyy"}},
           {{"O'Brien, Ltd", "1,234.50", "2003-01-05 10:20:30"}, {"x", "", "not a date"}});
    AddSumRow();
    XlsxFileWriter::Options options;
    // Characters a sheet name cannot hold are removed, so "Sales: [Q1]/2003" becomes "Sales
    // Q12003".
    options.sheetName = QStringLiteral("Sales: [Q1]/2003");
    const ExportResult result = XlsxFileWriter::Write(Source(), Path("out.xlsx"), options);
    EXPECT_TRUE(result.complete) << result.error.toStdString();
    EXPECT_EQ(result.count, 3);
    const QString cells = Python(QStringLiteral(
        "import openpyxl,sys\n"
        "wb=openpyxl.load_workbook(sys.argv[1]); ws=wb.active\n"
        "print(ws.title, ws.freeze_panes)\n"
        "for row in ws.iter_rows():\n"
        "    print('|'.join('%s:%r:%s:%s' % (c.data_type, c.value, c.number_format, c.font.b) for c in row))"),
        Path("out.xlsx"));
    // First the title and frozen pane A2, then the bold General header. Then typed data cells in
    // the column's format, an empty number as a formatted empty cell, a non-date kept as a string,
    // and the bold function row.
    EXPECT_EQ(cells, QStringLiteral(
        "Sales Q12003 A2\n"
        "s:'Name':General:True|s:'Amount':General:True|s:'When':General:True\n"
        "s:\"O'Brien, Ltd\":General:False|n:1234.5:#,##0.00:False|d:datetime.datetime(2003, 1, 5, 10, 20, 30):dd-mmm-yyyy:False\n"
        "s:'x':General:False|n:None:General:False|s:'not a date':General:False\n"
        "s:'Sum':General:True|n:1222.5:#,##0.00:True|n:None:dd-mmm-yyyy:True"));
}

// A workbook cell holds at most 32,767 characters: longer texts are cut, the rest of the export
// goes on, and the result says how many cells were cut.
TEST_F(ExportWriters, XlsxCutsTextsLongerThanACellHolds)
{
    // 40,000 characters, over the limit.
    const QString longAscii(40000, u'x');
    // Over the limit in characters. The cut counts characters, so the last kept one is still a
    // whole é, code 233.
    const QString longAccents(33000, QChar(0xE9)); // two UTF-8 bytes each
    // Exactly the limit, so it is neither cut nor counted.
    const QString exact(32767, u'y');
    f.Load({{"Name"}, {"Amount", DataKind::Number}},
           {{longAscii, "1"}, {exact, "2"}, {longAccents, "3"}, {"short", "4"}});
    const ExportResult result = XlsxFileWriter::Write(Source(), Path("long.xlsx"), {});
    EXPECT_TRUE(result.complete) << result.error.toStdString();
    EXPECT_EQ(result.count, 4);
    // Two cells are cut: the long ASCII text and the accented one.
    EXPECT_EQ(result.cutCells, 2);
    EXPECT_EQ(Python(QStringLiteral(
        "import openpyxl,sys\n"
        "ws=openpyxl.load_workbook(sys.argv[1]).active\n"
        "for a,b in ws.iter_rows(min_row=2, values_only=True): print(len(a), ord(a[0]), ord(a[-1]), b)"),
        Path("long.xlsx")),
        QStringLiteral("32767 120 120 1\n32767 121 121 2\n32767 233 233 3\n5 115 116 4"));
    EXPECT_EQ(XlsxFileWriter::CutCellsText(2),
              "2 cells held more than 32767 characters, the most a workbook cell holds: only the first "
              "32767 were written.");
    EXPECT_TRUE(XlsxFileWriter::CutCellsText(1).startsWith("1 cell held more than"));
    // Zero cut cells give no text.
    EXPECT_EQ(XlsxFileWriter::CutCellsText(0), QString());
}

// A join's two "id" columns: distinct elements in the data and the schema, and the schema
// compiles and validates the data.
TEST_F(ExportWriters, StandardXmlGivesColumnsOfOneNameDistinctElements)
{
    // Two "id" columns, an "ID" that differs only in case, and a third "id" holding text.
    f.Load({{"id", DataKind::Number},
            {"name"},
            {"id", DataKind::Number},
            {"ID", DataKind::Number},
            {"id"}},
           {{"1", "a", "10", "100", "t"}, {"2", "b", "", "200", "u"}});
    const ExportResult result = StandardXmlWriter::Write(Source(), Path("join"), "join", {});
    EXPECT_TRUE(result.complete) << result.error.toStdString();
    const auto [code, messages] = Xmllint({"--noout", "--schema", Path("join.xsd"), Path("join.xml")});
    EXPECT_EQ(code, 0) << messages.toStdString();
    // Repeats of a name get _2, then _3, in column order, while "ID" keeps its name. The empty
    // number is written as 0.
    EXPECT_EQ(Python(QStringLiteral(
        "import sys,xml.dom.minidom as m\n"
        "d=m.parse(sys.argv[1])\n"
        "for r in d.getElementsByTagName('join'):\n"
        "    print(' '.join(c.tagName+'='+c.firstChild.data for c in r.childNodes if c.nodeType==1))"),
        Path("join.xml")),
        QStringLiteral("id=1 name=a id_2=10 ID=100 id_3=t\nid=2 name=b id_2=0 ID=200 id_3=u"));
    const QString xsd = ReadAll(Path("join.xsd"));
    // Each name must have exactly one element declaration in the schema.
    for (const char* element : {"<xsd:element name=\"id\" ", "<xsd:element name=\"id_2\" ", "<xsd:element name=\"id_3\" "})
        EXPECT_EQ(xsd.count(QString::fromLatin1(element)), 1) << element;
}

// The header cells' alignment word: a loaded grid (header alignment 0) gives an empty word;
// 1, 3 and 7 name LEFT, CENTER and RIGHT; any other keeps the word before it.
TEST_F(ExportWriters, HtmlHeaderAlignmentWord)
{
    f.Load({{"A"}, {"B"}, {"C"}, {"D"}, {"E"}}, {{"1", "2", "3", "4", "5"}});
    HtmlWriter::Write(Source(), Path("fresh.htm"), {});
    // With every header alignment at 0, all five header cells get an empty word.
    EXPECT_EQ(ReadAll(Path("fresh.htm")).count(QStringLiteral("<B><P ALIGN=\"\">")), 5);

    // Per column: 0 keeps the empty word, 7 gives RIGHT, and 4 keeps RIGHT from the column before.
    // Then 3 gives CENTER and 1 gives LEFT.
    const int alignments[] = {0, 7, 4, 3, 1};
    for (int col = 0; col < 5; ++col)
        f.grid.SetColAlignmentFixed(col, alignments[col]);
    HtmlWriter::Write(Source(), Path("set.htm"), {});
    const QString html = ReadAll(Path("set.htm"));
    for (const char* cell : {"<B><P ALIGN=\"\">A</B></TD>", "<B><P ALIGN=\"RIGHT\">B</B></TD>",
                             "<B><P ALIGN=\"RIGHT\">C</B></TD>", "<B><P ALIGN=\"CENTER\">D</B></TD>",
                             "<B><P ALIGN=\"LEFT\">E</B></TD>"})
        EXPECT_TRUE(html.contains(QString::fromLatin1(cell))) << cell;
}

// The footer's time of writing is in the grid's display locale, as its cells are shown.
TEST_F(ExportWriters, HtmlFooterTimeIsInTheGridsLocale)
{
    f.Load({{"A"}}, {{"1"}});
    HtmlWriter::Options options;
    options.summary = QStringLiteral("[Records: 1]");
    // A fixed time makes the footer text exact.
    options.now = QDateTime(QDate(2024, 2, 29), QTime(13, 45));
    // The locale returns to en_GB last, showing that each write uses the locale set just before
    // it.
    const std::pair<const char*, const char*> cases[] = {
        {"en_GB", "29/02/2024 13:45"},
        {"de_DE", "29.02.24 13:45"},
        {"en_GB", "29/02/2024 13:45"},
    };
    for (const auto& [locale, shown] : cases) {
        f.grid.SetTextCodec(volibrary::CellTextCodec(QLocale(QString::fromLatin1(locale))));
        HtmlWriter::Write(Source(), Path("footer.htm"), options);
        // The same file is overwritten on each pass.
        EXPECT_TRUE(ReadAll(Path("footer.htm")).contains(QStringLiteral("[Records: 1]; [Last-update: %1]").arg(QString::fromLatin1(shown))))
            << locale;
    }
}

// Texts go into the database file without the spaces around them (tabs and line breaks inside
// are content).
TEST_F(ExportWriters, DatabaseFileTrimsTexts)
{
    // Spaces are trimmed at both ends, but the leading tab stays, "   " becomes empty, and the
    // inner double space stays.
    f.Load({{"Name"}, {"Note"}}, {{"  padded  ", "\tin tab "}, {"   ", "a  b"}});
    DatabaseFileWriter::Options options;
    options.tableName = QStringLiteral("t");
    EXPECT_TRUE(DatabaseFileWriter::Write(Source(), Path("trim.sqlite"), options).complete);
    EXPECT_EQ(Python(QStringLiteral(
        "import sqlite3,sys,json\n"
        "print(json.dumps(sqlite3.connect(sys.argv[1]).execute('SELECT Name, Note FROM t ORDER BY rowid').fetchall()))"),
        Path("trim.sqlite")),
        QStringLiteral("[[\"padded\", \"\\tin tab\"], [\"\", \"a  b\"]]"));
}

TEST_F(ExportWriters, JsonKeysByTitleWithNumbersAsNumbers)
{
    // Two columns share the title Amount, so the second key gets " (2)".
    f.Load({{"Name"}, {"Amount", DataKind::Number}, {"Amount", DataKind::Number}},
           {{"a \"q\"\t", "1,234.50", "007"}, {"b", "", "x"}});
    EXPECT_TRUE(JsonWriter::Write(Source(), Path("out.json")).complete);
    // "1,234.50" becomes 1234.5 and "007" becomes 7. An empty number cell is null, and the
    // non-number "x" stays a string.
    EXPECT_EQ(Python(QStringLiteral("import json,sys\nprint(json.dumps(json.load(open(sys.argv[1]))))"), Path("out.json")),
              QStringLiteral("[{\"Name\": \"a \\\"q\\\"\\t\", \"Amount\": 1234.5, \"Amount (2)\": 7}, "
                             "{\"Name\": \"b\", \"Amount\": null, \"Amount (2)\": \"x\"}]"));
}

// A stopped export leaves the older file whole, whatever the format, and no stray files behind.
TEST_F(ExportWriters, InterruptedExportLeavesTheOldFileWhole)
{
    std::vector<QStringList> rows;
    // 100 rows, so the stop comes well before the end.
    for (int i = 0; i < 100; ++i)
        rows.push_back({QStringLiteral("row %1").arg(i), QString::number(i)});
    f.Load({{"Name"}, {"N", DataKind::Number}}, rows);
    // Returns false once 40 rows are written, so each writer stops with a count of 40.
    const ExportProgress stopAt40 = [](int, long written) { return written < 40; };
    const QByteArray old("an older good export");
    struct Target
    {
        const char* file;
        std::function<ExportResult(const QString&)> write;
    };
    volibrary::testing::ScriptedPrompter prompter;
    const Target targets[] = {
        {"a.csv", [&](const QString& p) { return CsvWriter::Write(Source(), p, {}, stopAt40); }},
        {"a.htm", [&](const QString& p) { return HtmlWriter::Write(Source(), p, {}, stopAt40); }},
        {"a.xml", [&](const QString& p) { return TabulorXmlWriter::Write(Source(), p, stopAt40); }},
        {"a.json", [&](const QString& p) { return JsonWriter::Write(Source(), p, stopAt40); }},
        {"a.xlsx", [&](const QString& p) { return XlsxFileWriter::Write(Source(), p, {}, stopAt40); }},
        {"s.xml", [&](const QString& p) {
             // The standard XML writer adds .xml and .xsd to the base path itself, so the
             // extension is cut off here.
             return StandardXmlWriter::Write(Source(), p.chopped(4), "s", {}, stopAt40);
         }},
    };
    for (const Target& t : targets) {
        // Each target first holds an older file, whose bytes must be unchanged after the stopped
        // run.
        WriteAll(Path(t.file), old);
        const ExportResult result = t.write(Path(t.file));
        EXPECT_TRUE(result.cancelled) << t.file;
        EXPECT_FALSE(result.complete) << t.file;
        EXPECT_EQ(result.count, 40) << t.file;
        QFile file(Path(t.file));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), old) << t.file;
    }
    // A new database file that was stopped is not created; an existing one keeps its rows.
    DatabaseFileWriter::Options db;
    db.tableName = QStringLiteral("t");
    db.prompter = &prompter;
    // A stopped write to a file that did not exist leaves no file.
    EXPECT_TRUE(DatabaseFileWriter::Write(Source(), Path("new.sqlite"), db, stopAt40).cancelled);
    EXPECT_FALSE(QFile::exists(Path("new.sqlite")));
    EXPECT_TRUE(DatabaseFileWriter::Write(Source(), Path("old.sqlite"), db).complete);
    // Ok appends to the existing table, yet the stop at 40 must leave the earlier 100 rows and add
    // none.
    prompter.Script(volibrary::MessageResult::Ok);
    EXPECT_TRUE(DatabaseFileWriter::Write(Source(), Path("old.sqlite"), db, stopAt40).cancelled);
    EXPECT_EQ(Python(QStringLiteral("import sqlite3,sys\nprint(sqlite3.connect(sys.argv[1]).execute('SELECT count(*) FROM t').fetchone()[0])"),
                     Path("old.sqlite")),
              QStringLiteral("100"));
    // Only the files the test wrote remain: no new.sqlite, no s.xsd and no leftovers of the
    // stopped writes.
    QStringList left = QDir(dir.path()).entryList(QDir::Files);
    left.sort();
    EXPECT_EQ(left, QStringList({"a.csv", "a.htm", "a.json", "a.xlsx", "a.xml", "old.sqlite", "s.xml"}));
}

TEST(ExportNames, CleaningRules)
{
    // In file names, ".", "/", "*" and "?" each give a space. In the table name, the trailing
    // space where "!" stood is kept, not trimmed.
    EXPECT_EQ(ExportNames::CleanFileName("Sales.2003/04"), "Sales 2003 04");
    EXPECT_EQ(ExportNames::CleanFileName("a*b?c"), "a b c");
    EXPECT_EQ(ExportNames::CleanTableName("Sales [2003].Q1!"), "Sales 2003 Q1 ");
    EXPECT_EQ(ExportNames::CleanTableName("a.[b"), "a b");
}

} // namespace
