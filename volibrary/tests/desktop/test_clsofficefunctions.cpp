// Mail filing: .eml files written by the library and read back by Python's email package (an
// independent RFC 5322 reader), file names, questions and error reports.
#include <volibrary/desktop/clsofficefunctions.h>
#include <volibrary/system/clswinfunctions.h>

#include "support/scriptedprompter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace volibrary;

namespace {

// Points TMPDIR at a fresh temporary directory for each test, so the filing folder is created
// inside it. TearDown restores the earlier value.
class OfficeFunctions : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_temp.isValid());
        m_savedTemp = qgetenv("TMPDIR");
        qputenv("TMPDIR", m_temp.path().toLocal8Bit());
    }
    void TearDown() override { qputenv("TMPDIR", m_savedTemp); }

    // The message as Python's email package reads it: headers, body text and attachments.
    static QJsonObject ParseWithPython(const QString& path)
    {
        // Reads the file as bytes with the default policy and prints one JSON object. The body has
        // its CRLF turned into LF, and each attachment becomes a pair of file name and content.
        // Byte content is decoded as Latin-1 so it can be compared as text.
        const char* script = R"(
import email, json, sys
from email import policy
with open(sys.argv[1], 'rb') as f:
    m = email.message_from_binary_file(f, policy=policy.default)
body = m.get_body(preferencelist=('plain',))
out = {'to': str(m['To']), 'subject': str(m['Subject']), 'unsent': str(m['X-Unsent']),
       'body': body.get_content().replace('\r\n', '\n') if body else None, 'defects': len(m.defects),
       'attachments': [[a.get_filename(), a.get_content().decode('latin-1') if isinstance(a.get_content(), bytes) else a.get_content()] for a in m.iter_attachments()]}
print(json.dumps(out))
)";
        QProcess python;
        python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromUtf8(script), path});
        // If python3 is missing or fails, stdout is empty and fromJson yields an empty object,
        // which the callers check for.
        python.waitForFinished(20000);
        return QJsonDocument::fromJson(python.readAllStandardOutput()).object();
    }

    QTemporaryDir m_temp;
    QByteArray m_savedTemp;
    volibrary::testing::ScriptedPrompter m_prompter;
};

TEST(CleanFileName, TurnsUnusableCharactersIntoSpaces)
{
    // The examples show the rules: each of ':' '/' '\\' '*' '?' '<' '>' '|' CR and LF becomes a
    // space, the ends are trimmed, and dots are kept. For example, "?<>|" gives four spaces, which
    // one halving pass leaves as two.
    EXPECT_EQ(clsOfficeFunctions::CleanFileName(QString()), QString());
    EXPECT_EQ(clsOfficeFunctions::CleanFileName(QStringLiteral("Re: a/b")), QStringLiteral("Re a b"));
    EXPECT_EQ(clsOfficeFunctions::CleanFileName(QStringLiteral(" x\\y*z?<>|q ")), QStringLiteral("x y z  q"));
    // One pass halves runs of spaces: longer runs are only shortened.
    EXPECT_EQ(clsOfficeFunctions::CleanFileName(QStringLiteral("a    b")), QStringLiteral("a  b"));
    EXPECT_EQ(clsOfficeFunctions::CleanFileName(QStringLiteral("../../etc/passwd")), QStringLiteral(".. .. etc passwd"));
    EXPECT_EQ(clsOfficeFunctions::CleanFileName(QStringLiteral("line\r\nbreak")), QStringLiteral("line break"));
}

TEST_F(OfficeFunctions, FilesTheMessageAndItsDuplicateAsReadableEml)
{
    clsOfficeFunctions office(&m_prompter);
    // The filing folder is a fixed subfolder of the temporary directory that TMPDIR names.
    EXPECT_EQ(office.FilingFolder(), m_temp.path() + QStringLiteral("/Vornic"));
    QFile attachment(m_temp.filePath(QStringLiteral("Käse report.csv")));
    ASSERT_TRUE(attachment.open(QIODevice::WriteOnly));
    // Written with CRLF line ends so the round trip can show the content comes back byte for byte.
    attachment.write("a;b\r\n1;2\r\n");
    attachment.close();

    MailItem mail;
    mail.to = QStringLiteral("ann@example.org");
    mail.subject = QStringLiteral("Re: Q3 figures/Zürich");
    mail.body = QStringLiteral("Hello\nsecond line äöü");
    mail.attachments = {attachment.fileName()};
    mail.sent = true;
    QString displayed;
    mail.display = [&](const QString& path) { displayed = path; };

    // "Re: Q3 figures/Zürich" becomes "Re  Q3 figures Zürich", and halving the double space gives
    // the name used here.
    const QString expected = office.FilingFolder() + QStringLiteral("/Re Q3 figures Zürich.eml");
    // The returned path is wrapped in double quotes, which the other tests strip with mid.
    EXPECT_EQ(office.FileOutlook2003Mail(&mail), QLatin1Char('"') + expected + QLatin1Char('"'));
    EXPECT_EQ(displayed, expected) << "a sent mail is displayed after filing";
    // Each filing also writes a copy under this fixed name.
    EXPECT_TRUE(QFile::exists(office.FilingFolder() + QStringLiteral("/OutLook.eml")));
    // Filing a sent mail without asking for confirmation shows no question.
    EXPECT_TRUE(m_prompter.Prompts().empty());

    const QJsonObject parsed = ParseWithPython(expected);
    ASSERT_FALSE(parsed.isEmpty()) << "python could not read the file";
    EXPECT_EQ(parsed.value(QStringLiteral("to")).toString(), QStringLiteral("ann@example.org"));
    EXPECT_EQ(parsed.value(QStringLiteral("subject")).toString(), mail.subject);
    // Python's reader gives the text with its own line ends and a closing line end.
    EXPECT_EQ(parsed.value(QStringLiteral("body")).toString().trimmed(), QStringLiteral("Hello\nsecond line äöü"));
    EXPECT_EQ(parsed.value(QStringLiteral("defects")).toInt(), 0);
    const QJsonArray attachments = parsed.value(QStringLiteral("attachments")).toArray();
    ASSERT_EQ(attachments.size(), 1);
    EXPECT_EQ(attachments.at(0).toArray().at(0).toString(), QStringLiteral("Käse report.csv"));
    EXPECT_EQ(attachments.at(0).toArray().at(1).toString(), QStringLiteral("a;b\r\n1;2\r\n"));
}

// A link planted at the duplicate's fixed name is replaced by the filed message, never written
// through.
TEST_F(OfficeFunctions, ALinkAtTheDuplicateIsReplacedNeverFollowed)
{
    clsOfficeFunctions office(&m_prompter);
    ASSERT_TRUE(QFileInfo(office.FilingFolder()).isDir());
    const QString victim = m_temp.filePath(QStringLiteral("victim"));
    QFile victimFile(victim);
    ASSERT_TRUE(victimFile.open(QIODevice::WriteOnly));
    victimFile.write("the victim's own file\n");
    victimFile.close();
    const QString duplicate = office.FilingFolder() + QStringLiteral("/OutLook.eml");
    // A symbolic link to a file outside the filing folder now sits at the copy's fixed name.
    ASSERT_TRUE(QFile::link(victim, duplicate));

    MailItem mail;
    mail.to = QStringLiteral("ann@example.org");
    mail.subject = QStringLiteral("Quarterly figures");
    mail.body = QStringLiteral("Hello");
    mail.sent = true;
    EXPECT_FALSE(office.FileOutlook2003Mail(&mail).isEmpty());
    ASSERT_TRUE(victimFile.open(QIODevice::ReadOnly));
    EXPECT_EQ(victimFile.readAll(), "the victim's own file\n");
    EXPECT_FALSE(QFileInfo(duplicate).isSymLink());
    EXPECT_TRUE(QFileInfo(duplicate).isFile());
}

TEST_F(OfficeFunctions, HeaderLineBreaksCannotAddHeaders)
{
    clsOfficeFunctions office(&m_prompter);
    MailItem mail;
    mail.to = QStringLiteral("ann@example.org\r\nBcc: eve@example.org");
    mail.subject = QStringLiteral("Hello\r\nX-Injected: yes");
    mail.body = QStringLiteral("text");
    mail.sent = true;
    const QString result = office.FileOutlook2003Mail(&mail);
    ASSERT_FALSE(result.isEmpty());
    // The path without its surrounding quotes.
    QFile file(result.mid(1, result.size() - 2));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    // A line break followed by a header name would start a new header, so neither injected name
    // may follow a CRLF.
    EXPECT_FALSE(text.contains("\r\nBcc:"));
    EXPECT_FALSE(text.contains("\r\nX-Injected:"));
}

TEST_F(OfficeFunctions, ShortSubjectsGetTheUserAndTimeAndUnsentMailIsOfferedForSending)
{
    clsOfficeFunctions office(&m_prompter);
    MailItem mail;
    mail.to = QStringLiteral("ann@example.org");
    mail.body = QStringLiteral("x");
    QString sent;
    QString displayed;
    mail.send = [&](const QString& path) { sent = path; };
    mail.display = [&](const QString& path) { displayed = path; };
    // Scripts the answer to the one question expected; a mail that is not marked sent is what
    // triggers it.
    m_prompter.Script(MessageResult::Yes); // Auto-Send after indexing?
    const QString result = office.FileOutlook2003Mail(&mail);
    // With no subject, the name is a leading space, then the user name and two groups of six
    // digits in parentheses.
    const QString name = QFileInfo(result.mid(1, result.size() - 2)).fileName();
    const QRegularExpression pattern(QStringLiteral("^ \\(") + QRegularExpression::escape(clsWinFunctions::GetCurrentUserName())
                                     + QStringLiteral("\\d{6}-\\d{6}\\)\\.eml$"));
    EXPECT_TRUE(pattern.match(name).hasMatch()) << name.toStdString();
    ASSERT_EQ(m_prompter.Prompts().size(), 1u);
    EXPECT_EQ(m_prompter.Prompts().at(0).title, QStringLiteral("Qarlo document indexing"));
    EXPECT_EQ(m_prompter.Prompts().at(0).text,
              QStringLiteral("Please note: Your Email has not been posted yet!\r\n\r\nAuto-Send after indexing?"));
    EXPECT_FALSE(sent.isEmpty());
    EXPECT_TRUE(displayed.isEmpty());
    // The copy handed to send is marked with an X-Unsent header of 1.
    EXPECT_EQ(ParseWithPython(sent).value(QStringLiteral("unsent")).toString(), QStringLiteral("1"));

    // Answering No displays the mail instead.
    m_prompter.Clear();
    sent.clear();
    m_prompter.Script(MessageResult::No);
    // The same unsent mail again; a No answer calls display instead of send.
    EXPECT_FALSE(office.FileOutlook2003Mail(&mail).isEmpty());
    EXPECT_TRUE(sent.isEmpty());
    EXPECT_FALSE(displayed.isEmpty());
}

TEST_F(OfficeFunctions, UserCanDeclineFiling)
{
    clsOfficeFunctions office(&m_prompter);
    MailItem mail;
    mail.to = QStringLiteral("ann@example.org");
    mail.subject = QStringLiteral("Quarterly");
    mail.body = QStringLiteral("x");
    mail.sent = true;
    m_prompter.Script(MessageResult::No);
    // The second argument asks for confirmation first, and No leaves no file and returns an empty
    // result.
    EXPECT_TRUE(office.FileOutlook2003Mail(&mail, true).isEmpty());
    ASSERT_EQ(m_prompter.Prompts().size(), 1u);
    EXPECT_EQ(m_prompter.Prompts().at(0).title, QStringLiteral("Vornic-Office document indexing"));
    EXPECT_EQ(m_prompter.Prompts().at(0).text, QStringLiteral("Save this email into your document database?"));
    EXPECT_FALSE(QFile::exists(office.FilingFolder() + QStringLiteral("/Quarterly.eml")));
}

TEST_F(OfficeFunctions, MissingRecipientsBodiesAndItemsAreReported)
{
    struct Case
    {
        const char* to;
        const char* body;
        std::int32_t number;
        const char* message;
    };
    // Each case has one blank field. The message is built from the debug step, the reason and the
    // error text, followed by the common tail.
    const Case cases[] = {
        {"  ", "x", 5,
         "DEBUG: Test if email has valid recipients...  -  Your email has not been addressed to any recipient(s).  -  "
         "Invalid procedure call."},
        {"ann@example.org", "  ", 5,
         "DEBUG: Test if email has attachments...  -  Empty email messages are not permissible in the document "
         "database.  -  Invalid procedure call."},
    };
    const QString tail = QStringLiteral("  -  An error occured while indexing this email into your database!  -  If this "
                                        "error persists, please contact your systems administrator.");
    for (const Case& c : cases) {
        m_prompter.Clear();
        // A fresh object for each case, so no state carries over between cases.
        clsOfficeFunctions office(&m_prompter);
        MailItem mail;
        mail.to = QString::fromLatin1(c.to);
        mail.subject = QStringLiteral("Figures");
        mail.body = QString::fromLatin1(c.body);
        mail.sent = true;
        bool displayed = false;
        mail.display = [&](const QString&) { displayed = true; };
        EXPECT_TRUE(office.FileOutlook2003Mail(&mail).isEmpty());
        ASSERT_EQ(m_prompter.Errors().size(), 1u);
        EXPECT_EQ(m_prompter.Errors().at(0).number, c.number);
        EXPECT_EQ(m_prompter.Errors().at(0).message, QString::fromLatin1(c.message) + tail);
        EXPECT_EQ(m_prompter.Errors().at(0).applicationName, QStringLiteral("Vornic-Office indexing for Outlook"));
        EXPECT_EQ(m_prompter.Errors().at(0).procedureName, QStringLiteral("voLibrary.clsOfficeFunctions.FileOutlook2003Mail"));
        EXPECT_TRUE(displayed) << "the mail is still shown after a failed filing";
        EXPECT_FALSE(QFile::exists(office.FilingFolder() + QStringLiteral("/Figures.eml")));
    }
    m_prompter.Clear();
    clsOfficeFunctions office(&m_prompter);
    // A null mail is reported with number 424 instead of being dereferenced.
    EXPECT_TRUE(office.FileOutlook2003Mail(nullptr).isEmpty());
    ASSERT_EQ(m_prompter.Errors().size(), 1u);
    EXPECT_EQ(m_prompter.Errors().at(0).number, 424);
    EXPECT_TRUE(m_prompter.Errors().at(0).message.contains(
        QStringLiteral("Invalid Outlook object - mail message expected.  -  Object required.")));
}

TEST_F(OfficeFunctions, PlantedFilingFolderIsNotUsed)
{
    // Someone else's link in the shared temporary folder must not receive the mail.
    QTemporaryDir elsewhere;
    // The filing folder's name is taken in advance by a link to another directory.
    ASSERT_TRUE(QFile::link(elsewhere.path(), m_temp.filePath(QStringLiteral("Vornic"))));
    clsOfficeFunctions office(&m_prompter);
    MailItem mail;
    mail.to = QStringLiteral("ann@example.org");
    mail.subject = QStringLiteral("Secret plans");
    mail.body = QStringLiteral("x");
    mail.sent = true;
    EXPECT_TRUE(office.FileOutlook2003Mail(&mail).isEmpty());
    // Nothing was written into the directory the link points to, and exactly one error was
    // reported.
    EXPECT_TRUE(QDir(elsewhere.path()).entryList(QDir::Files).isEmpty());
    EXPECT_EQ(m_prompter.Errors().size(), 1u);
}

} // namespace
