/*
 * Tests ErrorReporter: word-wrapping a message with a line prefix, normalising a report's fields,
 * choosing the dialog caption, and reporting when no widgets exist. The FormatErrorMessage cases
 * run as a parameterised suite, and each instance is named by its case's name field.
 */
#include <volibrary/system/errorreporter.h>

#include <gtest/gtest.h>

using volibrary::AppErrorReport;
using volibrary::ErrorReporter;

namespace {

// One wrapping case. limit is the width at which a line is broken, prefix starts each line, and
// noPrefixOnFirst drops the prefix from the first line only.
struct FormatCase
{
    const char* name;
    QString message;
    std::int16_t limit;
    QString prefix;
    bool noPrefixOnFirst;
    QString expected;
};

class FormatErrorMessage : public ::testing::TestWithParam<FormatCase>
{
};

// The strings are compared as std::string so that a failure prints readable text.
TEST_P(FormatErrorMessage, BreaksLinesAsTheCharacterRulesSay)
{
    const FormatCase& c = GetParam();
    EXPECT_EQ(ErrorReporter::FormatErrorMessage(c.message, c.limit, c.prefix, c.noPrefixOnFirst).toStdString(),
              c.expected.toStdString());
}

// Every output line ends in this pair, the last one included.
const QString crlf = QStringLiteral("\r\n");

// With "aaa bbb ccc ddd" and width 7, the break comes after "aaa bbb", which is exactly 7
// characters. "aaa bbb ccc" stays on one line because its last word is never moved onto a line of
// its own. When the message already starts with the "-" prefix, the first line gets no second one,
// and later lines get "-" with no space after it.
INSTANTIATE_TEST_SUITE_P(
    Cases, FormatErrorMessage,
    ::testing::Values(
        FormatCase{"Empty", QString(), 10, QStringLiteral("> "), false, QString()},
        FormatCase{"FourWordsTwoLinesWithPrefix", QStringLiteral("aaa bbb ccc ddd"), 7, QStringLiteral("> "), false,
                   "> aaa bbb" + crlf + "> ccc ddd" + crlf},
        FormatCase{"NoPrefixOnFirstLine", QStringLiteral("aaa bbb ccc ddd"), 7, QStringLiteral("> "), true,
                   "aaa bbb" + crlf + "> ccc ddd" + crlf},
        FormatCase{"LastWordStaysOnItsLine", QStringLiteral("aaa bbb ccc"), 7, QStringLiteral("> "), false,
                   "> aaa bbb ccc" + crlf},
        FormatCase{"LongWordIsNeverSplit", QStringLiteral("abcd abcdefghijklmnopqrst"), 10, QString(), false,
                   "abcd abcdefghijklmnopqrst" + crlf},
        FormatCase{"ShortMessageFitsWhole", QStringLiteral("one two"), 40, QStringLiteral("* "), false,
                   "* one two" + crlf},
        FormatCase{"TabsAndLineBreaksAreDropped", QStringLiteral("ab\tc\r\nde"), 40, QString(), false,
                   "abcde" + crlf},
        FormatCase{"LineAlreadyStartingWithPrefixGetsNoSecond", QStringLiteral("- aaa bbb ccc ddd"), 7,
                   QStringLiteral("-"), false, "- aaa" + crlf + "-bbb ccc ddd" + crlf},
        FormatCase{"EmptyPrefixAddsNothing", QStringLiteral("aaa bbb ccc ddd"), 7, QString(), false,
                   "aaa bbb" + crlf + "ccc ddd" + crlf}),
    [](const ::testing::TestParamInfo<FormatCase>& info) { return std::string(info.param.name); });

// The message is trimmed, and blank or null names get a fixed default text. Caption gives "Program
// Error" for that default and otherwise returns the name unchanged.
TEST(ErrorReporterNormalised, EmptyNamesAreDefaultedAndCaptionIsProgramError)
{
    const AppErrorReport report = ErrorReporter::Normalised({5, QStringLiteral(" x "), QStringLiteral("  "), QString()});
    EXPECT_EQ(report.applicationName, QStringLiteral("Not supplied by calling application"));
    EXPECT_EQ(report.procedureName, QStringLiteral("Not supplied by calling application"));
    EXPECT_EQ(report.message, QStringLiteral("x"));
    EXPECT_EQ(ErrorReporter::Caption(report.applicationName), QStringLiteral("Program Error"));
    EXPECT_EQ(ErrorReporter::Caption(QStringLiteral("Tabulor (1.0.0)")), QStringLiteral("Tabulor (1.0.0)"));
}

// The breaks at the start and end are trimmed. The inner "\r\n" becomes two spaces because each
// break character is replaced on its own.
TEST(ErrorReporterNormalised, EveryLineBreakCharacterBecomesOneSpace)
{
    const AppErrorReport report =
        ErrorReporter::Normalised({1, QStringLiteral("\r\nfirst\r\nsecond\nthird\r"), QStringLiteral("A"), QStringLiteral("P")});
    EXPECT_EQ(report.message, QStringLiteral("first  second third"));
}

// DisplayAppError takes its texts by reference and writes back the normalised message and the
// default application name. The captured output must contain both the number and the procedure.
TEST(ErrorReporterHeadless, ReportWithoutWidgetsFillsDefaultsAndReturns)
{
    // No QApplication in this test program: the report goes to standard error.
    std::int32_t number = 3021;
    QString message = QStringLiteral("No current record.\r\n");
    QString application;
    QString procedure = QStringLiteral("Tabulor.modMain.OpenAdoConnection");
    ::testing::internal::CaptureStderr();
    ErrorReporter::DisplayAppError(number, message, application, procedure);
    const std::string written = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(message, QStringLiteral("No current record."));
    EXPECT_EQ(application, QStringLiteral("Not supplied by calling application"));
    EXPECT_NE(written.find("3021"), std::string::npos);
    EXPECT_NE(written.find("Tabulor.modMain.OpenAdoConnection"), std::string::npos);
}

} // namespace
