/*
 * Tests GridSearch, which searches the ticked grid columns for text or numbers, paints matching
 * cells and moves the cursor to the first match. It also tests SearchTextMatcher, which decides
 * whether one cell's UTF-8 bytes match a search text. GridSearch tests load a fixed sample into a
 * GridToolsFixture, fill a Request and call Run. Run returns an Outcome and refills the match
 * list, while the fixture's prompter and activity objects record the messages and busy popups it
 * raises. SearchTextMatcher tests compare each cell both as its text and as the number form its
 * codec gives, across locales, and check the fast scan against the plain reading.
 */
#include "core/report/gridsettings.h"
#include "gridtools/functionrowkind.h"
#include "views/gridsearch.h"
#include "views/searchtextmatcher.h"
#include "support/gridtoolsfixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

using namespace tabulor;
using tabulor::testing::GridToolsFixture;

namespace {

using Cells = std::vector<std::pair<int, int>>;

// name (text), street (text), amount (number), note (text, hidden); row 7 is a sum row.
void LoadSample(GridToolsFixture& f)
{
    // The sample mixes letter case, empty cells, a bracketed negative and thousands grouping, so
    // each search option has both hits and near misses.
    f.Load({{"name", DataKind::Text},
            {"street", DataKind::Text},
            {"amount", DataKind::Number, "#,##0.00"},
            {"note", DataKind::Text}},
           {{"Apple", "12 Main St", "1,234", "apple"},
            {"apple pie", "", "(12.50)", "apple"},
            {"Banana", "Ölstadt", "0.1", ""},
            {"", "ÖLSTADT east", "", ""},
            {"APPLE", "Elm", "10", ""},
            {"Cherry", "", "20", ""},
            {"", "", "15", ""}});
    // Width 0 hides the note column, which removes it from the offered search columns.
    f.grid.SetColWidth(3, 0);
    // Row data 1 marks row 7 as a function row; its label goes in the fixture's label column,
    // apart from the four data columns.
    f.grid.SetRowData(7, 1);
    f.grid.SetTextMatrix(7, f.LabelColumn(), QStringLiteral("Sum"));
}

// Keeps only row and column, in the order Run produced them, so order differences show up in the
// comparison.
Cells Found(const std::vector<GridSearch::Match>& matches)
{
    Cells cells;
    for (const GridSearch::Match& m : matches)
        cells.emplace_back(m.row, m.col);
    return cells;
}

struct SearchCase
{
    const char* name;
    // T for text or N for number.
    int type;
    // For text: 0 starts with, 1 anywhere, 2 equal to the whole cell. For numbers: 0 equal, 1
    // less, 2 greater, 3 strictly between first and second.
    int option;
    // Ticked columns as a list wrapped in commas, for example ",1,0,".
    const char* columns;
    const char* text;
    double first;
    double second;
    Cells expected;
};

class GridSearchCase : public ::testing::TestWithParam<SearchCase>
{
};

// The match list starts with a stale {1,1} entry. Exact equality with the expected cells shows
// that Run replaces the list instead of appending to it.
TEST_P(GridSearchCase, FindsTheCellsOfTickedColumnsInColumnOrder)
{
    const SearchCase& c = GetParam();
    GridToolsFixture f;
    LoadSample(f);
    GridSearch search(f.ctx);
    GridSearch::Request request;
    request.type = c.type;
    request.option = c.option;
    request.columns = QString::fromUtf8(c.columns);
    request.text = QString::fromUtf8(c.text);
    request.first = c.first;
    request.second = c.second;
    request.highlight = 0x00FFFF;
    std::vector<GridSearch::Match> matches{{1, 1}};
    ASSERT_EQ(search.Run(request, matches), GridSearch::Outcome::Searched);
    EXPECT_EQ(Found(matches), c.expected);
    // A successful search raises no prompt; only missing input does.
    EXPECT_TRUE(f.prompter.Prompts().empty());
}

// Short names keep each case on one line.
constexpr int T = GridSearch::TextSearch;
constexpr int N = GridSearch::NumberSearch;

INSTANTIATE_TEST_SUITE_P(
    Searches, GridSearchCase,
    ::testing::Values(
        SearchCase{"StartsWithIgnoresCase", T, 0, ",0,", "apple", 0, 0, {{1, 0}, {2, 0}, {5, 0}}},
        SearchCase{"StartsWithUpperSearchText", T, 0, ",0,", "APP", 0, 0, {{1, 0}, {2, 0}, {5, 0}}},
        SearchCase{"EqualToWholeCell", T, 2, ",0,", "Apple", 0, 0, {{1, 0}, {5, 0}}},
        SearchCase{"AnywhereInTheCell", T, 1, ",0,", "pie", 0, 0, {{2, 0}}},
        SearchCase{"AnywhereAcrossColumnsColumnByColumn", T, 1, ",1,0,", "e", 0, 0,
                   {{1, 0}, {2, 0}, {5, 0}, {6, 0}, {4, 1}, {5, 1}}},
        SearchCase{"NumberFormOfACellAlsoCounts", T, 0, ",1,2,", "12", 0, 0, {{1, 1}, {1, 2}}},
        SearchCase{"BracketsReadAsMinus", T, 2, ",2,", "-12.5", 0, 0, {{2, 2}}},
        SearchCase{"ShownTextStillMatches", T, 2, ",2,", "(12.50)", 0, 0, {{2, 2}}},
        SearchCase{"NonAsciiCaseFolds", T, 0, ",1,", "ölstadt", 0, 0, {{3, 1}, {4, 1}}},
        SearchCase{"NonAsciiAnywhere", T, 1, ",1,", "STADT", 0, 0, {{3, 1}, {4, 1}}},
        SearchCase{"FunctionRowsAreSearched", T, 2, ",2,", "15", 0, 0, {{7, 2}}},
        SearchCase{"UntickedColumnsAreNotRead", T, 2, ",1,", "15", 0, 0, {}},
        SearchCase{"ListTextNeedsBothCommas", T, 0, "0,2", "apple", 0, 0, {}},
        SearchCase{"NumberEqualInSinglePrecision", N, 0, ",2,", "", 0.1, 0, {{3, 2}}},
        SearchCase{"NumberEqualNeverMatchesEmptyCells", N, 0, ",2,", "", 0, 0, {}},
        SearchCase{"NumberLessSkipsEmptyCells", N, 1, ",2,", "", 1, 0, {{2, 2}, {3, 2}}},
        SearchCase{"NumberGreaterReadsThousands", N, 2, ",2,", "", 1000, 0, {{1, 2}}},
        SearchCase{"BetweenExcludesBothBounds", N, 3, ",2,", "", 10, 20, {{7, 2}}},
        SearchCase{"TextCellsCountByLeadingNumber", N, 0, ",1,", "", 12, 0, {{1, 1}}}),
    [](const ::testing::TestParamInfo<SearchCase>& info) { return std::string(info.param.name); });

// Row 0 column 1 is set to spaces, so the street column counts as untitled.
TEST(GridSearch, OffersVisibleTitledDataColumnsPerType)
{
    GridToolsFixture f;
    LoadSample(f);
    f.grid.SetTextMatrix(0, 1, QStringLiteral("   "));
    GridSearch search(f.ctx);
    std::vector<std::pair<int, QString>> text;
    for (const GridSearch::Column& c : search.SearchColumns(GridSearch::TextSearch))
        text.emplace_back(c.col, c.title + QLatin1Char('/') + c.kind);
    // The untitled street, the hidden note and the function label column are left out.
    EXPECT_EQ(text, (std::vector<std::pair<int, QString>>{{0, "name/Text"}, {2, "amount/Number"}}));
    // A number search offers only the number-typed amount column.
    const std::vector<GridSearch::Column> numbers = search.SearchColumns(GridSearch::NumberSearch);
    ASSERT_EQ(numbers.size(), 1u);
    EXPECT_EQ(numbers[0].col, 2);
    EXPECT_EQ(GridSearch::ColumnListText({0, 3, 4}), QStringLiteral(",0,3,4,"));
    // An empty list gives an empty string, not ",,", which with the rule above would tick nothing.
    EXPECT_EQ(GridSearch::ColumnListText({}), QString());
    EXPECT_EQ(GridSearch::KindWord(DataKind::Date), QStringLiteral("Date"));
}

// The default Request has empty text and no columns, and is of the text type; the second call's
// number type is what makes it a number search.
TEST(GridSearch, MissingInputAsksAndLeavesMatchesAlone)
{
    GridToolsFixture f;
    LoadSample(f);
    GridSearch search(f.ctx);
    std::vector<GridSearch::Match> matches{{1, 0}};
    GridSearch::Request request;
    request.caption = QStringLiteral("Tabulor - sales");
    // The empty search text is named first, even with no ticked column.
    EXPECT_EQ(search.Run(request, matches), GridSearch::Outcome::MissingText);
    // A number search does not need text, so it is the missing columns that are reported.
    request.type = GridSearch::NumberSearch;
    EXPECT_EQ(search.Run(request, matches), GridSearch::Outcome::MissingColumns);
    request.type = GridSearch::TextSearch;
    request.text = QStringLiteral("x");
    EXPECT_EQ(search.Run(request, matches), GridSearch::Outcome::MissingColumns);
    // Each failed call adds one prompt, and each prompt takes the request's caption as its title.
    ASSERT_EQ(f.prompter.Prompts().size(), 3u);
    EXPECT_EQ(f.prompter.Prompts()[0].title, QStringLiteral("Tabulor - sales"));
    EXPECT_EQ(f.prompter.Prompts()[0].text,
              QStringLiteral("Please supply \"Search For ... (value)\" before starting your data search..."));
    EXPECT_EQ(f.prompter.Prompts()[1].text,
              QStringLiteral("Select (tick) \"Search Columns\" before starting your data search..."));
    // Missing input leaves the old match list and cell colours as they were.
    EXPECT_EQ(matches.size(), 1u);
    EXPECT_EQ(f.grid.CellBackColorAt(1, 0), 0u);
}

// MatchTextColour gives the fore colour of the search type's colour pair when the highlight equals
// that pair's back colour, and the inverse colour otherwise. For example 0xFFFFFF - 0x445566 =
// 0xBBAA99, and 0xFFFFFF gives 0x000000.
TEST(GridSearch, PaintsMatchesWithThePairOrTheInverseColour)
{
    GridToolsFixture f;
    LoadSample(f);
    f.settings.SetColours(CellKind::Text, ColourPair{0x112233, 0x445566});
    f.settings.SetColours(CellKind::Numeric, ColourPair{0x778899, 0xAABBCC});
    GridSearch search(f.ctx);
    EXPECT_EQ(search.MatchTextColour(GridSearch::TextSearch, 0x445566), 0x112233u);
    EXPECT_EQ(search.MatchTextColour(GridSearch::NumberSearch, 0xAABBCC), 0x778899u);
    // The text pair's back colour is just another colour for a number search.
    EXPECT_EQ(search.MatchTextColour(GridSearch::NumberSearch, 0x445566), 0xBBAA99u);
    EXPECT_EQ(search.MatchTextColour(GridSearch::TextSearch, 0xFFFFFF), 0x000000u);

    // Run paints each match with the highlight as back colour and MatchTextColour's result as text
    // colour. Cells that do not match keep back colour 0.
    std::vector<GridSearch::Match> matches;
    GridSearch::Request request;
    request.text = QStringLiteral("apple");
    request.columns = QStringLiteral(",0,");
    request.highlight = 0x445566;
    search.Run(request, matches);
    EXPECT_EQ(f.grid.CellBackColorAt(1, 0), 0x445566u);
    EXPECT_EQ(f.grid.CellForeColorAt(1, 0), 0x112233u);
    EXPECT_EQ(f.grid.CellBackColorAt(3, 0), 0u); // Banana keeps its look
    EXPECT_EQ(f.grid.CellBackColorAt(1, 3), 0u); // the hidden note was not ticked

    // The number search with NumberGreater over 1000 finds only row 1's 1,234. A white highlight
    // gets black text by the inverse rule.
    request.type = GridSearch::NumberSearch;
    request.columns = QStringLiteral(",2,");
    request.first = 1000;
    request.option = GridSearch::NumberGreater;
    request.highlight = 0xFFFFFF;
    search.Run(request, matches);
    EXPECT_EQ(f.grid.CellBackColorAt(1, 2), 0xFFFFFFu);
    EXPECT_EQ(f.grid.CellForeColorAt(1, 2), 0x000000u);
}

// Before the search, top row 4 and cursor row 6 sit below the first match in row 1.
TEST(GridSearch, MovesToTheFirstMatchOrBackToTheTopRow)
{
    GridToolsFixture f;
    LoadSample(f);
    GridSearch search(f.ctx);
    std::vector<GridSearch::Match> matches;
    GridSearch::Request request;
    request.text = QStringLiteral("e");
    request.option = 1;
    request.columns = QStringLiteral(",0,1,");
    f.grid.SetTopRow(4);
    f.grid.SetRow(6);
    search.Run(request, matches);
    // The first match (row 1, above the visible rows) comes to the top; the column is the last
    // match's.
    EXPECT_EQ(f.grid.TopRow(), 1);
    EXPECT_EQ(f.grid.Row(), 1);
    EXPECT_EQ(f.grid.Col(), 1);
    EXPECT_EQ(f.activity.popups, QStringList{QStringLiteral("Searching for: \"e\" ...")});
    EXPECT_EQ(f.activity.hides, 1);

    // With no match the cursor goes to the current top row, 3, and the view does not scroll.
    f.grid.SetTopRow(3);
    f.grid.SetRow(5);
    request.text = QStringLiteral("nothing like it");
    search.Run(request, matches);
    EXPECT_TRUE(matches.empty());
    EXPECT_EQ(f.grid.TopRow(), 3);
    EXPECT_EQ(f.grid.Row(), 3);
    // The header counts the matches; zero is written out as "(0)".
    EXPECT_EQ(GridSearch::MatchesHeader(0), QStringLiteral("Matching Values (0)"));
    EXPECT_EQ(GridSearch::MatchesHeader(12), QStringLiteral("Matching Values (12)"));
}

// A German codec makes "1.234,50" read as 1234.5 and "(7,25)" read as -7.25.
TEST(GridSearch, ReadsCellsInTheGridsLocale)
{
    GridToolsFixture f;
    f.grid.SetTextCodec(volibrary::CellTextCodec(QLocale(QLocale::German, QLocale::Germany)));
    f.Load({{"amount", DataKind::Number, "#,##0.00"}},
           {{"1.234,50"}, {"(7,25)"}, {"1234.5"}, {"12,5 kg"}});
    GridSearch search(f.ctx);
    std::vector<GridSearch::Match> matches;
    GridSearch::Request request;
    request.columns = QStringLiteral(",0,");
    // Equal mode with "1234,5" matches only row 1, whose German number form equals it. "1234.5" in
    // row 3 does not match, since it is neither that text nor a German number.
    request.text = QStringLiteral("1234,5");
    request.option = 2;
    search.Run(request, matches);
    EXPECT_EQ(Found(matches), (Cells{{1, 0}}));

    request.type = GridSearch::NumberSearch;
    request.option = GridSearch::NumberBetween;
    request.first = -8;
    request.second = 2000;
    search.Run(request, matches);
    // "1234.5" is no German number: it counts by its leading number, 1234.5 all the same; a text
    // after a number counts by the number ("12,5 kg" reads 12 the classic way).
    EXPECT_EQ(Found(matches), (Cells{{1, 0}, {2, 0}, {3, 0}, {4, 0}}));
}

// Invalid or cut-off byte sequences must not be read as part of a match. The readable "AB" in the
// second cell still matches "ab" with case folded. In the third cell other bytes lie between "a"
// and "b", so it is no match.
TEST(SearchTextMatcher, MalformedUtf8NeitherCrashesNorMatchesFalsely)
{
    const volibrary::CellTextCodec codec{QLocale::c()};
    SearchTextMatcher matcher(QStringLiteral("ab"), SearchTextMatcher::Mode::Anywhere, codec);
    EXPECT_FALSE(matcher.Matches(std::string_view("\xC3", 1)));
    EXPECT_TRUE(matcher.Matches(std::string_view("\xFF" "AB\xE2\x82", 5)));
    EXPECT_FALSE(matcher.Matches(std::string_view("a\xC3\xA9" "b", 4)));
}

} // namespace

namespace {

// The number form of a cell can hold digits the cell does not show: a leading 0, the zeros of an
// exponent written out, a rounded last digit.
TEST(SearchTextMatcher, NumberFormsWithDigitsTheCellDoesNotShow)
{
    // Equal mode compares the search text with the cell's text and also with its number form, so a
    // cell can match digits it never shows.
    const volibrary::CellTextCodec codec{QLocale::c()};
    SearchTextMatcher zero(QStringLiteral("0.5"), SearchTextMatcher::Mode::Equal, codec);
    EXPECT_TRUE(zero.Matches(".5"));
    SearchTextMatcher thousand(QStringLiteral("1500"), SearchTextMatcher::Mode::Equal, codec);
    EXPECT_TRUE(thousand.Matches("1.5e3"));
    EXPECT_TRUE(thousand.Matches("1,500"));
    // Trailing words stop "1,500 apples" from having a number form in a text search, so equal mode
    // fails.
    EXPECT_FALSE(thousand.Matches("1,500 apples"));
    SearchTextMatcher rounded(QStringLiteral("0.2"), SearchTextMatcher::Mode::Equal, codec);
    // The long digit string is formatted back as 0.2 and so equals the search.
    EXPECT_TRUE(rounded.Matches("0.19999999999999999"));
    // A character outside ASCII that lower-cases into it (the Kelvin sign is a k).
    SearchTextMatcher ascii(QStringLiteral("tern"), SearchTextMatcher::Mode::Anywhere, codec);
    EXPECT_TRUE(ascii.Matches("\xC3\x96STERN"));
    EXPECT_FALSE(ascii.Matches("\xC3\x96STER\xC3\x91"));
    SearchTextMatcher kelvin(QStringLiteral("5k"), SearchTextMatcher::Mode::Equal, codec);
    EXPECT_TRUE(kelvin.Matches("5\xE2\x84\xAA"));
    SearchTextMatcher currency(QStringLiteral("-12.5"), SearchTextMatcher::Mode::Equal, codec);
    // The bracket and currency sign still give the number form -12.5.
    EXPECT_TRUE(currency.Matches("($12.50)"));
}

// The number form is the codec's, minus sign included: under Swedish conventions a negative
// number shows with U+2212.
TEST(SearchTextMatcher, NumberFormsCarryTheLocalesMinusSign)
{
    // The number form is written with the locale's minus sign, so a search typed with U+2212
    // matches both "-12,50" and "-12,5".
    const volibrary::CellTextCodec codec{QLocale(QStringLiteral("sv_SE"))};
    SearchTextMatcher minus(QStringLiteral("\u221212,5"), SearchTextMatcher::Mode::Equal, codec);
    EXPECT_TRUE(minus.Matches("-12,50"));
    EXPECT_TRUE(minus.Matches("-12,5"));
    // A search typed with a hyphen matches "-12,5" only as literal text. "-12,50" fails because
    // its number form uses U+2212.
    SearchTextMatcher hyphen(QStringLiteral("-12,5"), SearchTextMatcher::Mode::Equal, codec);
    EXPECT_TRUE(hyphen.Matches("-12,5")); // as text
    EXPECT_FALSE(hyphen.Matches("-12,50"));
    // Anywhere mode finds "12,5" inside the text "-12,50".
    SearchTextMatcher digits(QStringLiteral("12,5"), SearchTextMatcher::Mode::Anywhere, codec);
    EXPECT_TRUE(digits.Matches("-12,50"));
}

} // namespace

namespace {

// The 16-byte scan reads past a cell's end where the grid's storage allows it: it must give the
// byte-by-byte reading's answer for every cell length around its steps, with bytes after the
// cell that would match if they counted, in both decimal-point conventions.
TEST(SearchTextMatcher, WordScanAgreesWithTheByteByByteReading)
{
    // Every combination of 2 codecs, 11 searches, 3 modes and all cells is checked.
    const volibrary::CellTextCodec codecs[] = {volibrary::CellTextCodec(QLocale::c()),
                                               volibrary::CellTextCodec(QLocale(QStringLiteral("de_DE")))};
    const QString searches[] = {QStringLiteral("zeta"), QStringLiteral("Z"), QStringLiteral("ta"),
                                QStringLiteral("tern"), QStringLiteral("99.9"), QStringLiteral("9,5"),
                                QStringLiteral("1"), QStringLiteral("xz"), QStringLiteral("a b"),
                                QStringLiteral("\u00f6st"), QStringLiteral("k")};
    std::vector<std::string> cells = {"", "zeta", "ZETA", "ZetaWorks 12", "\xC3\x96STERN", "x\xE2\x84\xAA",
                                      "99.95", "1.099,95", "(99.90)", "a b", "A  B", "Customer 4999",
                                      std::string("ze\0ta", 5), "\xFF" "ZE\xE2\x82"};
    // Every length from 0 to 40 with the search text at the end, across the 16-byte steps.
    const std::string line = "xxxxxxxxxxxxxZeTaxxxxxxxxxxxxxxxxxxzetA99.9x\xC3\x96st";
    for (std::size_t length = 0; length <= line.size(); ++length)
        cells.push_back(line.substr(0, length));
    // The trap bytes follow every cell and hold texts that would match if the scan counted them.
    const std::string trap = "zetaZETAternTERN99.9\xC3\x96ST" "a bzetazetazetazeta";
    for (const volibrary::CellTextCodec& codec : codecs) {
        for (const QString& search : searches) {
            for (int mode = 0; mode < 3; ++mode) {
                SearchTextMatcher matcher(search, SearchTextMatcher::Mode(mode), codec);
                for (const std::string& cell : cells) {
                    const std::string stored = cell + trap;
                    // The view covers only the cell, and the second Matches argument tells the
                    // scan how many bytes are readable from its start.
                    const std::string_view view(stored.data(), cell.size());
                    const bool general = matcher.Matches(view);
                    // The scan given the full storage length must agree with the reading bounded
                    // by the view.
                    EXPECT_EQ(matcher.Matches(view, stored.size()), general)
                        << search.toStdString() << " mode " << mode << " in \"" << cell << "\" "
                        << codec.Locale().name().toStdString();
                }
            }
        }
    }
}

} // namespace

namespace {

// Number cells already written in their number form skip the codec; every other plain form
// (leading or trailing zeros, "-0", tiny values, sixteen digits, another decimal point) must
// still answer by its number form: the answer is always the cell's text or its "General Number"
// form compared with the search text.
TEST(SearchTextMatcher, NumberCellsAnswerAsTextOrByTheirNumberForm)
{
    // Plain numeric texts in many forms, read under three locales that differ in decimal point and
    // minus sign.
    const char* const cells[] = {"0", "-0", "0.5", "-0.5", ".5", "5.", "007", "7.50", "0.0001", "0.00010",
                                 "0.00001", "-0.000123", "123456789012345", "1234567890123456",
                                 "12345678.9012345", "12345678.90123456", "99.9", "99.90", "099.9",
                                 "-99.9", "99,9", "99,90", "1.099,9", "1,099.9", "0,0001", "0,00001"};
    const char* const searches[] = {"0", "-0", "0.5", "5", "7.5", "7", "0.0001", "1e-05", "99.9", "99,9",
                                    "9", "1234567890123460", "12345678.9012346", "0,0001", "-0,000123"};
    for (const char* localeName : {"C", "de_DE", "sv_SE"}) {
        const volibrary::CellTextCodec codec{QLocale(QString::fromLatin1(localeName))};
        for (const char* search : searches) {
            for (int mode = 0; mode < 3; ++mode) {
                SearchTextMatcher matcher(QString::fromLatin1(search), SearchTextMatcher::Mode(mode), codec);
                // Mirrors the modes against the lower-cased search: 0 starts with, 1 contains, 2
                // equal. Cells hold no letters apart from any exponent, so the haystack is not
                // lower-cased.
                const auto compare = [&](const QString& haystack) {
                    const QString needle = QString::fromLatin1(search).toLower();
                    return mode == 0 ? haystack.startsWith(needle)
                                     : mode == 1 ? haystack.contains(needle) : haystack == needle;
                };
                for (const char* cell : cells) {
                    bool expected = compare(QString::fromLatin1(cell));
                    // The number form is consulted only when the plain text did not already match
                    // and the codec can read the cell as a number. For example, "0.5" with search
                    // "0.5" in equal mode matches as text at once.
                    if (const std::optional<double> value = codec.ReadNumber(std::string_view(cell)); value && !expected)
                        expected = compare(codec.Format(*value, QStringLiteral("General Number")));
                    EXPECT_EQ(matcher.Matches(cell), expected)
                        << localeName << " \"" << search << "\" mode " << mode << " in \"" << cell << "\"";
                }
            }
        }
    }
}

} // namespace
