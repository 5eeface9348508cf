// Opening what a grid cell names: the desktop's opener and started programs are stand-in scripts
// found through PATH (real processes started the way the real ones are), the viewer a recording
// host, files real files in temporary folders.
#include "core/grid/resultsgrid.h"
#include "core/report/reportdefinition.h"
#include "core/report/sessionstate.h"
#include "core/run/activitysink.h"
#include "views/recordpage.h"
#include "core/report/busycount.h"
#include "views/recordviewer.h"
#include "views/recordviewerhost.h"

#include "support/scriptedprompter.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

using namespace tabulor;

namespace {

// Host that logs each call the viewer makes to it as a text entry in calls, so tests can compare
// the exact order of clear, document, address and page requests.
class RecordingHost : public RecordViewerHost
{
public:
    void ClearViewer() override { calls << QStringLiteral("clear"); }
    // Reports success only when the path exists, so the viewer's failure path is reached for a
    // file that is not there.
    bool ShowDocument(const QString& path) override
    {
        calls << QStringLiteral("document ") + path;
        return QFile::exists(path);
    }
    void ShowAddress(const QString& address) override { calls << QStringLiteral("address ") + address; }
    // Keeps the last HTML handed over so tests can search its text.
    void ShowPage(const QString& html) override
    {
        calls << QStringLiteral("page");
        page = html;
    }
    // A default-constructed layout is enough for the viewer's pages in these tests.
    RecordPageLayout PageLayout() const override { return {}; }
    // Counted so a test can check that the grid got focus back after a message.
    void FocusGrid() override { ++focusCount; }

    QStringList calls;
    QString page;
    int focusCount = 0;
};

// Each test gets its own bin, runtime and file folders, a PATH holding only the bin folder, and a
// grid whose row 0 holds four column titles and whose row 1 is filled by SetRow.
class RecordViewerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Any temporary folder that failed to be created ends the test here, before PATH is
        // changed.
        ASSERT_TRUE(m_bin.isValid() && m_runtime.isValid() && m_files.isValid());
        // Saved here and restored in TearDown, so later tests in the same process see the original
        // environment.
        m_savedPath = qgetenv("PATH");
        m_savedRuntime = qgetenv("XDG_RUNTIME_DIR");
        // With PATH reduced to the bin folder, any program the viewer looks up by name resolves to
        // the scripts written below.
        qputenv("PATH", m_bin.path().toLocal8Bit());
        qputenv("XDG_RUNTIME_DIR", m_runtime.path().toLocal8Bit());
        // The work folder is where opened files are copied; TearDown empties it.
        ASSERT_TRUE(m_state.InitialiseWorkFolder());
        // These names are what the run template's user placeholder is filled from.
        m_state.g_strNetUserName = QStringLiteral("ann");
        m_state.g_strMachineName = QStringLiteral("pc7");
        // Every stand-in writes its arguments, one a line, into <name>.args. The recorder then
        // stays running until TearDown (at most half a minute), so a start shows in the process
        // table the moment the viewer returns. "touch" does what touch does: were a cell ever
        // run as shell text, its marker file would appear.
        const QString recorded = QStringLiteral("for a in \"$@\"; do printf '%s\\n' \"$a\"; done > '%1.tmp'\n"
                                                "/bin/mv '%1.tmp' '%1'\n");
        // 600 rounds of 0.05 s give the half-minute limit; the loop also ends once the bin folder
        // is removed or the release file exists, which TearDown creates.
        const QString held = QStringLiteral("n=0\nwhile [ $n -lt 600 ] && [ -d '%1' ] && [ ! -e '%2' ]; do "
                                            "/bin/sleep 0.05; n=$((n + 1)); done\n")
                                 .arg(m_bin.path(), ReleaseFile());
        const QString args = QStringLiteral(".args");
        // The argument list is written to a .tmp file and then renamed, so Arguments never reads a
        // half-written list.
        WriteStandIn(QStringLiteral("xdg-open"), recorded.arg(m_bin.filePath(QStringLiteral("xdg-open") + args)));
        WriteStandIn(QStringLiteral("recorder"), recorded.arg(m_bin.filePath(QStringLiteral("recorder") + args)) + held);
        WriteStandIn(QStringLiteral("touch"), QStringLiteral("for f in \"$@\"; do : > \"$f\"; done\n"));

        // Four columns and three rows: row 0 holds the titles, row 1 the record under test.
        m_grid.SetCols(4);
        m_grid.SetRows(3);
        const QStringList titles{QStringLiteral("Customer"), QStringLiteral("E-mail"), QStringLiteral("Web site"),
                                 QStringLiteral("Contract")};
        for (int c = 0; c < 4; ++c)
            m_grid.SetTextMatrix(0, c, titles.at(c));
        // The report title feeds the mail subject and the record page; the database user name is
        // set for the page's rows.
        m_report.SetReportTitle(QStringLiteral("Sales"));
        m_report.strDbUserName = QStringLiteral("dbuser");
    }

    void TearDown() override
    {
        // Opening for writing creates the release file, which ends every recorder's waiting loop.
        QFile(ReleaseFile()).open(QIODevice::WriteOnly);
        m_state.EmptyWorkFolder();
        qputenv("PATH", m_savedPath);
        qputenv("XDG_RUNTIME_DIR", m_savedRuntime);
    }

    // Fills row 1 from column 0 and makes it the current row; columns past the list keep whatever
    // they already held, so a later SetRow with fewer cells does not clear the rest.
    void SetRow(const QStringList& cells, int currentCol)
    {
        for (int c = 0; c < cells.size(); ++c)
            m_grid.SetTextMatrix(1, c, cells.at(c));
        m_grid.SetRow(1);
        m_grid.SetCol(currentCol);
    }

    // The arguments a stand-in was started with, once it has written them.
    QStringList Arguments(const QString& name, int waitMs = 5000) const
    {
        // Waits up to waitMs, checking every 20 ms; with waitMs 0 it looks once. "<not started>"
        // stands for a missing file, and SkipEmptyParts means an empty argument leaves no line in
        // the result.
        const QString path = m_bin.filePath(name + QStringLiteral(".args"));
        QDeadlineTimer deadline(waitMs);
        while (!QFile::exists(path) && !deadline.hasExpired())
            QThread::msleep(20);
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return {QStringLiteral("<not started>")};
        return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    // Removing the record makes the next Arguments call wait for a fresh start instead of reading
    // the previous one.
    void Forget(const QString& name) { QFile::remove(m_bin.filePath(name + QStringLiteral(".args"))); }

    // Whether the stand-in is running now. A detached start returns only once the program has
    // been executed, and the recorder waits for TearDown: right after the viewer returns, the
    // process table holds every recorder it started.
    bool Running(const QString& name) const
    {
        const QString standIn = QFileInfo(m_bin.filePath(name)).canonicalFilePath();
        const QStringList processes = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        for (const QString& pid : processes) {
            QFile cmdline(QStringLiteral("/proc/") + pid + QStringLiteral("/cmdline"));
            // Processes that ended or cannot be read are skipped.
            if (!cmdline.open(QIODevice::ReadOnly))
                continue;
            for (const QByteArray& word : cmdline.readAll().split('\0')) {
                const QString path = QString::fromLocal8Bit(word);
                if (path.endsWith(QLatin1Char('/') + name) && QFileInfo(path).canonicalFilePath() == standIn)
                    return true;
            }
        }
        return false;
    }

    QString ReleaseFile() const { return m_bin.filePath(QStringLiteral("release")); }

    void WriteStandIn(const QString& name, const QString& body)
    {
        // Each script gets a /bin/sh first line and owner-only read, write and execute rights,
        // which is enough for a lookup through PATH to run it.
        QFile script(m_bin.filePath(name));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write(QStringLiteral("#!/bin/sh\n").toLocal8Bit() + body.toLocal8Bit());
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    // Returns the full path of the new file; the content defaults to a short text.
    QString MakeFile(const QString& name, const QByteArray& content = "contract text")
    {
        QFile file(m_files.filePath(name));
        file.open(QIODevice::WriteOnly);
        file.write(content);
        return file.fileName();
    }

    // The busy count's change callback appends each transition, so a test can check that busy went
    // on and off once per open.
    RecordViewer Viewer()
    {
        RecordViewer viewer(m_grid, m_report, m_state, m_sink, m_prompter, &m_host);
        viewer.SetBusyCount(&m_busy);
        m_busy.SetChanged([this](bool busy) { m_busyChanges.push_back(busy); });
        return viewer;
    }

    // The folders are declared first so they are created before the state and grid that use them
    // and removed after them.
    QTemporaryDir m_bin;
    QTemporaryDir m_runtime;
    QTemporaryDir m_files;
    QByteArray m_savedPath;
    QByteArray m_savedRuntime;
    SessionState m_state;
    // A C-locale codec keeps the grid's cell text independent of the machine's locale.
    ResultsGrid m_grid{volibrary::CellTextCodec(QLocale::c())};
    c_typReportDefinition m_report;
    BusyCount m_busy;
    std::vector<bool> m_busyChanges;
    ActivitySink m_sink;
    volibrary::testing::ScriptedPrompter m_prompter;
    RecordingHost m_host;
};

TEST_F(RecordViewerTest, WebAndMailAddressesGoToTheDesktopOpener)
{
    RecordViewer viewer = Viewer();
    SetRow({QStringLiteral("Smith"), QStringLiteral("buyer@customer.example.com"),
            QStringLiteral("https://www.example.org/orders")},
           2);
    // Column 2 holds a web address, which is passed to xdg-open unchanged.
    EXPECT_TRUE(viewer.OpenResource(false, false));
    EXPECT_EQ(Arguments(QStringLiteral("xdg-open")), QStringList{QStringLiteral("https://www.example.org/orders")});

    Forget(QStringLiteral("xdg-open"));
    m_grid.SetCol(1);
    EXPECT_TRUE(viewer.OpenResource(false, false));
    // A bare mail address in column 1 gets a mailto: prefix before it reaches xdg-open.
    EXPECT_EQ(Arguments(QStringLiteral("xdg-open")), QStringList{QStringLiteral("mailto:buyer@customer.example.com")});
    EXPECT_TRUE(m_prompter.Prompts().empty());
    // Each open marks the session busy for its length and no longer.
    EXPECT_FALSE(m_busy.IsBusy());
    // Two opens give the sequence true, false, true, false.
    EXPECT_EQ(m_busyChanges, (std::vector<bool>{true, false, true, false}));
}

TEST_F(RecordViewerTest, FilesOpenAsNumberedCopiesInTheWorkFolder)
{
    RecordViewer viewer = Viewer();
    const QString contract = MakeFile(QStringLiteral("plan.pdf"));
    SetRow({QStringLiteral("Smith"), QString(), QString(), contract}, 3);
    // The first open copies the file into the work folder under its own name and opens that copy.
    EXPECT_TRUE(viewer.OpenResource(false, false));
    const QString work = m_state.g_strWorkFolder();
    EXPECT_EQ(Arguments(QStringLiteral("xdg-open")), QStringList{work + QStringLiteral("/plan.pdf")});
    Forget(QStringLiteral("xdg-open"));
    // The plain name is now taken, so the second copy gets the number 1 in front.
    EXPECT_TRUE(viewer.OpenResource(false, false));
    EXPECT_EQ(Arguments(QStringLiteral("xdg-open")), QStringList{work + QStringLiteral("/1.plan.pdf")});
    EXPECT_TRUE(QFile::exists(work + QStringLiteral("/1.plan.pdf")));
    EXPECT_TRUE(QFile::exists(contract)) << "the original is never moved";
}

TEST_F(RecordViewerTest, CopiesTakeTheFirstFreeNumberAndReplaceThePlainNameWhenAllAreTaken)
{
    const QString source = MakeFile(QStringLiteral("r.txt"), "new");
    const QString work = m_state.g_strWorkFolder();
    // Fills the work folder: r.txt holds "old", and 1.r.txt through 10.r.txt are copies of it.
    QFile(MakeFile(QStringLiteral("dummy"), "old")).copy(work + QStringLiteral("/r.txt"));
    for (int n = 1; n <= 10; ++n)
        QFile::copy(work + QStringLiteral("/r.txt"), work + QStringLiteral("/%1.r.txt").arg(n));
    // With the plain name and every numbered name up to 10 taken, the copy overwrites r.txt, which
    // now holds "new".
    EXPECT_EQ(RecordViewer::CopyToWorkFolder(source, work), work + QStringLiteral("/r.txt"));
    QFile copy(work + QStringLiteral("/r.txt"));
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), QByteArray("new"));
    QFile::remove(work + QStringLiteral("/4.r.txt"));
    // Once 4.r.txt is removed, it is the first free number and is used instead of overwriting.
    EXPECT_EQ(RecordViewer::CopyToWorkFolder(source, work), work + QStringLiteral("/4.r.txt"));
    // A source that does not exist gives an empty path.
    EXPECT_TRUE(RecordViewer::CopyToWorkFolder(m_files.filePath(QStringLiteral("missing")), work).isEmpty());
}

TEST_F(RecordViewerTest, RunTemplateKeepsHostileCellsAsLiteralArguments)
{
    const QString marker = m_files.filePath(QStringLiteral("MARKER"));
    // !C? is filled from the current cell, !Cn# from column n counted from 1, and @NET_UID from
    // the session's user name; the quotes only group words, so "x !C3# y" gives one argument.
    m_report.strOpenResourceCommand = QStringLiteral("RUN recorder !C? '!C2#' \"x !C3# y\" @NET_UID");
    SetRow({QStringLiteral("; touch ") + marker, QStringLiteral("$(touch ") + marker + QLatin1Char(')'),
            QStringLiteral("`touch ") + marker + QStringLiteral("` | touch ") + marker + QStringLiteral(" && reboot"),
            QStringLiteral("plain")},
           0);
    RecordViewer viewer = Viewer();
    EXPECT_TRUE(viewer.OpenResource(false, false));
    const QStringList args = Arguments(QStringLiteral("recorder"));
    // Four arguments prove the ';', '|' and '&&' in the cells did not split the command line.
    ASSERT_EQ(args.size(), 4) << args.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(args.at(0), QStringLiteral("; touch ") + marker);
    EXPECT_EQ(args.at(1), QStringLiteral("$(touch ") + marker + QLatin1Char(')'));
    EXPECT_EQ(args.at(2), QStringLiteral("x `touch ") + marker + QStringLiteral("` | touch ") + marker
                              + QStringLiteral(" && reboot y"));
    // The user-name placeholder is filled from the name set in SetUp.
    EXPECT_EQ(args.at(3), QStringLiteral("ann"));
    EXPECT_TRUE(Running(QStringLiteral("recorder"))) << "it waits for the end of the test";
    // Through a shell, the substitutions would have run (the "touch" in PATH) before the recorder
    // started, and the ';', '|' and '&&' would have cost it its arguments above.
    EXPECT_FALSE(QFile::exists(marker));
}

TEST_F(RecordViewerTest, OnlyTheReportTemplateIsEverRun)
{
    // A cell reading like a command is data: even as a mail-like text it is never started.
    const QString marker = m_files.filePath(QStringLiteral("MARKER"));
    // With no template, a cell that starts with RUN is not run; it is rejected as an invalid
    // resource, and a message is shown.
    SetRow({QStringLiteral("RUN recorder x@y.z ") + marker, QString(), QString(), QString()}, 0);
    RecordViewer viewer = Viewer();
    EXPECT_FALSE(viewer.OpenResource(false, false));
    // Nor when the template only names the cell.
    m_report.strOpenResourceCommand = QStringLiteral("!C1#");
    EXPECT_FALSE(viewer.OpenResource(false, false));
    EXPECT_FALSE(Running(QStringLiteral("recorder")));
    // A wait of 0 checks once, since nothing should have started at all.
    EXPECT_EQ(Arguments(QStringLiteral("recorder"), 0), QStringList{QStringLiteral("<not started>")});
    EXPECT_FALSE(QFile::exists(marker));
    // One message for each of the two refused opens.
    ASSERT_EQ(m_prompter.Prompts().size(), 2u);
    EXPECT_EQ(m_prompter.Prompts().at(0).title, QStringLiteral("Tabulor:  Invalid Resource"));
}

TEST_F(RecordViewerTest, PlainCellFallsBackToTheTemplateWithTheCellFilledIn)
{
    m_report.strOpenResourceCommand = QStringLiteral("RUN recorder !C?");
    // The '&' stays inside a single literal argument.
    SetRow({QStringLiteral("Smith & Sons")}, 0);
    RecordViewer viewer = Viewer();
    EXPECT_TRUE(viewer.OpenResource(false, false));
    EXPECT_EQ(Arguments(QStringLiteral("recorder")), QStringList{QStringLiteral("Smith & Sons")});
    // In the viewer a command is never run: the record page shows instead.
    Forget(QStringLiteral("recorder"));
    // The first argument puts OpenResource in viewer mode, where the template is not run and the
    // record page is shown instead.
    EXPECT_FALSE(viewer.OpenResource(true, false));
    EXPECT_EQ(m_host.calls.last(), QStringLiteral("page"));
}

TEST_F(RecordViewerTest, InvalidResourceMessageNamesTheCell)
{
    SetRow({QStringLiteral("Smith")}, 0);
    RecordViewer viewer = Viewer();
    // A plain name is neither a file nor an address, and no template is set, so the open fails
    // with a message.
    EXPECT_FALSE(viewer.OpenResource(false, false));
    ASSERT_EQ(m_prompter.Prompts().size(), 1u);
    EXPECT_EQ(m_prompter.Prompts().at(0).title, QStringLiteral("Tabulor:  Invalid Resource"));
    // The message quotes the cell text and uses \r\n line breaks and tabs exactly as compared
    // here.
    EXPECT_EQ(m_prompter.Prompts().at(0).text,
              QStringLiteral("Unable to open...   \"Smith\"\r\n\r\nThe 'Open Resource' function will only work properly "
                             "for files , web or email addresses that are correctly formatted.\r\n\r\nRESOURCE "
                             "EXAMPLES:\r\n     File:\t\tc:\\Program Files\\MyFile.txt\r\n     Web:\t\t"
                             "https://www.example.org/reports\r\n     Email:\t\treports@example.org\r\n\r\n"));
    // Focus returns to the grid after the message.
    EXPECT_GE(m_host.focusCount, 1);
}

TEST_F(RecordViewerTest, ViewerShowsFilesAndAnErrorPageForMissingOnes)
{
    RecordViewer viewer = Viewer();
    const QString contract = MakeFile(QStringLiteral("c.txt"));
    SetRow({QStringLiteral("Smith"), QString(), QStringLiteral("https://www.example.org"), contract}, 3);
    // In viewer mode the file is still copied into the work folder, and the viewer is cleared
    // before the copy is shown.
    EXPECT_TRUE(viewer.OpenResource(true, false));
    EXPECT_EQ(m_host.calls, (QStringList{QStringLiteral("clear"),
                                         QStringLiteral("document ") + m_state.g_strWorkFolder() + QStringLiteral("/c.txt")}));

    m_host.calls.clear();
    m_grid.SetCol(2);
    // A web address goes to the host's address view, not to xdg-open.
    EXPECT_TRUE(viewer.OpenResource(true, false));
    EXPECT_EQ(m_host.calls.last(), QStringLiteral("address https://www.example.org"));
    // The 200 ms wait gives a wrongly started opener time to write its arguments.
    EXPECT_EQ(Arguments(QStringLiteral("xdg-open"), 200), QStringList{QStringLiteral("<not started>")})
        << "the viewer never starts the browser by itself";

    m_host.calls.clear();
    m_grid.SetTextMatrix(1, 3, m_files.filePath(QStringLiteral("missing.pdf")));
    m_grid.SetCol(3);
    // A missing file makes the host show an error page, and OpenResource returns false.
    EXPECT_FALSE(viewer.OpenResource(true, false));
    EXPECT_EQ(m_host.calls.last(), QStringLiteral("page"));
    EXPECT_TRUE(m_host.page.contains(QStringLiteral("ERROR")));
    EXPECT_TRUE(m_prompter.Prompts().empty()) << "the viewer reports on its page, not in a message box";
}

TEST_F(RecordViewerTest, ViewerErrorRowNamesTheFileItCouldNotShow)
{
    // A host that refuses every document, to reach the error row that follows a failed show.
    class RefusingHost : public RecordingHost
    {
    public:
        bool ShowDocument(const QString&) override { return false; }
    } host;
    // This viewer is built without the busy count, so busy tracking is not needed for the page to
    // be built.
    RecordViewer viewer(m_grid, m_report, m_state, m_sink, m_prompter, &host);
    SetRow({MakeFile(QStringLiteral("odd.bin"))}, 0);
    EXPECT_FALSE(viewer.OpenResource(true, false));
    // The error row gives the file name, not the full path.
    EXPECT_TRUE(host.page.contains(QStringLiteral("Unable to open... odd.bin")));
}

TEST_F(RecordViewerTest, EmailAttachmentNeedsAnExistingFile)
{
    RecordViewer viewer = Viewer();
    const QString missing = m_files.filePath(QStringLiteral("gone.pdf"));
    SetRow({missing}, 0);
    // A missing attachment stops the mail request with a message and returns false.
    EXPECT_FALSE(viewer.MailCurrentCellFile());
    ASSERT_EQ(m_prompter.Prompts().size(), 1u);
    EXPECT_EQ(m_prompter.Prompts().at(0).title, QStringLiteral("Tabulor:  Invalid Email Attachment"));
    EXPECT_EQ(m_prompter.Prompts().at(0).text, QStringLiteral("Unable to locate attachment...\r\n\r\nExpected file: \"")
                                                   + missing
                                                   + QStringLiteral("\"\r\n\r\nYour email request has been terminated!\r\n\r\n"));
}

TEST_F(RecordViewerTest, EmailAttachmentGoesToTheMailComposerWithTheOriginalFile)
{
    RecordViewer viewer = Viewer();
    const QString contract = MakeFile(QStringLiteral("c.pdf"));
    SetRow({contract}, 0);
    // Without a composer the user is told plainly that mail is not available.
    EXPECT_TRUE(viewer.MailCurrentCellFile());
    ASSERT_EQ(m_prompter.Prompts().size(), 1u);
    EXPECT_TRUE(m_prompter.Prompts().at(0).text.contains(QStringLiteral("not available")));

    QStringList mailed;
    viewer.SetMailComposer([&](const QString& subject, const QString& note, const QString& path) {
        mailed << subject << note << path;
        return true;
    });
    EXPECT_TRUE(viewer.MailCurrentCellFile());
    // The subject is built from the report title; the path passed is the original file, not a copy
    // in the work folder.
    EXPECT_EQ(mailed, (QStringList{QStringLiteral("TABULOR:  Sales"),
                                   QStringLiteral("\r\n\r\n(File attached and emailed by Tabulor)"), contract}));
}

TEST_F(RecordViewerTest, RecordPageShowsMarkupAsText)
{
    // Cell text, a column title, the title box and the error text all contain markup that must
    // come out escaped.
    SetRow({QStringLiteral("<b>bold</b><script>alert(1)</script>"), QStringLiteral("a & b"), QString()}, 0);
    m_grid.SetTextMatrix(0, 2, QStringLiteral("<i>Title</i>"));
    RecordPageLayout layout;
    layout.titleBoxText = QStringLiteral("Report <x>");
    const QString page = BuildRecordPage(m_grid, layout, QStringLiteral("<err>"));
    EXPECT_TRUE(page.contains(QStringLiteral("&lt;b&gt;bold&lt;/b&gt;&lt;script&gt;alert(1)&lt;/script&gt;")));
    EXPECT_FALSE(page.contains(QStringLiteral("<script>")));
    EXPECT_FALSE(page.contains(QStringLiteral("<i>Title")));
    EXPECT_TRUE(page.contains(QStringLiteral("a &amp; b")));
    EXPECT_TRUE(page.contains(QStringLiteral("&lt;err&gt;")));
    EXPECT_TRUE(page.contains(QStringLiteral("Report &lt;x&gt;")));
    // The empty cell is written as "(empty)" in its background colour, so it does not show.
    EXPECT_TRUE(page.contains(QStringLiteral("<FONT COLOR=\"#%1\" FACE=\"Sans Serif\" STYLE=\"font-size: 10.3125pt\"><P><B>(empty)</B>")
                                  .arg(layout.windowBackground)));
    EXPECT_TRUE(page.startsWith(QStringLiteral("<HTML><HEAD>")));
    EXPECT_TRUE(page.contains(QStringLiteral("<BODY LINK=\"#0000ff\"VLINK=\"#800080\">")));
    EXPECT_TRUE(page.endsWith(QStringLiteral("</TABLE><P>&nbsp;</P></BODY></HTML>")));
}

TEST_F(RecordViewerTest, RecordPageLeavesOutNarrowColumnsAndOrdersItsRows)
{
    SetRow({QStringLiteral("Smith"), QStringLiteral("hidden"), QStringLiteral("w")}, 0);
    // Column 1 at width 10 counts as narrow and is left out of the page.
    m_grid.SetColWidth(1, 10);
    RecordPageLayout layout;
    layout.titleBoxText = QStringLiteral("Sales");
    layout.originalTitle = QStringLiteral("Sales");
    const QString page = BuildRecordPage(m_grid, layout, QString());
    EXPECT_FALSE(page.contains(QStringLiteral("hidden")));
    EXPECT_FALSE(page.contains(QStringLiteral("ERROR")));
    // The title box and the original title are equal here, so no Original-Title row is written.
    EXPECT_FALSE(page.contains(QStringLiteral("Original-Title"))) << "shown only when it differs from the title box";
    const QStringList order{QStringLiteral("Column-Title"), QStringLiteral("Smith"), QStringLiteral("Report-Title"),
                            QStringLiteral("User-Name"), QStringLiteral("Data-Source"), QStringLiteral("Display-Date")};
    // Each label must appear after the previous one; starting at -1 lets the first search begin at
    // 0.
    qsizetype at = -1;
    for (const QString& piece : order) {
        const qsizetype next = page.indexOf(piece, at + 1);
        EXPECT_GT(next, at) << piece.toStdString();
        at = next;
    }
}

} // namespace
