/*
 * Tests three string helpers. ClipString drops every character outside printable ASCII.
 * GetSubString returns the text between the first start marker and the next end marker.
 * StringSubstitute replaces every case-insensitive match and then trims spaces from both ends.
 */
#include <volibrary/text/stringutilities.h>

#include <gtest/gtest.h>

using namespace volibrary;

TEST(ClipString, KeepsOnlyPrintableAscii)
{
    EXPECT_EQ(ClipString(""), "");
    EXPECT_EQ(ClipString(QString("a\tb") + QChar(0) + "c~\x7f"), "abc~");
    EXPECT_EQ(ClipString(QString::fromUtf8("caf\u00e9 \u20ac5\r\n")), "caf 5");
}

TEST(GetSubString, TakesThePartBetweenMarkers)
{
    struct Case { const char* text; const char* start; const char* end; const char* expected; };
    // A start marker that is not found gives empty text. An end marker that is not found, or one
    // that is empty, takes the part to the end of the text.
    const Case cases[] = {
        {"DSN=Sales;UID=x", "DSN=", ";", "Sales"},
        {"DSN=Sales", "DSN=", ";", "Sales"},
        {"UID=x;DSN=Sales;PWD=y", "DSN=", ";", "Sales"},
        {"DSN=Sales;UID=x", "dsn=", ";", ""},   // case-sensitive
        {"DSN=;UID=x", "DSN=", ";", ""},         // empty part
        {"", "DSN=", ";", ""},
        {"a[b]c[d]", "[", "]", "b"},             // first occurrences only
        {"key=value", "key=", "", "value"},      // no end marker: to the end
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetSubString(c.text, c.start, c.end), QString(c.expected)) << c.text << " " << c.start;
}

TEST(StringSubstitute, ReplacesIgnoringCaseAndResumesAfterReplacement)
{
    struct Case { const char* text; const char* find; const char* replace; const char* expected; };
    // After each replacement the search resumes past the inserted text. So "banana" with "A"
    // replaced by "aa" does not re-match the inserted letters, and in "aaa" only the first "aa" is
    // replaced, leaving "a" + "a".
    const Case cases[] = {
        {"banana", "A", "aa", "baanaanaa"},
        {"   padded text  ", "zzz", "y", "padded text"},   // trimmed even without a match
        {"  ", "a", "b", ""},
        {"a:b/c*d?e", ":", " ", "a b/c*d?e"},
        {"AAA", "a", "", ""},
        {"aaa", "aa", "a", "aa"},                        // no overlapping re-match
        {"line1\nline2", "\n", "", "line1line2"},
        {"text", "", "x", "text"},                         // empty search text: trim only
        {"Hello World", "WORLD", "there", "Hello there"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StringSubstitute(c.text, c.find, c.replace), QString(c.expected)) << c.text;
}

TEST(StringSubstitute, TrimsOnlySpacesNotTabs)
{
    // Tabs are kept, even beside spaces: the trim removes only the space character, so "\t x \t"
    // survives whole.
    EXPECT_EQ(StringSubstitute("\t x \t", "q", "r"), "\t x \t");
}
