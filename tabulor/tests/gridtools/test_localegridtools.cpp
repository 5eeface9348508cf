// Sorts, totals and grouping read and write cells in the grid's locale: one convention per grid.
#include "core/run/cellformatter.h"
#include "gridtools/columnsorter.h"
#include "gridtools/functionrowkind.h"
#include "gridtools/groupfunctions.h"
#include "gridtools/selectionfunctions.h"
#include "support/gridtoolsfixture.h"

#include <volibrary/text/celltextcodec.h>

#include <gtest/gtest.h>

using namespace tabulor;
using tabulor::testing::GridToolsFixture;

namespace {

volibrary::CellTextCodec Codec(const char* locale)
{
    return volibrary::CellTextCodec(QLocale(QString::fromLatin1(locale)));
}

// Under de-DE "." groups thousands: a "#,##0.00" column sorts by value, not by the digits
// before the first ".".
TEST(LocaleGridTools, NumberColumnSortsByValueUnderGermanNotation)
{
    GridToolsFixture f;
    f.grid.SetTextCodec(Codec("de_DE"));
    f.Load({{"amount", DataKind::Number, "#,##0.00"}},
           {{"10.000,00"}, {"5,00"}, {"100.000,50"}, {"9.000,00"}, {"-0,50"}});
    f.settings.strDataSortingColumns[0] = QStringLiteral("0+");
    ColumnSorter(f.ctx).SortReportColumns(false);
    EXPECT_EQ(f.Column(0),
              (QStringList{"-0,50", "5,00", "9.000,00", "10.000,00", "100.000,50"}));
}

// Text columns sort in the locale's collation: accented capitals where a reader expects them.
TEST(LocaleGridTools, TextColumnSortsByCollation)
{
    for (const char* locale : {"C", "de_DE", "fr_FR"}) {
        GridToolsFixture f;
        f.grid.SetTextCodec(Codec(locale));
        f.Load({{"city", DataKind::Text}},
               {{"Zürich"}, {"Île-de-France"}, {"Zoë"}, {"Émile"}, {"berlin"}, {"Amsterdam"}});
        f.settings.strDataSortingColumns[0] = QStringLiteral("0+");
        ColumnSorter(f.ctx).SortReportColumns(false);
        EXPECT_EQ(f.Column(0), (QStringList{"Amsterdam", "berlin", "Émile", "Île-de-France", "Zoë",
                                            "Zürich"}))
            << locale;
    }
}

// Rows the sort holds equal fall into one group: the group key ignores case the way the
// collation does (also where lower-casing alone does not make the texts equal: a capital sigma
// lower-cases to "σ", while the word ends in "ς").
TEST(LocaleGridTools, RowsThatSortEqualGroupEqual)
{
    GridToolsFixture f;
    f.grid.SetTextCodec(Codec("de_DE"));
    f.Load({{"street", DataKind::Text}, {"amount", DataKind::Number, "General Number"}},
           {{"ΟΔΟΣ", "1"}, {"οδος", "2"}, {"Berg", "4"}, {"ÉCOLE", "8"}, {"école", "16"}});
    f.settings.intTotalGroupingColumns[0] = 0;
    f.settings.intTotalValueColumns[0] = 1;
    f.settings.strDataSortingColumns[0] = QStringLiteral("0+");
    GroupFunctions(f.ctx).InsertGroupFunctions(vbFuncSubTotal, true, false);
    EXPECT_EQ(f.RowKinds(), (std::vector<int>{0, 3, 0, 0, 3, 0, 0, 3, 4}));
    EXPECT_EQ(f.Column(1), (QStringList{"4", "4", "8", "16", "24", "1", "2", "3", "31"}));
}

// Totals read the cells in the grid's locale and write their results in it.
TEST(LocaleGridTools, TotalsReadAndWriteTheGridsLocale)
{
    struct Case
    {
        const char* locale;
        QStringList cells;
        const char* format;
        const char* sum;
        const char* average;
    };
    const Case cases[] = {
        {"de_DE", {"1.234,50", "10.000,00", "5,00"}, "#,##0.00", "11.239,50", "3.746,50"},
        {"fr_FR", {"119\u202f000,50", "5,00", "0,25"}, "#,##0.00", "119\u202f005,75",
         "39\u202f668,58"},
        {"da_DK", {"1.000", "2,5", "0,5"}, "General Number", "1003", "334,3333"},
        {"en_GB", {"£1,234.50", "£5.00", "(£0.50)"}, "Currency", "£1,239.00", "£413.00"},
        {"en_US", {"1,234.50", "5", "0.5"}, "General Number", "1240", "413.3333"},
    };
    for (const Case& c : cases) {
        GridToolsFixture f;
        f.grid.SetTextCodec(Codec(c.locale));
        std::vector<QStringList> rows;
        for (const QString& cell : c.cells)
            rows.push_back({cell});
        f.Load({{"amount", DataKind::Number, c.format}}, rows);
        SelectionFunctions functions(f.ctx);
        const int sumRow = functions.Apply(vbFuncSum, 1, 3, 0, 0);
        EXPECT_EQ(f.grid.TextMatrix(sumRow, 0), QString::fromUtf8(c.sum)) << c.locale;
        const int averageRow = functions.Apply(vbFuncAverage, 1, 3, 0, 0);
        EXPECT_EQ(f.grid.TextMatrix(averageRow, 0), QString::fromUtf8(c.average)) << c.locale;
    }
}

// Dates are no numbers: Max over a date column finds no value (0), not 27012020.
TEST(LocaleGridTools, DatesAreNotTotalled)
{
    GridToolsFixture f;
    f.grid.SetTextCodec(Codec("da_DK"));
    f.Load({{"day", DataKind::Date}}, {{"27.01.2020"}, {"05.01.2024"}});
    const int row = SelectionFunctions(f.ctx).Apply(vbFuncMax, 1, 2, 0, 0);
    EXPECT_EQ(f.grid.TextMatrix(row, 0), "0");
}

// A Currency column under en-GB shows pounds in its cells and in its totals.
TEST(LocaleGridTools, CurrencyCellsAndTotalsUnderBritishLocale)
{
    GridToolsFixture f;
    f.grid.SetTextCodec(Codec("en_GB"));
    f.Load({{"price", DataKind::Number, "Currency"}}, {{"1234.5"}, {"0.25"}});
    CellFormatter::FormatColumn(f.grid, 0, QStringLiteral("Currency"), true);
    EXPECT_EQ(f.Column(0), (QStringList{"£1,234.50", "£0.25"}));
    const int row = SelectionFunctions(f.ctx).Apply(vbFuncSum, 1, 2, 0, 0);
    EXPECT_EQ(f.grid.TextMatrix(row, 0), "£1,234.75");
}

// A number column that also holds words reads its numbers in the grid's locale: they sort by
// value, the words after them.
TEST(LocaleGridTools, NumberColumnWithWordsReadsLocaleNumbers)
{
    GridToolsFixture f;
    f.grid.SetTextCodec(Codec("de_DE"));
    f.Load({{"amount", DataKind::Number}}, {{"10.000,00"}, {"abc"}, {"9.000,00"}, {"5,5"}});
    f.settings.strDataSortingColumns[0] = QStringLiteral("0+");
    ColumnSorter(f.ctx).SortReportColumns(false);
    EXPECT_EQ(f.Column(0), (QStringList{"5,5", "9.000,00", "10.000,00", "abc"}));
}

} // namespace
