/*
 * Tests ResultsGrid's SetSort on a selected block of rows. A helper builds a grid with a header
 * row and one data row per value. It selects rows and key columns through
 * SetRow/SetRowSel/SetCol/SetColSel, then calls SetSort with a setting number. The tests check the
 * order for settings 1, 2, 3 and 5 to 8, and that equal keys keep their input order, read back
 * from the "seq" column. They also check that rows outside the range and the header row stay put,
 * that row data, heights and styles move with their rows, and that large inputs give the same
 * order as std::stable_sort.
 */
#include "core/grid/resultsgrid.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using tabulor::ResultsGrid;

namespace {

// A grid with a header row and one data row per value: column 0 holds the values, column 1 the
// original position (to check stability), column 2 a fixed tag.
struct SortGrid {
    // The codec is built on QLocale::c(), so cell text is read and written the same way on every
    // machine.
    ResultsGrid grid{volibrary::CellTextCodec(QLocale::c())};

    // Row 0 is the header, so n values need n + 1 rows; five values give rows 0..5.
    // SetFixedCols(0) leaves column 0 free to act as a sort key.
    explicit SortGrid(const std::vector<std::string>& values)
    {
        grid.SetCols(3);
        grid.SetRows(static_cast<int>(values.size()) + 1);
        grid.SetFixedCols(0);
        grid.SetTextMatrixUtf8(0, 0, "value");
        grid.SetTextMatrixUtf8(0, 1, "seq");
        for (std::size_t i = 0; i < values.size(); ++i) {
            const int r = static_cast<int>(i) + 1;
            grid.SetTextMatrixUtf8(r, 0, values[i]);
            grid.SetTextMatrixUtf8(r, 1, std::to_string(i));
            // Row data is the input index plus 100, so a row's data tells where it started: the
            // first value carries 100 and the third carries 102.
            grid.SetRowData(r, static_cast<int>(i) + 100);
        }
    }

    // SetSort takes its row range and key columns from the current selection, so the selection
    // must be set before the sort call. With the default columns 0..0, column 0 is the only key.
    void Sort(int setting, int firstRow, int lastRow, int firstCol = 0, int lastCol = 0)
    {
        grid.SetRow(firstRow);
        grid.SetRowSel(lastRow);
        grid.SetCol(firstCol);
        grid.SetColSel(lastCol);
        grid.SetSort(setting);
    }

    // Starts at row 1 so the header row is left out and the vector lines up with the test's
    // expected values.
    std::vector<std::string> Column(int col) const
    {
        std::vector<std::string> out;
        for (int r = 1; r < grid.Rows(); ++r)
            out.emplace_back(grid.TextUtf8(r, col));
        return out;
    }
};

using Strings = std::vector<std::string>;

} // namespace

// Settings 1 and 2 sort ascending and descending by numeric value. "10" and "1e1" both equal 10,
// and in both directions they stay in input order (seq 0 before 4): ascending gives -2.5, 9, 10,
// 1e1, 100. The "seq" column shows that ties were not swapped.
TEST(ResultsGridSort, GenericComparesNumbersAsNumbersAndKeepsEqualsInOrder)
{
    struct Case {
        int setting;
        Strings in;
        Strings values;
        Strings sequence;
    };
    // In the mixed rows, setting 2 reverses the groups (words, then numbers, then empties), but
    // the tied "" rows and the case-distinct words still follow the rules of their own group.
    const Case cases[] = {
        {1, {"10", "9", "100", "-2.5", "1e1"}, {"-2.5", "9", "10", "1e1", "100"}, {"3", "1", "0", "4", "2"}},
        {2, {"10", "9", "100", "-2.5", "1e1"}, {"100", "10", "1e1", "9", "-2.5"}, {"2", "0", "4", "1", "3"}},
        // Mixed: empty first, then numbers by value, then words by their bytes; always a total order.
        {1, {"b", "10", "", "9", "B", "", "a1"}, {"", "", "9", "10", "B", "a1", "b"},
         {"2", "5", "3", "1", "4", "6", "0"}},
        {2, {"b", "10", "", "9", "B"}, {"b", "B", "10", "9", ""}, {"0", "4", "1", "3", "2"}},
    };
    // Each case gets a fresh grid and sorts all its data rows, 1 to n.
    for (const Case& c : cases) {
        SortGrid g(c.in);
        g.Sort(c.setting, 1, static_cast<int>(c.in.size()));
        EXPECT_EQ(g.Column(0), c.values) << "setting " << c.setting;
        EXPECT_EQ(g.Column(1), c.sequence) << "setting " << c.setting;
    }
}

// Settings 5 and 6 compare without case and 7 and 8 compare with case; odd settings ascend. In
// setting 5, "A" (input 1) comes before "a" (input 3), and "b" (0) before "B" (4). Setting 6 keeps
// those same tie orders while reversing the groups, so ties are stable in both directions.
TEST(ResultsGridSort, TextSortsIgnoreCaseIncludingNonAsciiAndAreStable)
{
    struct Case {
        int setting;
        Strings in;
        Strings values;
    };
    // "Émile" and "émile" count as equal under setting 5, so they stay in input order; the case
    // folding therefore covers letters outside ASCII as well.
    const Case cases[] = {
        {5, {"b", "A", "c", "a", "B"}, {"A", "a", "b", "B", "c"}},
        {6, {"b", "A", "c", "a", "B"}, {"c", "b", "B", "A", "a"}},
        {5, {"Émile", "zoe", "émile", "Zoe", "eve"}, {"eve", "zoe", "Zoe", "Émile", "émile"}},
        // Non-ASCII texts longer than one 8-byte step, differing only at their ends.
        {5, {"Ünïcödé-long-text-B", "ünïcödé-long-text-a", "ÜNÏCÖDÉ-LONG-TEXT-C", "ünïcödé-long-text-"},
         {"ünïcödé-long-text-", "ünïcödé-long-text-a", "Ünïcödé-long-text-B", "ÜNÏCÖDÉ-LONG-TEXT-C"}},
        {6, {"Ünïcödé-long-text-B", "ünïcödé-long-text-a", "ÜNÏCÖDÉ-LONG-TEXT-C"},
         {"ÜNÏCÖDÉ-LONG-TEXT-C", "Ünïcödé-long-text-B", "ünïcödé-long-text-a"}},
        // Numbers are plain text here: "10" sorts before "9".
        {5, {"9", "10", "100"}, {"10", "100", "9"}},
        {7, {"b", "A", "c", "a", "B"}, {"A", "B", "a", "b", "c"}},
        {8, {"b", "A", "c", "a", "B"}, {"c", "b", "a", "B", "A"}},
        {3, {"10", "x", "9", "-1"}, {"-1", "x", "9", "10"}},
    };
    // Only the values column is checked here; the stability claims rest on the expected tables,
    // whose tied entries keep input order.
    for (const Case& c : cases) {
        SortGrid g(c.in);
        g.Sort(c.setting, 1, static_cast<int>(c.in.size()));
        EXPECT_EQ(g.Column(0), c.values) << "setting " << c.setting;
    }
}

// Values e, d, c, b, a, z sit in rows 1..6.
TEST(ResultsGridSort, PartialRangeLeavesOtherRowsAndFixedRowsAlone)
{
    SortGrid g({"e", "d", "c", "b", "a", "z"});
    // Rows given bottom-up, and the range reaching into the fixed row: only rows 2..5 move.
    g.Sort(5, 5, 2);
    // Rows 2..5 (d, c, b, a) become a, b, c, d, while "e" in row 1 and "z" in row 6 stay where
    // they were.
    EXPECT_EQ(g.Column(0), (Strings{"e", "a", "b", "c", "d", "z"}));
    EXPECT_EQ(g.grid.TextMatrix(0, 0), QStringLiteral("value"));
    // This range includes header row 0. The header stays "value" and rows 1..6 sort descending to
    // z, e, d, c, b, a.
    g.Sort(6, 0, 6);
    EXPECT_EQ(g.grid.TextMatrix(0, 0), QStringLiteral("value"));
    EXPECT_EQ(g.Column(0), (Strings{"z", "e", "d", "c", "b", "a"}));
    // The selection is left as it was.
    EXPECT_EQ(g.grid.Row(), 0);
    EXPECT_EQ(g.grid.RowSel(), 6);
}

// Traced with setting 1: the A group (r2 = 10, r4 = 9, r6 = 10) sorts numerically to r4, r2, r6,
// with the tied r2 and r6 in input order. The B group (r1 = 2, r3 = 1, r5 = 2) gives r3, r1, r5,
// and A comes before B.
TEST(ResultsGridSort, SeveralKeyColumnsLeftColumnFirst)
{
    ResultsGrid grid{volibrary::CellTextCodec(QLocale::c())};
    grid.SetCols(3);
    // One header row plus six data rows; the data is written from row 1.
    grid.SetRows(7);
    // First keys longer than one 8-byte step, so the ties are found past the first step.
    const char* rows[][3] = {{"group-long-B", "2", "r1"}, {"group-long-A", "10", "r2"},
                             {"group-long-B", "1", "r3"}, {"group-long-A", "9", "r4"},
                             {"group-long-B", "2", "r5"}, {"group-long-A", "10", "r6"}};
    for (int r = 0; r < 6; ++r)
        for (int c = 0; c < 3; ++c)
            grid.SetTextMatrixUtf8(r + 1, c, rows[r][c]);
    // Col and ColSel given right to left: keys are still column 0 then column 1.
    grid.SetRow(1);
    grid.SetRowSel(6);
    grid.SetCol(1);
    grid.SetColSel(0);
    // With a column range of 1..0, both columns are keys and column 0 still decides first.
    grid.SetSort(1);
    std::vector<std::string> order;
    for (int r = 1; r <= 6; ++r)
        order.emplace_back(grid.TextUtf8(r, 2));
    EXPECT_EQ(order, (std::vector<std::string>{"r4", "r2", "r6", "r3", "r1", "r5"}));
}

// Inputs c, a, d, b fill rows 1..4, with row data 100..103. Row 1 ("c") gets a height and a back
// colour. Row 3 ("d"), column 2, gets an italic font and a font name.
TEST(ResultsGridSort, MarksHeightsAndSparseStylesTravelWithTheirRows)
{
    SortGrid g({"c", "a", "d", "b"});
    g.grid.SetRowHeight(1, 411);
    g.grid.SetCellBackColorAt(1, 0, 0x0000FF);
    // SetCellFontItalic and SetCellFontName act on the current cell, so row 3, column 2 is made
    // current first.
    g.grid.SetRow(3);
    g.grid.SetCol(2);
    g.grid.SetCellFontItalic(true);
    g.grid.SetCellFontName(QStringLiteral("DejaVu Serif"));
    // This Sort call also moves the current row and column, which is why the styles were set
    // beforehand.
    g.Sort(5, 1, 4);
    EXPECT_EQ(g.Column(0), (Strings{"a", "b", "c", "d"}));
    // "c" (was row 1) is now row 3; "d" (was row 3) is now row 4.
    EXPECT_EQ(g.grid.RowData(3), 100);
    EXPECT_EQ(g.grid.RowHeight(3), 411);
    EXPECT_EQ(g.grid.CellBackColorAt(3, 0), 0x0000FFu);
    EXPECT_EQ(g.grid.RowData(4), 102);
    EXPECT_TRUE(g.grid.CellFontAt(4, 2).italic);
    EXPECT_EQ(g.grid.CellFontAt(4, 2).name, QStringLiteral("DejaVu Serif"));
    // Rows 1 and 2 now hold "a" and "b", which had no styles. This shows that styles move with
    // their rows rather than staying at their old positions.
    for (int r = 1; r <= 2; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_FALSE(g.grid.HasStyleAt(r, c)) << r << "," << c;
    EXPECT_EQ(g.grid.RowData(1), 101);
    // Row 1 now holds "a" (row data 101), and the custom height did not stay behind in row 1.
    EXPECT_EQ(g.grid.RowHeight(1), ResultsGrid::DefaultRowHeight);
}

// Builds 5000 values from 0..49. Those divisible by 7 become words, such as 14 becoming "x14".
// Sorting them with setting 2 must match a reference stable sort, compared through the "seq"
// column.
TEST(ResultsGridSort, LargeSortAgreesWithAReferenceStableSort)
{
    // Many equal keys across a few thousand rows: the result must equal std::stable_sort's.
    std::vector<std::string> values;
    unsigned seed = 12345;
    for (int i = 0; i < 5000; ++i) {
        // Unsigned arithmetic wraps modulo 2^32, so the sequence is the same on every run and
        // platform.
        seed = seed * 1103515245u + 12345u;
        const unsigned v = (seed >> 16) % 50;
        // Every value is non-empty, so rank's s[0] below always exists.
        values.push_back(v % 7 == 0 ? "x" + std::to_string(v) : std::to_string(v));
    }
    SortGrid g(values);
    g.Sort(2, 1, static_cast<int>(values.size()));
    std::vector<std::size_t> reference(values.size());
    for (std::size_t i = 0; i < reference.size(); ++i)
        reference[i] = i;
    // Words get rank 2 and numbers rank 1. Ordering ranks with ">" puts words before numbers,
    // which matches setting 2's descending order in the mixed table above.
    auto rank = [&](const std::string& s) { return s[0] == 'x' ? 2 : 1; };
    std::stable_sort(reference.begin(), reference.end(), [&](std::size_t a, std::size_t b) {
        const int ra = rank(values[a]);
        const int rb = rank(values[b]);
        if (ra != rb)
            return ra > rb;
        // Numbers compare by value through std::stod and words by bytes, both descending. Ties
        // return false both ways, so std::stable_sort keeps them in input order.
        if (ra == 1)
            return std::stod(values[a]) > std::stod(values[b]);
        return values[a] > values[b];
    });
    // The sequence column holds each row's original index, which is exactly what the reference
    // holds.
    const Strings sequence = g.Column(1);
    for (std::size_t i = 0; i < reference.size(); ++i)
        ASSERT_EQ(sequence[i], std::to_string(reference[i])) << "row " << i + 1;
}

// Values are one of five stems, including an empty one, with an optional tail. Tail 5 adds
// "5/Index", tail 6 adds "6/index", and tails divisible by 4 add nothing, so bare stems and stems
// that begin other values both occur.
TEST(ResultsGridSort, LongTextsWithSharedBeginningsMatchAReferenceSort)
{
    // Long common beginnings, texts that are beginnings of others, and case differences: the
    // piecewise text ordering must agree with a plain stable sort over whole strings.
    std::vector<std::string> values;
    unsigned seed = 777;
    const char* stems[] = {"https://example.org/reports/", "HTTPS://EXAMPLE.ORG/REPORTS/", "https://example.org/",
                           "same-same-same-same", ""};
    for (int i = 0; i < 3000; ++i) {
        seed = seed * 1103515245u + 12345u;
        std::string v = stems[(seed >> 10) % 5];
        const unsigned tail = (seed >> 16) % 40;
        if (tail % 4 != 0)
            v += std::to_string(tail) + ((tail % 3) ? "/Index" : "/index");
        values.push_back(v);
    }
    // Lowers only ASCII A–Z by adding 32. That is enough here because every stem and tail is
    // ASCII.
    const auto lower = [](std::string s) {
        for (char& c : s)
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c + 32);
        return s;
    };
    // Settings 5 and 6 compare lower-cased copies and 7 and 8 compare as written. Odd settings
    // ascend and even ones descend.
    for (const int setting : {5, 6, 7, 8}) {
        SortGrid g(values);
        g.Sort(setting, 1, static_cast<int>(values.size()));
        std::vector<std::size_t> reference(values.size());
        for (std::size_t i = 0; i < reference.size(); ++i)
            reference[i] = i;
        std::stable_sort(reference.begin(), reference.end(), [&](std::size_t a, std::size_t b) {
            // Binding a temporary to a const reference extends its life to the end of the lambda
            // body, so x and y stay valid.
            const std::string& x = setting <= 6 ? lower(values[a]) : values[a];
            const std::string& y = setting <= 6 ? lower(values[b]) : values[b];
            return setting % 2 ? x < y : x > y;
        });
        // ASSERT_EQ stops at the first differing row, so a mismatch reports one row instead of
        // thousands.
        const Strings sequence = g.Column(1);
        for (std::size_t i = 0; i < reference.size(); ++i)
            ASSERT_EQ(sequence[i], std::to_string(reference[i])) << "setting " << setting << " row " << i + 1;
    }
}
