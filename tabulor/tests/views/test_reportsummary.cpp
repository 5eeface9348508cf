/*
 * Tests the two static functions of ReportSummary. DisplayTitle puts the program name in capitals
 * and two spaces before the trimmed title. GetReportSummary writes one bracketed entry for each
 * filter that has a value, with "\r\n" after every second such entry. A report line follows
 * straight after the last entry and gives the original title, whether the grid is tagged as
 * modified, the record count and the number of function rows. Each test builds a SummaryFixture,
 * adds filters through Add, sets their inputs through Item(key) and compares the whole summary
 * text.
 */
#include "core/filters/reportparameters.h"
#include "core/grid/resultsgrid.h"
#include "core/report/reportdefinition.h"
#include "support/qtprinters.h"
#include "views/reportsummary.h"

#include <gtest/gtest.h>
#include <support/scriptedprompter.h>

using tabulor::c_typReportDefinition;
using tabulor::ReportParameters;
using tabulor::ReportSummary;
using tabulor::ResultsGrid;

namespace {

// A loaded report: `records` data rows under the header, then `functions` function rows.
struct SummaryFixture
{
    // The grid gets one header row between the data rows and the function rows, so (12, 2) makes
    // 15 rows. The current and the original title start out equal, so a test can rename the report
    // and still see the loaded title.
    SummaryFixture(const QString& originalTitle, long records, int functions)
    {
        report.SetReportTitle(originalTitle);
        report.SetOriginalTitle(originalTitle);
        // The record count is read from this field, not counted from the grid rows.
        report.lngRecordCount = records;
        grid.SetCols(3);
        grid.SetRows(static_cast<int>(records) + 1 + functions);
    }

    // Keys run "p1", "p2", ... from the current count, so the n-th filter added is Item(n). Every
    // argument after the type is left empty or nullopt.
    void Add(const QString& label, long type)
    {
        params.AddReportParameter(prompter, QStringLiteral("p%1").arg(params.Count() + 1), label,
                                  type, "", "", std::nullopt, "", "");
    }

    volibrary::testing::ScriptedPrompter prompter;
    c_typReportDefinition report;
    ReportParameters params{QLocale::c()};
    ResultsGrid grid{volibrary::CellTextCodec(QLocale::c())};
};

TEST(ReportSummary, DisplayTitleIsProgramNameInCapitals)
{
    // The title is trimmed before the prefix is added, and markup such as "<Draft>" stays as plain
    // text.
    EXPECT_EQ(ReportSummary::DisplayTitle(QStringLiteral("Sales by region")),
              "TABULOR:  Sales by region");
    c_typReportDefinition report;
    report.SetReportTitle(QStringLiteral("  Q1 <Draft>  "));
    EXPECT_EQ(ReportSummary::DisplayTitle(report), "TABULOR:  Q1 <Draft>");
}

// A text filter writes "[label value]" and a check box writes "[label = Yes]". Each entry ends in
// ";  ", and the second filled entry is followed by "\r\n" before the report line.
TEST(ReportSummary, FilterEntriesThenTheReportLine)
{
    // One text filter and a ticked check box, 12 records and 2 function rows.
    SummaryFixture f(QStringLiteral("Sales"), 12, 2);
    f.Add(QStringLiteral("Customer"), 8);
    f.Add(QStringLiteral("Open only"), 11);
    f.params.Item(1).SetInputText(QStringLiteral("Smith"));
    f.params.Item(2).SetInputChecked(true);
    EXPECT_EQ(ReportSummary::GetReportSummary(f.report, f.params, f.grid),
              "[Customer Smith];  [Open only = Yes];  \r\n"
              "[Original-title: Sales]; [Contents: Unchanged]; [Records: 12]; [Functions: 2]");
}

TEST(ReportSummary, WithoutFiltersStartsWithTheOriginalTitle)
{
    // With no filters there is no entry and no line break, so the summary is the report line
    // alone.
    SummaryFixture f(QStringLiteral("Orders"), 0, 0);
    EXPECT_EQ(ReportSummary::GetReportSummary(f.report, f.params, f.grid),
              "[Original-title: Orders]; [Contents: Unchanged]; [Records: 0]; [Functions: 0]");
}

TEST(ReportSummary, OnlyFiltersWithAValueAddAnEntry)
{
    // Each case gives one filter's type and input, and the exact entry that filter must add.
    struct Case
    {
        const char* what;
        long type;
        QString text;
        std::optional<QDate> date;
        bool checked;
        // An empty entry means the filter adds nothing, so the summary must equal the report line
        // alone.
        QString entry; // empty: no entry
    };
    // Going by the case names, type 8 is text, 14 is a number, 7 is a date and 11 is a check box.
    // A number is copied as typed ("1,250.5"), and 5 March 2024 is written "05-Mar-2024". Blank
    // text, no date and an invalid QDate all add nothing, while a check box always adds "= Yes" or
    // "= No".
    const Case cases[] = {
        {"text", 8, QStringLiteral("East"), {}, false, QStringLiteral("[F East];  ")},
        {"blank text", 8, QStringLiteral("   "), {}, false, {}},
        {"empty number", 14, QString(), {}, false, {}},
        {"number", 14, QStringLiteral("1,250.5"), {}, false, QStringLiteral("[F 1,250.5];  ")},
        {"date", 7, {}, QDate(2024, 3, 5), false, QStringLiteral("[F 05-Mar-2024];  ")},
        {"no date", 7, {}, std::nullopt, false, {}},
        {"invalid date", 7, {}, QDate(), false, {}},
        {"unticked", 11, {}, {}, false, QStringLiteral("[F = No];  ")},
        {"ticked", 11, {}, {}, true, QStringLiteral("[F = Yes];  ")},
    };
    for (const Case& c : cases) {
        // A new fixture for each case keeps filters from earlier cases out of the count and the
        // line breaks.
        SummaryFixture f(QStringLiteral("T"), 1, 0);
        f.Add(QStringLiteral("F"), c.type);
        f.params.Item(1).SetInputText(c.text);
        f.params.Item(1).SetInputDate(c.date);
        f.params.Item(1).SetInputChecked(c.checked);
        const QString summary = ReportSummary::GetReportSummary(f.report, f.params, f.grid);
        EXPECT_EQ(summary, (c.entry + QStringLiteral("[Original-title: T]; [Contents: Unchanged]; "
                                                     "[Records: 1]; [Functions: 0]"))
                               .trimmed())
            << c.what;
    }
}

TEST(ReportSummary, LineBreakAfterEverySecondFilledEntry)
{
    SummaryFixture f(QStringLiteral("T"), 3, 0);
    for (const char* label : {"A", "Empty", "B", "C", "D", "E"})
        f.Add(QString::fromLatin1(label), 8);
    const char* values[] = {"1", "", "2", "3", "4", "5"};
    // Item keys are one-based, while the values array is zero-based.
    for (int key = 1; key <= 6; ++key)
        f.params.Item(key).SetInputText(QString::fromLatin1(values[key - 1]));
    // The empty filter does not count: breaks follow B and D, none after the odd fifth entry.
    EXPECT_EQ(ReportSummary::GetReportSummary(f.report, f.params, f.grid),
              "[A 1];  [B 2];  \r\n[C 3];  [D 4];  \r\n[E 5];  "
              "[Original-title: T]; [Contents: Unchanged]; [Records: 3]; [Functions: 0]");
}

// An odd last entry gets no break of its own: after "[C v];  " the report line starts on the same
// line.
TEST(ReportSummary, ThreeEntriesBreakAfterTheSecondOnly)
{
    SummaryFixture f(QStringLiteral("T"), 3, 0);
    for (const char* label : {"A", "B", "C"})
        f.Add(QString::fromLatin1(label), 8);
    for (int key = 1; key <= 3; ++key)
        f.params.Item(key).SetInputText(QStringLiteral("v"));
    const QString summary = ReportSummary::GetReportSummary(f.report, f.params, f.grid);
    EXPECT_EQ(summary.count(QStringLiteral("\r\n")), 1);
    EXPECT_TRUE(summary.startsWith("[A v];  [B v];  \r\n[C v];  [Original-title: T]")) << summary.toStdString();
}

// Function rows are the grid rows minus the records and the header: 10 + 1 + 4 = 15 rows gives 4.
TEST(ReportSummary, ModifiedTagAndFunctionRowsCount)
{
    SummaryFixture f(QStringLiteral("Sales"), 10, 4);
    f.grid.SetTag(QStringLiteral("Modified"));
    EXPECT_EQ(ReportSummary::GetReportSummary(f.report, f.params, f.grid),
              "[Original-title: Sales]; [Contents: Modified]; [Records: 10]; [Functions: 4]");

    // Any other tag reads as unchanged; with the function rows gone the count is 0.
    f.grid.SetTag(QStringLiteral("modified "));
    // 11 rows with 10 records leaves only the header, so 11 - 10 - 1 = 0 function rows.
    f.grid.SetRows(11);
    EXPECT_EQ(ReportSummary::GetReportSummary(f.report, f.params, f.grid),
              "[Original-title: Sales]; [Contents: Unchanged]; [Records: 10]; [Functions: 0]");
}

TEST(ReportSummary, OriginalTitleIsTheLoadedOneNotTheCurrentTitle)
{
    // The summary takes the original title, while DisplayTitle takes the current one, so a rename
    // changes only the window caption.
    SummaryFixture f(QStringLiteral("Loaded"), 1, 0);
    f.report.SetReportTitle(QStringLiteral("Renamed"));
    const QString summary = ReportSummary::GetReportSummary(f.report, f.params, f.grid);
    EXPECT_TRUE(summary.startsWith("[Original-title: Loaded]")) << summary.toStdString();
    EXPECT_EQ(ReportSummary::DisplayTitle(f.report), "TABULOR:  Renamed");
}

} // namespace
