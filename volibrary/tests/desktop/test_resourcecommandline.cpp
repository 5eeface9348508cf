// Command lines split into a program and its arguments without a shell, and programs started
// directly: a marker file proves that shell syntax in an argument does nothing.
#include <volibrary/desktop/clsresourceopen.h>

#include <QDeadlineTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

using volibrary::clsResourceOpen;

namespace {

struct SplitCase
{
    const char* name;
    const char* line;
    std::vector<const char*> words; // empty with open = true: refused
    bool refused = false;
};

class SplitCommandLine : public ::testing::TestWithParam<SplitCase>
{
};

TEST_P(SplitCommandLine, SplitsLikeAShellWithoutExpanding)
{
    const auto words = clsResourceOpen::SplitCommandLine(QString::fromUtf8(GetParam().line));
    if (GetParam().refused) {
        EXPECT_FALSE(words.has_value());
        return;
    }
    ASSERT_TRUE(words.has_value());
    QStringList expected;
    for (const char* w : GetParam().words)
        expected << QString::fromUtf8(w);
    EXPECT_EQ(*words, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, SplitCommandLine,
    ::testing::Values(
        SplitCase{"Empty", "", {}}, SplitCase{"Blanks", " \t a  b\tc ", {"a", "b", "c"}},
        SplitCase{"SingleQuotesLiteral", "p 'a \"b\" \\\\ $x'", {"p", "a \"b\" \\\\ $x"}},
        SplitCase{"DoubleQuotesWithEscapes", "p \"say \\\"hi\\\" \\\\ \\n\"", {"p", "say \"hi\" \\ \\n"}},
        SplitCase{"AdjacentPartsJoin", "p a'b c'\"d\"", {"p", "ab cd"}},
        SplitCase{"EmptyQuotedWord", "p '' \"\"", {"p", "", ""}},
        SplitCase{"WindowsPathKeepsBackslashes", "notepad.exe C:\\dir\\x.txt", {"notepad.exe", "C:\\dir\\x.txt"}},
        SplitCase{"ShellSyntaxIsPlainText", "p ;rm -rf ~ $(reboot) `id` a|b >f &", {"p", ";rm", "-rf", "~", "$(reboot)", "`id`", "a|b", ">f", "&"}},
        SplitCase{"OpenSingleQuoteRefused", "p 'a", {}, true}, SplitCase{"OpenDoubleQuoteRefused", "p \"a\\\"", {}, true}),
    [](const ::testing::TestParamInfo<SplitCase>& info) { return std::string(info.param.name); });

TEST(StartProgram, ArgumentsReachTheProgramUnchangedAndUnrun)
{
    QTemporaryDir dir;
    const QString marker = dir.filePath(QStringLiteral("MARKER"));
    const QString out = dir.filePath(QStringLiteral("out"));
    const QStringList hostile{QStringLiteral("; touch ") + marker, QStringLiteral("$(touch ") + marker + QLatin1Char(')'),
                              QStringLiteral("`touch ") + marker + QLatin1Char('`'), QStringLiteral("a\nb")};
    // printf writes each argument followed by a NUL: exactly what the program received. The file
    // gets its name only once it is complete. Through a shell, the substitutions would have
    // written the marker before the program started, and the ';' would have split the first
    // argument.
    std::int64_t pid = 0;
    ASSERT_TRUE(clsResourceOpen::StartProgram(QStringLiteral("/bin/sh"),
                                              QStringList{QStringLiteral("-c"),
                                                          QStringLiteral("printf '%s\\0' \"$@\" > '") + out
                                                              + QStringLiteral(".tmp' && mv '") + out
                                                              + QStringLiteral(".tmp' '") + out + QStringLiteral("'"),
                                                          QStringLiteral("sh")} + hostile,
                                              dir.path(), &pid));
    EXPECT_GT(pid, 0);
    QDeadlineTimer deadline(60000);
    while (!QFile::exists(out) && !deadline.hasExpired())
        QThread::msleep(20);
    QFile file(out);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QStringList received = QString::fromUtf8(file.readAll()).split(QChar(0));
    received.removeLast();
    EXPECT_EQ(received, hostile);
    EXPECT_FALSE(QFile::exists(marker));
    EXPECT_FALSE(clsResourceOpen::StartProgram(dir.filePath(QStringLiteral("no-such-program")), {}));
    EXPECT_FALSE(clsResourceOpen::StartProgram(QString(), {}));
}

} // namespace
