// Saved results (our binary result file) and XML rowsets (from a file and over http).

#include <volibrary/data/command.h>
#include <volibrary/data/connection.h>
#include <volibrary/data/dataerror.h>
#include <volibrary/data/datasource.h>
#include <volibrary/data/recordset.h>
#include <volibrary/data/resultfile.h>
#include <volibrary/data/rowblock.h>
#include <volibrary/data/rowsink.h>
#include <volibrary/data/xmlrowset.h>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <sqlite3.h>
#include <sys/stat.h>

using namespace volibrary::data;

namespace {

QCoreApplication* App()
{
    static int argc = 1;
    static char name[] = "test_dataresultfile";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* app = new QCoreApplication(argc, argv);
    return app;
}

std::unique_ptr<Recordset> SampleResult(const QString& folder, int rows)
{
    const QString path = folder + QStringLiteral("/source.sqlite");
    sqlite3* db = nullptr;
    sqlite3_open(path.toUtf8().constData(), &db);
    sqlite3_exec(db,
                 "CREATE TABLE s (id INTEGER, name VARCHAR(30), amount NUMERIC(10,2), day DATE, note TEXT);"
                 "WITH RECURSIVE g(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM g WHERE n < 10000)"
                 " INSERT INTO s SELECT n, 'näme ' || n, n * 1.5, date('2020-01-01', '+' || n || ' days'),"
                 " CASE WHEN n % 3 = 0 THEN NULL ELSE 'line1' || char(13, 10) || 'line2' END FROM g;",
                 nullptr, nullptr, nullptr);
    sqlite3_close(db);
    Connection cn;
    cn.Open(path);
    Command cmd;
    cmd.SetActiveConnection(&cn);
    cmd.SetCommandText(QStringLiteral("SELECT * FROM s WHERE id <= %1 ORDER BY id").arg(rows));
    return cmd.Execute();
}

void ExpectSame(const Recordset& a, const Recordset& b)
{
    ASSERT_EQ(a.Fields(), b.Fields());
    ASSERT_EQ(a.RecordCount(), b.RecordCount());
    for (std::int64_t r = 0; r < a.RecordCount(); ++r)
        for (int c = 0; c < a.FieldCount(); ++c) {
            ASSERT_EQ(a.IsNull(r, c), b.IsNull(r, c)) << r << "," << c;
            ASSERT_EQ(a.Text(r, c), b.Text(r, c)) << r << "," << c;
        }
}

TEST(ResultFile, RoundTripGivesTheSameFieldsTypesAndRows)
{
    QTemporaryDir dir;
    for (int rows : {0, 1, 9999}) {
        auto original = SampleResult(dir.path(), rows);
        const QString file = dir.filePath(QStringLiteral("result%1.ado").arg(rows));
        original->Save(file);
        Recordset reread;
        reread.Open(file);
        ExpectSame(*original, reread);
        EXPECT_EQ(reread.Fields()[2].Type(), AdoType::Numeric);
        EXPECT_EQ(reread.Fields()[2].NumericScale(), 2);
        // Saving again over an existing file replaces it.
        reread.Save(file);
        Recordset again;
        again.Open(file);
        ExpectSame(*original, again);
    }
    Recordset limited;
    limited.SetMaxRecords(501);
    limited.Open(dir.filePath(QStringLiteral("result9999.ado")));
    EXPECT_EQ(limited.RecordCount(), 501);
}

// The cache file lives in a folder others may write to: a link put at its name is replaced, never
// written through, and a cache file made private stays private.
TEST(ResultFile, ALinkAtTheFileIsReplacedAndAReplacedFileKeepsItsMode)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    auto result = SampleResult(dir.path(), 3);
    const QString victim = dir.filePath("victim");
    {
        QFile file(victim);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("the victim's own file\n");
    }
    const QString linked = dir.filePath("linked.ado");
    ASSERT_TRUE(QFile::link(victim, linked));
    result->Save(linked);
    QFile victimFile(victim);
    ASSERT_TRUE(victimFile.open(QIODevice::ReadOnly));
    EXPECT_EQ(victimFile.readAll(), "the victim's own file\n");
    EXPECT_TRUE(QFileInfo(linked).isFile());
    EXPECT_FALSE(QFileInfo(linked).isSymLink());

    const QString kept = dir.filePath("kept.ado");
    result->Save(kept);
    ASSERT_EQ(::chmod(QFile::encodeName(kept).constData(), 0600), 0);
    result->Save(kept);
    struct stat info = {};
    ASSERT_EQ(::lstat(QFile::encodeName(kept).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0600u);
}

// A sink that keeps how many rows it got.
struct CountingSink : RowSink
{
    void Begin(const std::vector<Field>& f) override { fields = int(f.size()); }
    bool Rows(const RowBlock& block) override
    {
        rows += block.RowCount();
        return true;
    }
    void End() override { ended = true; }
    int fields = 0;
    int rows = 0;
    bool ended = false;
};

TEST(ResultFile, TheHeaderTagSaysWhatTheFileHolds)
{
    QTemporaryDir dir;
    auto original = SampleResult(dir.path(), 300);
    const QString tagged = dir.filePath(QStringLiteral("tagged.ado"));
    {
        ResultFileWriter writer(tagged, QByteArrayLiteral("query-hash-1"));
        writer.Begin(original->Fields());
        RowBlock block{original->FieldCount()};
        for (std::int64_t r = 0; r < original->RecordCount(); ++r) {
            for (int c = 0; c < original->FieldCount(); ++c) {
                if (original->IsNull(r, c))
                    block.AppendNull(c);
                else
                    block.Append(c, original->Text(r, c));
            }
            block.EndRow();
        }
        writer.Rows(block);
        writer.End();
        writer.Commit();
    }
    EXPECT_EQ(ResultFile::Tag(tagged), QByteArrayLiteral("query-hash-1"));
    CountingSink sink;
    ResultFile::Read(tagged, sink);
    EXPECT_EQ(sink.rows, 300);
    EXPECT_TRUE(sink.ended);

    // Saved without a tag, and not a result file at all: no tag.
    const QString plain = dir.filePath(QStringLiteral("plain.ado"));
    original->Save(plain);
    EXPECT_TRUE(ResultFile::Tag(plain).isEmpty());
    EXPECT_TRUE(ResultFile::Tag(dir.filePath(QStringLiteral("source.sqlite"))).isEmpty());
    EXPECT_TRUE(ResultFile::Tag(dir.filePath(QStringLiteral("missing.ado"))).isEmpty());
}

TEST(ResultFile, DamagedFilesAreRefusedWhole)
{
    QTemporaryDir dir;
    auto original = SampleResult(dir.path(), 2000);
    const QString good = dir.filePath(QStringLiteral("good.ado"));
    original->Save(good);
    QFile in(good);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    const QByteArray bytes = in.readAll();

    struct Case
    {
        const char* what;
        QByteArray content;
    };
    QByteArray flipped = bytes;
    flipped[bytes.size() / 2] = char(flipped[bytes.size() / 2] ^ 0x20);
    QByteArray badVersion = bytes;
    badVersion[4] = 9;
    QByteArray badMagic = bytes;
    badMagic[0] = 'X';
    const std::vector<Case> cases = {
        {"truncated", bytes.left(bytes.size() - 100)},
        {"cut after the header", bytes.left(40)},
        {"one bit flipped", flipped},
        {"unknown version", badVersion},
        {"wrong signature", badMagic},
        {"empty", QByteArray()},
        {"trailing garbage", bytes + "xx"},
    };
    for (const Case& c : cases) {
        const QString path = dir.filePath(QStringLiteral("bad.ado"));
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(c.content);
        out.close();
        Recordset rs;
        try {
            rs.Open(path);
            ADD_FAILURE() << c.what;
        } catch (const DataError& e) {
            EXPECT_EQ(e.Number(), DataError::FileDamaged) << c.what;
            EXPECT_TRUE(e.Message().contains(QLatin1String("damaged"))) << e.Message().toStdString();
        }
        EXPECT_EQ(rs.State(), ObjectState::Closed) << c.what;
        EXPECT_EQ(rs.RecordCount(), -1) << "nothing half-read: " << c.what;
    }
    Recordset missing;
    try {
        missing.Open(dir.filePath(QStringLiteral("missing.ado")));
        FAIL();
    } catch (const DataError& e) {
        EXPECT_EQ(e.Number(), DataError::DataSourceNotFound);
    }
}

const char* kRowsetXml = R"(<xml xmlns:s='uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882'
	xmlns:dt='uuid:C2F41010-65B3-11d1-A29F-00AA00C14882'
	xmlns:rs='urn:schemas-microsoft-com:rowset'
	xmlns:z='#RowsetSchema'>
<s:Schema id='RowsetSchema'>
	<s:ElementType name='row' content='eltOnly'>
		<s:AttributeType name='c0' rs:name='Customer Name' rs:number='1' rs:nullable='true'>
			<s:datatype dt:type='string' dt:maxLength='40'/>
		</s:AttributeType>
		<s:AttributeType name='c1' rs:name='Amount' rs:number='2'>
			<s:datatype dt:type='number' rs:dbtype='numeric' dt:maxLength='19' rs:scale='2' rs:precision='12'/>
		</s:AttributeType>
		<s:AttributeType name='c2' rs:name='Ordered' rs:number='3'>
			<s:datatype dt:type='dateTime' rs:dbtype='timestamp' dt:maxLength='16'/>
		</s:AttributeType>
		<s:AttributeType name='c3' rs:name='Paid' rs:number='4'>
			<s:datatype dt:type='boolean' dt:maxLength='2'/>
		</s:AttributeType>
		<s:AttributeType name='Qty' rs:number='5'>
			<s:datatype dt:type='int' dt:maxLength='4'/>
		</s:AttributeType>
		<s:extends type='rs:rowbase'/>
	</s:ElementType>
</s:Schema>
<rs:data>
	<z:row c0='Caf&#233; &amp; Co' c1='12.50' c2='2003-01-05T10:20:30' c3='True' Qty='3'/>
	<z:row c1='0' c2='2003-01-05 10&#58;20&#58;30' c3='0'/>
	<z:row c0='' Qty='-7'/>
</rs:data>
</xml>
)";

void ExpectRowsetXml(const Recordset& rs)
{
    ASSERT_EQ(rs.FieldCount(), 5);
    EXPECT_EQ(rs.Fields()[0].Name(), QStringLiteral("Customer Name"));
    EXPECT_EQ(rs.Fields()[0].DefinedSize(), 40);
    EXPECT_EQ(rs.Fields()[4].Name(), QStringLiteral("Qty"));
    const std::vector<int> types = {AdoType::VarWChar, AdoType::Numeric, AdoType::DBTimeStamp, AdoType::Boolean, AdoType::Integer};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(rs.Fields()[i].Type(), types[i]) << i;
    ASSERT_EQ(rs.RecordCount(), 3);
    EXPECT_EQ(rs.Text(0, 0), "Café & Co");
    EXPECT_EQ(rs.Text(0, 1), "12.50");
    EXPECT_EQ(rs.Text(0, 2), "2003-01-05 10:20:30");
    EXPECT_EQ(rs.Text(0, 3), "True");
    EXPECT_EQ(rs.Text(0, 4), "3");
    EXPECT_TRUE(rs.IsNull(1, 0)) << "a missing attribute is NULL";
    EXPECT_EQ(rs.Text(1, 2), "2003-01-05 10:20:30");
    EXPECT_EQ(rs.Text(1, 3), "False");
    EXPECT_TRUE(rs.IsNull(1, 4));
    EXPECT_FALSE(rs.IsNull(2, 0)) << "an empty attribute is an empty text, not NULL";
    EXPECT_TRUE(rs.IsNull(2, 1));
    EXPECT_EQ(rs.Text(2, 4), "-7");
}

TEST(XmlRowset, ReadsTheRowsetLayoutFromAFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("report.XML"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(kRowsetXml);
    f.close();
    Recordset rs;
    rs.Open(path);
    ExpectRowsetXml(rs);

    for (const QByteArray& bad : {QByteArray("<xml><rs:data><z:row c0='1'"), QByteArray("not xml at all"), QByteArray("<xml/>")}) {
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(bad);
        f.close();
        Recordset broken;
        EXPECT_THROW(broken.Open(path), DataError) << bad.constData();
        EXPECT_EQ(broken.State(), ObjectState::Closed);
    }
}

// Answers every request with `body` (or never answers when `silent`).
class TinyHttpServer
{
public:
    TinyHttpServer(QByteArray status, QByteArray body, bool silent = false)
    {
        App();
        server.listen(QHostAddress::LocalHost);
        QObject::connect(&server, &QTcpServer::newConnection, [this, status, body, silent] {
            QTcpSocket* socket = server.nextPendingConnection();
            if (silent)
                return;
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket, status, body] {
                if (!socket->readAll().contains("\r\n\r\n"))
                    return;
                socket->write("HTTP/1.1 " + status + "\r\nContent-Type: text/xml\r\nContent-Length: "
                              + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
                socket->disconnectFromHost();
            });
        });
    }
    QString Url(const char* path) const { return QStringLiteral("http://127.0.0.1:%1%2").arg(server.serverPort()).arg(QLatin1String(path)); }

    QTcpServer server;
};

TEST(XmlRowset, ReadsTheRowsetLayoutOverHttp)
{
    TinyHttpServer ok("200 OK", kRowsetXml);
    Recordset rs;
    rs.Open(ok.Url("/reports/sales?x=1"));
    ExpectRowsetXml(rs);

    TinyHttpServer missing("404 Not Found", "gone");
    Recordset notFound;
    try {
        notFound.Open(missing.Url("/nothing.xml"));
        FAIL();
    } catch (const DataError& e) {
        EXPECT_EQ(e.Number(), DataError::DataSourceNotFound);
    }

    TinyHttpServer silent("200 OK", {}, true);
    try {
        struct Sink : RowSink
        {
            void Begin(const std::vector<Field>&) override {}
            bool Rows(const RowBlock&) override { return true; }
        } sink;
        XmlRowset::Read(DataSource::ParseQuery(silent.Url("/slow.xml")), sink, 1);
        FAIL();
    } catch (const DataError& e) {
        EXPECT_EQ(e.Number(), DataError::Timeout);
    }
}

// A sink that keeps what it is given as text: "name,name" then one "v|v" line per row (NULL as ~).
struct TextSink : RowSink
{
    QStringList lines;
    int columns = -1;
    void Begin(const std::vector<Field>& fields) override
    {
        QStringList names;
        for (const Field& f : fields)
            names << f.Name();
        lines << names.join(',');
        columns = int(fields.size());
    }
    bool Rows(const RowBlock& block) override
    {
        EXPECT_EQ(block.ColumnCount(), columns);
        for (int r = 0; r < block.RowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < block.ColumnCount(); ++c)
                cells << (block.IsNull(r, c) ? QStringLiteral("~") : QString::fromUtf8(block.Text(r, c).data(), qsizetype(block.Text(r, c).size())));
            lines << cells.join('|');
        }
        return true;
    }
};

// The schema may stand anywhere before the first row; a column declared after rows began is
// refused, never added to rows already made.
TEST(XmlRowset, EveryLayoutIsReadOrRefusedClearly)
{
    struct Case
    {
        const char* name;
        const char* xml;
        QStringList expected; // or the start of the error message
        bool refused = false;
    };
    const Case cases[] = {
        {"schema after an empty data element", "<x><data/><Schema><AttributeType name=\"a\"/></Schema><row/></x>", {"a", "~"}},
        {"schema after data, rows after schema",
         "<x><data><row a='0'/></data><Schema><AttributeType name='a'/><AttributeType name='b'/></Schema></x>",
         {}, true},
        {"schema between data and rows", "<x><data></data><Schema><AttributeType name='a'/></Schema><row a='1'/><row/></x>",
         {"a", "1", "~"}},
        {"second schema after rows",
         "<x><Schema><AttributeType name='a'/></Schema><data><row a='1'/></data><Schema><AttributeType name='b'/></Schema><row b='2'/></x>",
         {}, true},
        {"rows inside an attribute type", "<x><Schema><AttributeType name='a'><data><row a='1'/></data></AttributeType></Schema></x>",
         {"a", "1"}},
        {"rows without any schema", "<x><data><row a='1'/><row/></data></x>", {"", "", ""}},
        {"schema and no rows", "<x><Schema><AttributeType name='a'/><AttributeType name='b'/></Schema><data/></x>", {"a,b"}},
    };
    for (const Case& c : cases) {
        TextSink sink;
        try {
            XmlRowset::ReadData(QByteArray(c.xml), sink);
            EXPECT_FALSE(c.refused) << c.name;
            EXPECT_EQ(sink.lines, c.expected) << c.name;
        } catch (const DataError& e) {
            EXPECT_TRUE(c.refused) << c.name << ": " << e.Message().toStdString();
            EXPECT_EQ(e.Number(), DataError::FileDamaged) << c.name;
            EXPECT_TRUE(e.Message().startsWith(QStringLiteral("The XML recordset"))) << e.Message().toStdString();
        }
    }
}

// Sends headers, then body bytes for as long as the client reads.
class EndlessHttpServer
{
public:
    EndlessHttpServer()
    {
        App();
        server.listen(QHostAddress::LocalHost);
        QObject::connect(&server, &QTcpServer::newConnection, [this] {
            QTcpSocket* socket = server.nextPendingConnection();
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket] {
                if (!socket->readAll().contains("\r\n\r\n"))
                    return;
                socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nConnection: close\r\n\r\n<x>");
            });
            QObject::connect(socket, &QTcpSocket::bytesWritten, socket, [socket] {
                if (socket->bytesToWrite() < 65536 && socket->state() == QAbstractSocket::ConnectedState)
                    socket->write(QByteArray(65536, ' '));
            });
        });
    }
    QString Url() const { return QStringLiteral("http://127.0.0.1:%1/endless.xml").arg(server.serverPort()); }

    QTcpServer server;
};

TEST(XmlRowset, AnEndlessBodyStopsAtTheLimit)
{
    EndlessHttpServer endless;
    TextSink sink;
    try {
        XmlRowset::Read(DataSource::ParseQuery(endless.Url()), sink, 60, 1024 * 1024);
        FAIL() << "an endless body was read";
    } catch (const DataError& e) {
        EXPECT_EQ(e.Number(), DataError::FileDamaged);
        EXPECT_TRUE(e.Message().contains(QStringLiteral("more than 1 MB"))) << e.Message().toStdString();
    }
    EXPECT_TRUE(sink.lines.isEmpty());
}

// The address of a web source may carry "user:password@"; no error text may show it.
TEST(XmlRowset, ErrorTextsNeverShowTheAddressCredentials)
{
    TinyHttpServer missing("404 Not Found", "gone");
    TinyHttpServer silent("200 OK", {}, true);
    TinyHttpServer broken("200 OK", "<x><data><row");
    auto withUser = [](QString url) { return url.replace(QStringLiteral("http://"), QStringLiteral("http://alice:s3cr%40t@")); };
    const QString addresses[] = {withUser(missing.Url("/x.xml")), withUser(silent.Url("/slow.xml")),
                                 withUser(broken.Url("/broken.xml")),
                                 QStringLiteral("http://alice:s3cr%40t@127.0.0.1:1/refused.xml")};
    for (const QString& address : addresses) {
        TextSink sink;
        try {
            XmlRowset::Read(DataSource::ParseQuery(address), sink, 2);
            ADD_FAILURE() << "no error for " << address.toStdString();
        } catch (const DataError& e) {
            for (const char* secret : {"s3cr", "alice"})
                EXPECT_FALSE(e.Message().contains(QLatin1String(secret))) << e.Message().toStdString();
            EXPECT_FALSE(QString::fromUtf8(e.what()).contains(QLatin1String("s3cr"))) << e.what();
        }
    }
}

// The writer lays the file out by the fields given at Begin; a block of another shape is a
// fault of its caller, not something to write.
TEST(ResultFile, TheWriterRefusesBlocksThatDoNotMatchItsFields)
{
    QTemporaryDir dir;
    const std::vector<Field> two{Field("a", AdoType::Integer, 4), Field("b", AdoType::VarWChar, 10)};
    RowBlock three(3);
    for (int c = 0; c < 3; ++c)
        three.Append(c, "x");
    three.EndRow();
    RowBlock twoRows(2);
    for (const char* v : {"1", "2"}) {
        twoRows.Append(0, v);
        twoRows.AppendNull(1);
        twoRows.EndRow();
    }
    {
        ResultFileWriter early(dir.filePath("early.ado"));
        EXPECT_THROW(early.Rows(twoRows), DataError) << "rows before the fields";
    }
    ResultFileWriter writer(dir.filePath("r.ado"));
    writer.Begin(two);
    EXPECT_THROW(writer.Rows(three), DataError);
    EXPECT_THROW(writer.Begin(two), DataError) << "a second schema";
    // A row being built when the block is handed on is not part of it.
    twoRows.Append(0, "3");
    writer.Rows(twoRows);
    writer.End();
    writer.Commit();
    TextSink sink;
    ResultFile::Read(dir.filePath("r.ado"), sink);
    EXPECT_EQ(sink.lines, QStringList({"a,b", "1|~", "2|~"}));
}

} // namespace

