// Resource kinds and variable expansion of open-resource texts.
#include "views/resourcecommand.h"
#include "views/resourcevariables.h"

#include <gtest/gtest.h>

using namespace tabulor;

namespace {

// One GetResourceKind case: the test name, the input text and the kind expected.
struct KindCase
{
    const char* name;
    const char* text;
    int kind;
};

class ResourceKind : public ::testing::TestWithParam<KindCase>
{
};

// Going by the case names, kind 0 is plain text, 1 a web address or scheme, 2 a mail address and 3
// a file path.
TEST_P(ResourceKind, FollowsTheTestsInTheirOrder)
{
    EXPECT_EQ(GetResourceKind(QString::fromUtf8(GetParam().text)), GetParam().kind) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(
    Table, ResourceKind,
    ::testing::Values(KindCase{"Empty", "", 0}, KindCase{"PlainText", "Smith & Sons", 0},
                      KindCase{"NetworkPath", "\\\\server\\share\\plan.pdf", 3},
                      KindCase{"DrivePath", "c:\\Program Files\\MyFile.txt", 3},
                      KindCase{"DriveLetterWithoutBackslash", "c:notes.txt", 0},
                      KindCase{"UnixPath", "/srv/contracts/customer-240.pdf", 3},
                      KindCase{"HomePath", "~/Documents/x.txt", 3},
                      KindCase{"PathBeforeMail", "/srv/a@b.c", 3}, KindCase{"Mail", "buyer@customer.example.com", 2},
                      KindCase{"AtAndDotAnywhere", "first.last@host", 2},
                      KindCase{"WebWithUserPartIsMail", "https://ann@www.example.org", 2},
                      KindCase{"Https", "HTTPS://Example.org/x", 1}, KindCase{"Www", "www.example.org", 1},
                      KindCase{"Gopher", "gopher:x", 1}, KindCase{"Tn3270", "tn3270:host", 1},
                      KindCase{"MailtoWithoutDot", "mailto:ann", 1}, KindCase{"SchemeInside", "see http://x", 0},
                      KindCase{"Dotless", "report", 0}),
    [](const ::testing::TestParamInfo<KindCase>& info) { return std::string(info.param.name); });

// Each row cell is padded with spaces (" col0 " to " col9 "), so the expected values show that
// every inserted cell is trimmed.
ResourceContext Context()
{
    ResourceContext context;
    context.dbUserName = QStringLiteral("dbuser");
    context.netUserName = QStringLiteral("ann");
    context.machineName = QStringLiteral("pc7");
    context.documentsFolder = QStringLiteral("/home/ann/Documents");
    context.recentDocumentsFolder = QStringLiteral("/home/ann/.local/share");
    context.currentCell = QStringLiteral("  current  ");
    for (int i = 0; i < 10; ++i)
        context.rowCells << QStringLiteral(" col%1 ").arg(i);
    return context;
}

struct ExpandCase
{
    const char* name;
    const char* text;
    const char* expected;
    // The default current cell is padded as well, and a case overrides it to test empty or blank
    // cells.
    const char* currentCell = "  current  ";
};

class ExpandVariables : public ::testing::TestWithParam<ExpandCase>
{
};

// The test replaces the fixture's current cell with the case's before expanding.
TEST_P(ExpandVariables, ReplacesTheExactSpellings)
{
    ResourceContext context = Context();
    context.currentCell = QString::fromUtf8(GetParam().currentCell);
    EXPECT_EQ(ExpandResourceVariables(QString::fromUtf8(GetParam().text), context), QString::fromUtf8(GetParam().expected));
}

// Variable names match only in the exact upper-case spelling given, and "_FOLDER" spellings stay
// untouched. "!Cn#" is one-based, so n = 1 to 10 maps to rowCells[0] to [9]. A number out of that
// range, or too large to read, leaves the token as written. "!C?" is the trimmed current cell, and
// when that is empty or blank the token stays. The whole result is trimmed at the end.
INSTANTIATE_TEST_SUITE_P(
    Table, ExpandVariables,
    ::testing::Values(
        ExpandCase{"Empty", "", ""}, ExpandCase{"Users", "@DB_UID/@NET_UID/@PC_NAME", "dbuser/ann/pc7"},
        ExpandCase{"EveryOccurrence", "@NET_UID-@NET_UID", "ann-ann"},
        ExpandCase{"LowerCaseStays", "@net_uid !c1#", "@net_uid !c1#"},
        ExpandCase{"DocumentsAsSpelled", "@MY_DOCUMENTSOLDER/x", "/home/ann/Documents/x"},
        ExpandCase{"RecentAsSpelled", "@RECENT_DOCUMENTSOLDER", "/home/ann/.local/share"},
        ExpandCase{"FolderSpellingOfCommentsNotReplaced", "@MY_DOCUMENTS_FOLDER", "@MY_DOCUMENTS_FOLDER"},
        ExpandCase{"RecentFolderSpellingNotReplaced", "@RECENT_DOCUMENTS_FOLDER", "@RECENT_DOCUMENTS_FOLDER"},
        ExpandCase{"CurrentCellTrimmed", "[!C?]", "[current]"},
        ExpandCase{"EmptyCurrentCellLeftInPlace", "open !C?", "open !C?", ""},
        ExpandCase{"BlankCurrentCellLeftInPlace", "open !C?", "open !C?", "   "},
        ExpandCase{"FirstAndTenthColumns", "!C1#|!C10#", "col0|col9"},
        ExpandCase{"BeyondTheLastColumnStays", "!C11#|!C0#", "!C11#|!C0#"},
        ExpandCase{"WithoutHashNotACell", "!C1", "!C1"},
        ExpandCase{"HugeColumnNumberStays", "!C6666666666666# !C99999999999#", "!C6666666666666# !C99999999999#"}, ExpandCase{"ResultTrimmed", "  !C2#  ", "col1"}),
    [](const ::testing::TestParamInfo<ExpandCase>& info) { return std::string(info.param.name); });

// The expansion makes a single pass: text put in from a cell is not scanned again for variables.
TEST(ExpandVariables, ValuesPutInAreNotReadAgain)
{
    ResourceContext context = Context();
    context.currentCell = QStringLiteral("!C1# @NET_UID");
    EXPECT_EQ(ExpandResourceVariables(QStringLiteral("x !C?"), context), QStringLiteral("x !C1# @NET_UID"));
}

// Quotes group words into one argument and are removed, and variables inside them are expanded.
// Cell values with ";", "$()", backticks or "|" each arrive unchanged as exactly one argument, and
// backslashes in a path are kept.
TEST(ResourceCommandTemplate, CellValuesStaySingleLiteralArguments)
{
    ResourceContext context = Context();
    context.currentCell = QStringLiteral("; rm -rf ~");
    context.rowCells[1] = QStringLiteral("$(reboot) `id` | tee /tmp/x");
    const auto command = ResourceCommand::FromTemplate(
        QStringLiteral("run notepad.exe !C? \"--title=@NET_UID on @PC_NAME\" '!C2#' C:\\dir\\file.txt"), context);
    ASSERT_TRUE(command.has_value());
    EXPECT_EQ(command->program, QStringLiteral("notepad.exe"));
    EXPECT_EQ(command->arguments,
              (QStringList{QStringLiteral("; rm -rf ~"), QStringLiteral("--title=ann on pc7"),
                           QStringLiteral("$(reboot) `id` | tee /tmp/x"), QStringLiteral("C:\\dir\\file.txt")}));
}

// The prefix must be RUN or SHELL in any case, followed by whitespace ("RUNx" is not a command).
TEST(ResourceCommandTemplate, OnlyRunAndShellPrefixesMakeCommands)
{
    const ResourceContext context = Context();
    EXPECT_TRUE(ResourceCommand::IsCommandTemplate(QStringLiteral("SHELL xdg-open x")));
    EXPECT_TRUE(ResourceCommand::IsCommandTemplate(QStringLiteral("Run x")));
    EXPECT_FALSE(ResourceCommand::IsCommandTemplate(QStringLiteral("RUNx")));
    EXPECT_FALSE(ResourceCommand::IsCommandTemplate(QStringLiteral("!C?")));
    EXPECT_FALSE(ResourceCommand::FromTemplate(QStringLiteral("!C?"), context).has_value());
    // A quote left open is no command at all rather than a guess at one.
    EXPECT_FALSE(ResourceCommand::FromTemplate(QStringLiteral("RUN prog 'open"), context).has_value());
    EXPECT_FALSE(ResourceCommand::FromTemplate(QStringLiteral("RUN    "), context).has_value());
    // CommandLine drops the prefix and the whitespace around the rest.
    EXPECT_EQ(ResourceCommand::CommandLine(QStringLiteral("  shell   prog a  ")), QStringLiteral("prog a"));
}

} // namespace
