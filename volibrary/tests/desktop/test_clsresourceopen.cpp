/*
 * Checks clsResourceOpen in two ways. A table checks how Classify sorts a name into none, folder,
 * file, mail or address, and which directory, file and target it derives. A fixture puts a shell
 * script named xdg-open alone on PATH, so OpenResourceHwnd starts a real process whose argument
 * count, first argument and exit code the tests control and inspect. The exit code decides whether
 * and how an error reaches the ScriptedPrompter. Last, the ErrorDescription and ErrorNumber
 * lookups are checked.
 */
#include <volibrary/desktop/clsresourceopen.h>

#include "support/scriptedprompter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using volibrary::clsResourceOpen;
using volibrary::ResourceTarget;
using Kind = volibrary::ResourceTarget::Kind;

namespace {

// One row of the Classify table: directory, file and target are the expected fields, left empty
// where the kind has none, and name becomes the test's suffix.
struct ClassifyCase
{
    const char* name;
    QString resource;
    Kind kind;
    QString directory;
    QString file;
    QString target;
};

class ResourceKinds : public ::testing::TestWithParam<ClassifyCase>
{
};

// Kind is compared as an int so a mismatch prints as a number, and the strings go through
// std::string so gtest prints them readably.
TEST_P(ResourceKinds, AreRecognisedFromTheName)
{
    const ClassifyCase& c = GetParam();
    const ResourceTarget target = clsResourceOpen::Classify(c.resource);
    EXPECT_EQ(static_cast<int>(target.kind), static_cast<int>(c.kind));
    EXPECT_EQ(target.directory.toStdString(), c.directory.toStdString());
    EXPECT_EQ(target.file.toStdString(), c.file.toStdString());
    EXPECT_EQ(target.Target().toStdString(), c.target.toStdString());
}

// Read once, when the file is loaded; the rows expect a leading "~" to expand to this, as in
// "~/notes" becoming home + "/notes".
const QString home = QDir::homePath();

INSTANTIATE_TEST_SUITE_P(
    Table, ResourceKinds,
    ::testing::Values(
        ClassifyCase{"ThreeLetters", "abc", Kind::None, "", "", ""},
        ClassifyCase{"FourLettersAfterTrim", "  a@b.  ", Kind::None, "", "", ""},
        ClassifyCase{"DriveFolder", "C:\\Reports\\", Kind::Folder, "C:\\Reports", "", "C:\\Reports"},
        ClassifyCase{"DriveFile", "C:\\Reports\\sales.tqf", Kind::File, "C:\\Reports", "sales.tqf",
                     "C:\\Reports\\sales.tqf"},
        ClassifyCase{"ShareFolder", "\\\\server\\share\\docs", Kind::Folder, "\\\\server\\share\\docs", "",
                     "smb://server/share/docs"},
        ClassifyCase{"ShareFile", "\\\\server\\share\\a.pdf", Kind::File, "\\\\server\\share", "a.pdf",
                     "smb://server/share/a.pdf"},
        ClassifyCase{"AbsoluteFolder", "/srv/reports/", Kind::Folder, "/srv/reports", "", "/srv/reports"},
        ClassifyCase{"AbsoluteFile", " /srv/reports/q1.csv ", Kind::File, "/srv/reports", "q1.csv",
                     "/srv/reports/q1.csv"},
        ClassifyCase{"HomeFile", "~/notes/todo.txt", Kind::File, home + "/notes", "todo.txt",
                     home + "/notes/todo.txt"},
        ClassifyCase{"HomeFolder", "~/notes", Kind::Folder, home + "/notes", "", home + "/notes"},
        ClassifyCase{"MailAddress", "ann@example.org", Kind::Mail, "", "mailto:ann@example.org",
                     "mailto:ann@example.org"},
        ClassifyCase{"MailtoKeptInAnyCase", "MAILTO:ann@example.org", Kind::Mail, "", "MAILTO:ann@example.org",
                     "MAILTO:ann@example.org"},
        ClassifyCase{"ShortMailWithoutMailto", "a@b.cd", Kind::Mail, "", "a@b.cd", "a@b.cd"},
        ClassifyCase{"AtAfterLastDotIsNoMail", "first.last@host", Kind::None, "", "", ""},
        ClassifyCase{"WebAddress", "https://example.org/x?y=1", Kind::Address, "", "https://example.org/x?y=1",
                     "https://example.org/x?y=1"},
        ClassifyCase{"WwwAddressGetsAScheme", "WWW.example.org", Kind::Address, "", "WWW.example.org",
                     "http://WWW.example.org"},
        ClassifyCase{"OtherScheme", "news:comp.lang", Kind::Address, "", "news:comp.lang", "news:comp.lang"},
        ClassifyCase{"PlainWord", "report", Kind::None, "", "", ""}),
    [](const ::testing::TestParamInfo<ClassifyCase>& info) { return std::string(info.param.name); });

// The desktop's opener replaced by a script that records its arguments and ends with the exit
// code the test asks for: a real process started the way the real xdg-open is.
class OpenResource : public ::testing::Test
{
protected:
    // PATH is replaced by the temporary folder alone so the only xdg-open found is the script; the
    // old value is kept for TearDown.
    void SetUp() override
    {
        ASSERT_TRUE(m_bin.isValid());
        m_savedPath = qgetenv("PATH");
        qputenv("PATH", m_bin.path().toLocal8Bit());
    }

    void TearDown() override { qputenv("PATH", m_savedPath); }

    void InstallOpener(int exitCode)
    {
        QFile script(m_bin.filePath(QStringLiteral("xdg-open")));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write(QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > '%1'\nexit %2\n")
                         .arg(RecordPath())
                         .arg(exitCode)
                         .toLocal8Bit());
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    QString RecordPath() const { return m_bin.filePath(QStringLiteral("record.txt")); }

    // The opener's argument count and first argument, or nothing when it did not run.
    QStringList Recorded() const
    {
        QFile record(RecordPath());
        if (!record.open(QIODevice::ReadOnly))
            return {};
        // SkipEmptyParts drops the empty piece after the final newline.
        return QString::fromLocal8Bit(record.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    // Holds both the script and its record, and is deleted with the fixture.
    QTemporaryDir m_bin;
    QByteArray m_savedPath;
    volibrary::testing::ScriptedPrompter m_prompter;
};

// The record is removed before each case so a stale one cannot pass. A count of "1" with the full
// name proves that the name with "$(" and ";" arrived verbatim as a single argument, unsplit and
// unexpanded.
TEST_F(OpenResource, HandsTheTargetToTheOpenerAsOneArgument)
{
    InstallOpener(0);
    clsResourceOpen opener(&m_prompter);
    struct Case
    {
        QString name;
        QString expected;
    };
    const Case cases[] = {
        {QStringLiteral("/srv/reports"), QStringLiteral("/srv/reports")},
        {QStringLiteral("ann@example.org"), QStringLiteral("mailto:ann@example.org")},
        {QStringLiteral("/tmp/x/$(touch pwned); rm -rf ~.txt"), QStringLiteral("/tmp/x/$(touch pwned); rm -rf ~.txt")},
        {QStringLiteral("www.example.org"), QStringLiteral("http://www.example.org")},
    };
    for (const Case& c : cases) {
        QFile::remove(RecordPath());
        EXPECT_EQ(opener.OpenResourceHwnd(0, c.name), 0);
        EXPECT_EQ(Recorded(), (QStringList{"1", c.expected})) << c.name.toStdString();
    }
    EXPECT_TRUE(m_prompter.Prompts().empty());
}

// "abc" is too short and "just words" is unrecognised: both return 0, the record file is never
// written, and nothing is prompted.
TEST_F(OpenResource, ShortAndUnrecognisedNamesStartNothing)
{
    InstallOpener(0);
    clsResourceOpen opener(&m_prompter);
    EXPECT_EQ(opener.OpenResourceHwnd(0, QStringLiteral("abc")), 0);
    EXPECT_EQ(opener.OpenResourceHwnd(0, QStringLiteral("just words"), true), 0);
    EXPECT_TRUE(Recorded().isEmpty());
    EXPECT_TRUE(m_prompter.Prompts().empty());
}

// With the third argument true and the opener started, the result is positive; the other tests
// expect 0 without it or on failure.
TEST_F(OpenResource, FocusRequestReturnsTheStartedProcess)
{
    InstallOpener(0);
    clsResourceOpen opener(&m_prompter);
    EXPECT_GT(opener.OpenResourceHwnd(0, QStringLiteral("https://example.org"), true), 0);
}

// Exit code 3 yields exactly one error report carrying the number, a message ending in the
// resource, the procedure name and an application name starting with "voLibrary".
TEST_F(OpenResource, NoHandlerIsReportedWithTheResource)
{
    InstallOpener(3); // xdg-open: no method available for opening
    clsResourceOpen opener(&m_prompter);
    EXPECT_EQ(opener.OpenResourceHwnd(0, QStringLiteral("/srv/reports/q1.xyz"), true), 0);
    ASSERT_EQ(m_prompter.Errors().size(), 1u);
    const volibrary::AppErrorReport& report = m_prompter.Errors().front();
    EXPECT_EQ(report.number, -2147221504 + 1000 + 31);
    EXPECT_EQ(report.message, QStringLiteral("Unable to open resource - there is no file associated with this "
                                             "resource.   [Resource:  /srv/reports/q1.xyz]"));
    EXPECT_EQ(report.procedureName, QStringLiteral("voResourceClass.OpenResourceHwnd"));
    EXPECT_TRUE(report.applicationName.startsWith(QStringLiteral("voLibrary")));
}

// Exit 4 reports the mailto target. Then the script is removed so the start itself fails, and that
// report shows the folder with a trailing "/".
TEST_F(OpenResource, FailedHandlerAndMissingOpenerAreReported)
{
    InstallOpener(4); // xdg-open: the action failed
    clsResourceOpen opener(&m_prompter);
    opener.OpenResourceHwnd(0, QStringLiteral("ann@example.org"));
    QFile::remove(m_bin.filePath(QStringLiteral("xdg-open")));
    opener.OpenResourceHwnd(0, QStringLiteral("/srv/reports"));
    ASSERT_EQ(m_prompter.Errors().size(), 2u);
    EXPECT_EQ(m_prompter.Errors()[0].message,
              QStringLiteral("File association information is incomplete.   [Resource:  mailto:ann@example.org]"));
    EXPECT_EQ(m_prompter.Errors()[1].number, -2147221504 + 1031);
    EXPECT_TRUE(m_prompter.Errors()[1].message.endsWith(QStringLiteral("   [Resource:  /srv/reports/]")));
}

// Exit 2 returns 0 and prompts nothing.
TEST_F(OpenResource, MissingFileEndsSilently)
{
    InstallOpener(2); // xdg-open: file does not exist
    clsResourceOpen opener(&m_prompter);
    EXPECT_EQ(opener.OpenResourceHwnd(0, QStringLiteral("/nowhere/gone.pdf"), true), 0);
    EXPECT_TRUE(m_prompter.Prompts().empty());
}

// Code 2 has no text, while 8 and 32 do.
TEST(OpenResourceCodes, TableTexts)
{
    EXPECT_EQ(clsResourceOpen::ErrorDescription(8), QStringLiteral("Out of memory."));
    EXPECT_EQ(clsResourceOpen::ErrorDescription(32), QStringLiteral("Dynamic-link library not found."));
    EXPECT_TRUE(clsResourceOpen::ErrorDescription(2).isEmpty());
    EXPECT_EQ(clsResourceOpen::ErrorNumber(28), -2147220476);
}

} // namespace
