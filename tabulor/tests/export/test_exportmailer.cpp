// The mail flow against a recording stand-in for the desktop's composer (a real desktop mail
// program cannot run here): the stand-in is a script named through the same setting a user would
// change, and it records the arguments it was started with.
#include "export/exportmailer.h"
#include "export/mailcomposer.h"
#include "support/qtprinters.h"

#include <volibrary/system/clsregistrydata.h>

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>
#include <support/scriptedprompter.h>

#include <sys/stat.h>
#include <utime.h>

using namespace tabulor;
using volibrary::MessageResult;
using volibrary::testing::ScriptedPrompter;

namespace {

// Each test gets its own temporary directory holding the configuration home, the exports folder,
// the recording script and its log. SetUp registers the script as the mail composer, so a
// MailComposer built without a command starts that script.
class ExportMailerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // Points the configuration home into the temporary directory. The composer setting written
        // below then belongs to this test alone, and no setting from an earlier test is seen.
        qputenv("XDG_CONFIG_HOME", dir.filePath("config").toUtf8());
        exportDir = dir.filePath("exports");
        QDir().mkpath(exportDir);
        record = dir.filePath("composer.log");
        const QString script = dir.filePath("record-composer");
        QFile file(script);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The script prints each argument followed by a newline into a ".part" file, then renames
        // it to the log name. Because the log appears only through that rename, Recorded never
        // reads it half written.
        file.write(QStringLiteral("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '%1.part'\n"
                                  "mv '%1.part' '%1'\n").arg(record).toUtf8());
        file.close();
        ::chmod(QFile::encodeName(script).constData(), 0755);
        // The composer is chosen the way a user chooses one: the setting.
        volibrary::clsRegistryData().SetKeyValue(QString(), "HKEY_CURRENT_USER", "Software\\Tabulor",
                                                 "MailComposer", script);
    }

    // Creates a file in the exports folder and sets its access and modification times to when, in
    // whole seconds. The defaults are non-empty content and the current time, and the mailer takes
    // such a file without asking.
    void MakeFile(const QString& name, const QByteArray& content = "data",
                  const QDateTime& when = QDateTime::currentDateTime())
    {
        const QString path = exportDir + u'/' + name;
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        file.close();
        utimbuf times{when.toSecsSinceEpoch(), when.toSecsSinceEpoch()};
        ::utime(QFile::encodeName(path).constData(), &times);
    }

    // What the stand-in was started with; empty when it was not started (within a few seconds).
    QStringList Recorded(int waitMs = 5000)
    {
        // Polls every 20 ms until the log exists or waitMs has passed. The checks that expect no
        // mail pass a short wait such as 300 ms, since the log should never appear.
        QElapsedTimer timer;
        timer.start();
        while (!QFile::exists(record) && timer.elapsed() < waitMs)
            QThread::msleep(20);
        QFile file(record);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        // Each entry is one printed line, not one argument, so an argument holding line breaks
        // spreads over several entries.
        QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
        // The script ends every argument with a newline, so the split leaves one empty string
        // after the last line. Only that trailing entry is dropped; empty lines inside the log
        // stay.
        lines.removeLast();
        return lines;
    }

    // Builds a request for the name "Sales 2003" in the exports folder. As the tests use the
    // types, 2 looks for "Sales 2003.csv", 3 for the .htm file and 4 for the .xml file with its
    // .xsd. Type 1 looks for "Reports.sqlite", named after databaseName.
    ExportMailer::ExportFileRequest Request(int type)
    {
        ExportMailer::ExportFileRequest request;
        request.exportType = type;
        request.exportPath = exportDir;
        request.fileName = QStringLiteral("Sales 2003");
        request.databaseName = QStringLiteral("Reports");
        request.caption = QStringLiteral("Tabulor  -  Export / Email file options");
        request.displayTitle = QStringLiteral("TABULOR:  Sales 2003");
        return request;
    }

    QTemporaryDir dir;
    QString exportDir;
    QString record;
    // Records each message the mailer shows and answers it with the result queued by Script.
    ScriptedPrompter prompter;
};

TEST_F(ExportMailerTest, ComposesSubjectBodyAndAttachments)
{
    MakeFile("Sales 2003.csv");
    // Built without a command, the composer runs the one named by the setting written in SetUp,
    // which is the recording script.
    const MailComposer composer;
    EXPECT_TRUE(composer.MailConnect());
    ExportMailer mailer(prompter, composer);
    EXPECT_TRUE(mailer.EmailExportFile(Request(2)));
    // The entries after "--body" are the printed lines of the body argument: two empty lines, then
    // the note.
    EXPECT_EQ(Recorded(), QStringList({"--utf8", "--subject", "TABULOR:  Sales 2003", "--body", "",
                                       "", "(File attachment(s) generated and emailed by Tabulor)",
                                       "--attach", exportDir + "/Sales 2003.csv"}));
    // The file exists, is not empty and carries today's time, so nothing needed asking.
    EXPECT_TRUE(prompter.Prompts().empty());
}

// With standardXml set, type 4 attaches the .xml and .xsd only when lastExportTag names the
// standard flavour. With "xml:0" the files on disk are refused with NotCreatedText, and nothing
// reaches the composer.
TEST_F(ExportMailerTest, StandardXmlCarriesItsSchemaOnlyAfterThatFlavourWasExported)
{
    MakeFile("Sales 2003.xml");
    MakeFile("Sales 2003.xsd");
    const MailComposer composer;
    ExportMailer mailer(prompter, composer);
    ExportMailer::ExportFileRequest request = Request(4);
    request.standardXml = true;
    request.lastExportTag = QStringLiteral("xml:0"); // the dialog last wrote Tabulor-XML
    EXPECT_FALSE(mailer.EmailExportFile(request));
    ASSERT_EQ(prompter.Texts(), QStringList({ExportMailer::NotCreatedText()}));
    // The check waits only 300 ms because the log is expected never to appear.
    EXPECT_TRUE(Recorded(300).isEmpty());

    request.lastExportTag = QStringLiteral("xml:1");
    EXPECT_TRUE(mailer.EmailExportFile(request));
    const QStringList args = Recorded();
    // The last four recorded lines are the two attachments, the data file before the schema.
    EXPECT_EQ(args.mid(args.size() - 4), QStringList({"--attach", exportDir + "/Sales 2003.xml", "--attach",
                                                      exportDir + "/Sales 2003.xsd"}));
}

TEST_F(ExportMailerTest, OutOfDateFileIsMailedOnlyAfterYes)
{
    // A fixed 09:05 on the previous day makes the file older than today. It also keeps the time
    // shown in the question predictable.
    const QDateTime yesterday(QDate::currentDate().addDays(-1), QTime(9, 5));
    MakeFile("Sales 2003.htm", "x", yesterday);
    const MailComposer composer;
    ExportMailer mailer(prompter, composer);
    // The queued No answers the out-of-date question, so the call returns false and sends nothing.
    prompter.Script(MessageResult::No);
    EXPECT_FALSE(mailer.EmailExportFile(Request(3)));
    ASSERT_EQ(prompter.Prompts().size(), 1u);
    EXPECT_EQ(prompter.Prompts()[0].text, ExportMailer::OutOfDateText("Sales 2003.htm", yesterday));
    // The question gives the file's time as the C-locale weekday and dd-MMM-yyyy date, followed by
    // 09:05.
    EXPECT_TRUE(prompter.Prompts()[0].text.contains(
        QLocale::c().toString(yesterday, QStringLiteral("dddd, dd-MMM-yyyy")) + " 09:05"));
    EXPECT_TRUE(Recorded(300).isEmpty()); // nothing sent on "No"

    prompter.Script(MessageResult::Yes);
    EXPECT_TRUE(mailer.EmailExportFile(Request(3)));
    EXPECT_FALSE(Recorded().isEmpty());
}

TEST_F(ExportMailerTest, MissingOrEmptyFileAndMissingComposer)
{
    // An existing but empty file counts as not created, just like a missing one; both end with
    // NotCreatedText.
    MakeFile("Reports.sqlite", "");
    const MailComposer composer;
    ExportMailer mailer(prompter, composer);
    EXPECT_FALSE(mailer.EmailExportFile(Request(1))); // empty file
    EXPECT_FALSE(mailer.EmailExportFile(Request(2))); // no file
    EXPECT_EQ(prompter.Texts(), QStringList({ExportMailer::NotCreatedText(), ExportMailer::NotCreatedText()}));

    prompter.Clear();
    // The command names a program that does not exist, with an argument after it, so MailConnect
    // fails. The csv below is made so that UnableToConnectText is the only message.
    const MailComposer none(QStringLiteral("/no/such/mailer --flag"));
    EXPECT_FALSE(none.MailConnect());
    ExportMailer noMail(prompter, none);
    MakeFile("Sales 2003.csv");
    EXPECT_FALSE(noMail.EmailExportFile(Request(2)));
    EXPECT_EQ(prompter.Texts(), QStringList({ExportMailer::UnableToConnectText()}));
    EXPECT_TRUE(Recorded(300).isEmpty());
}

// xdg-email without a mail program to hand the message to ends with an error: the user is told.
TEST_F(ExportMailerTest, ComposerThatFindsNoMailProgram)
{
    // This script exists and runs, so MailConnect still succeeds. It writes an error and exits
    // with status 3, and only that failed run makes EmailExportFile return false with
    // UnableToConnectText.
    const QString failing = dir.filePath("no-mail-program");
    QFile file(failing);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("#!/bin/sh\necho 'no method available' >&2\nexit 3\n");
    file.close();
    ::chmod(QFile::encodeName(failing).constData(), 0755);
    MakeFile("Sales 2003.csv");
    const MailComposer composer(failing);
    EXPECT_TRUE(composer.MailConnect());
    ExportMailer mailer(prompter, composer);
    EXPECT_FALSE(mailer.EmailExportFile(Request(2)));
    EXPECT_EQ(prompter.Texts(), QStringList({ExportMailer::UnableToConnectText()}));
}

// The status bar shows each step while it runs and the user's own text again afterwards, whether
// the mail went to the composer or not.
TEST_F(ExportMailerTest, StatusTextIsRestoredAfterMailing)
{
    MakeFile("Sales 2003.csv");
    struct Case
    {
        const char* composerCommand; // empty: the recording stand-in
        bool mailed;
        QStringList steps;
    };
    // Each step is shown, then the text read back through activityText is shown again: connecting,
    // restore, creating, restore. When no composer is found, the mailer stops after the first
    // pair.
    const QStringList both{"Connecting to email system...", "Records: 12", "Creating new email...", "Records: 12"};
    const Case cases[] = {
        {"", true, both},
        {"/no/such/mailer", false, {"Connecting to email system...", "Records: 12"}},
    };
    for (const Case& c : cases) {
        // An empty command selects the default constructor, and so the recording script named in
        // the setting.
        const MailComposer composer = *c.composerCommand ? MailComposer(QString::fromLatin1(c.composerCommand))
                                                         : MailComposer();
        ExportMailer mailer(prompter, composer);
        // Declared inside the loop so each case starts from the same "Records: 12" text.
        QString status = QStringLiteral("Records: 12");
        QStringList shown;
        // Every shown text becomes the current status, so activityText returns whatever was shown
        // last.
        mailer.showActivity = [&](const QString& text) {
            status = text;
            shown << text;
        };
        mailer.activityText = [&] { return status; };
        EXPECT_EQ(mailer.EmailExportFile(Request(2)), c.mailed) << c.composerCommand;
        EXPECT_EQ(shown, c.steps) << c.composerCommand;
        EXPECT_EQ(status, "Records: 12") << c.composerCommand;
    }
}

// EmailFile mails the given path directly. A name with spaces and single quotes arrives unchanged
// as the last argument, and the body note differs from the one used for exports.
TEST_F(ExportMailerTest, MailsACellsFileAsItIs)
{
    MakeFile("contract 'a'.pdf");
    const MailComposer composer;
    ExportMailer mailer(prompter, composer);
    EXPECT_TRUE(mailer.EmailFile(exportDir + "/contract 'a'.pdf", "TABULOR:  Orders", "Tabulor (1.0.0)"));
    const QStringList args = Recorded();
    EXPECT_TRUE(args.contains("(File attached and emailed by Tabulor)"));
    EXPECT_EQ(args.last(), exportDir + "/contract 'a'.pdf");
}

TEST(MailComposer, DefaultCommandIsXdgEmail)
{
    // A fresh, empty configuration home holds no composer setting, so the built-in default command
    // applies.
    QTemporaryDir dir;
    qputenv("XDG_CONFIG_HOME", dir.path().toUtf8());
    EXPECT_EQ(MailComposer::ConfiguredCommand(), "xdg-email");
    const MailComposer composer;
    // Arguments puts the program first, then --utf8, the subject, the body and one --attach per
    // file. The path with a space stays a single entry.
    EXPECT_EQ(composer.Arguments({"S", "B", {"/a b.csv"}, {}}),
              QStringList({"xdg-email", "--utf8", "--subject", "S", "--body", "B", "--attach", "/a b.csv"}));
}

} // namespace
