// COPY lines as the PostgreSQL backend reads them: columns apart by tabs, NULL as \N, escapes
// resolved, and a line of another width refused without touching the block.
#include "pgcopytext.h"
#include "valuetext.h"

#include <volibrary/data/dataerror.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using namespace volibrary::data;
using volibrary::data::internal::PgCopyText;
using Conversion = volibrary::data::internal::PgValueText::Conversion;

namespace {

using Row = std::vector<std::optional<std::string>>;
using volibrary::data::internal::DateTextForm;

// Dates in the ISO form of the C locale.
DateTextForm IsoDates()
{
    // The C locale writes dates in ISO form, so expected texts such as "2024-02-29 13:45:10" do
    // not depend on the machine.
    const volibrary::CellTextCodec c{QLocale::c()};
    return DateTextForm(&c);
}

// Appends one COPY line to a new block with one column per conversion and expects exactly one row.
// NULL cells become nullopt and all others become their text.
Row ReadRow(std::string_view line, std::vector<Conversion> conversions)
{
    RowBlock block(int(conversions.size()));
    std::string scratch;
    DateTextForm dates = IsoDates();
    PgCopyText::AppendRow(block, line, conversions, scratch, dates);
    EXPECT_EQ(block.RowCount(), 1);
    Row row;
    for (int c = 0; c < block.ColumnCount(); ++c)
        row.push_back(block.IsNull(0, c) ? std::nullopt : std::optional<std::string>(block.Text(0, c)));
    return row;
}

TEST(PgCopyText, LinesBecomeRowsWithEscapesResolved)
{
    struct Case
    {
        const char* name;
        std::string line;
        Row expected;
    };
    // \\N is an escaped backslash followed by N, so it gives the text "\N". Octal takes at most
    // three digits: "\101\1012" gives "AA2". Hex takes at most two: "\x41\x4a2" gives "AJ2". "\x"
    // with no digits gives x, and the unknown "\q" gives q.
    const Case cases[] = {
        {"plain values and the line break", "1\tabc\t2.5\n", {"1", "abc", "2.5"}},
        {"no line break at the end", "1\tabc\t2.5", {"1", "abc", "2.5"}},
        {"NULLs and empty texts", "\\N\t\t\\N\n", {std::nullopt, "", std::nullopt}},
        {"a text that reads \\N is no NULL", "\\\\N\tx\ty", {"\\N", "x", "y"}},
        {"control characters", "a\\tb\tc\\nd\\re\t\\b\\f\\v", {"a\tb", "c\nd\re", "\b\f\v"}},
        {"backslashes and bytea's hex", "\\\\\t\\\\x00ff\tend\\\\", {"\\", "\\x00ff", "end\\"}},
        {"octal and hex escapes", "\\101\\1012\t\\x41\\x4a2\t\\x\\q", {"AA2", "AJ2", "xq"}},
        {"a backslash at the very end stays", "a\tb\tc\\", {"a", "b", "c\\"}},
        {"UTF-8 passes unchanged", "Zürich\t東京\t😀", {"Zürich", "東京", "😀"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReadRow(c.line, {Conversion::Copy, Conversion::Copy, Conversion::Copy}), c.expected) << c.name;
    // Each column takes its own type's conversion, after unescaping.
    EXPECT_EQ(ReadRow("\\\\xab\t\\\\xab\t2024-02-29 13:45:10.5", {Conversion::Bytea, Conversion::Copy, Conversion::Date}),
              (Row{"AB", "\\xab", "2024-02-29 13:45:10"}));
}

TEST(PgCopyText, LinesOfAnotherWidthAreRefusedAndLeaveTheBlockWhole)
{
    const std::vector<Conversion> text(3, Conversion::Copy);
    DateTextForm dates = IsoDates();
    // An empty line, a lone newline, two columns, four columns, and a trailing tab that adds a
    // fourth empty column are all refused.
    for (const std::string line : {"", "\n", "1\t2", "1\t2\t3\t4", "1\t2\t3\t\n"}) {
        RowBlock block(3);
        std::string scratch;
        PgCopyText::AppendRow(block, "a\tb\tc\n", text, scratch, dates);
        EXPECT_THROW(PgCopyText::AppendRow(block, line, text, scratch, dates), DataError) << line;
        // The block still takes a whole row after the refused one.
        PgCopyText::AppendRow(block, "d\te\tf", text, scratch, dates);
        ASSERT_EQ(block.RowCount(), 2) << line;
        EXPECT_EQ(block.Text(1, 2), "f");
    }
}

} // namespace
