/*
 * Checks how c_typReportDefinition and c_typGridSettings normalise what their setters are given.
 * Timeouts fall back or are clamped, titles are trimmed and turned into a file name and a window
 * caption, folders are kept only when they exist, and grid values are snapped to allowed steps.
 * Each test builds a fresh object, calls a setter and reads the getter back.
 */
#include "core/report/gridsettings.h"
#include "core/report/programinfo.h"
#include "core/report/reportdefinition.h"
#include "core/report/sessionstate.h"
#include "support/qtprinters.h"

#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using tabulor::c_typGridSettings;
using tabulor::c_typReportDefinition;

namespace {

TEST(ReportDefinition, TimeOutsReadThirtyWhileNotPositive)
{
    c_typReportDefinition r;
    EXPECT_EQ(r.intQueryTimeOut(), 30);
    // A non-positive query timeout is not kept: the getter still reads the default of 30
    // afterwards.
    r.SetQueryTimeOut(-4);
    EXPECT_EQ(r.intQueryTimeOut(), 30);
    r.SetConnectTimeOut(7);
    EXPECT_EQ(r.intConnectTimeOut(), 7);
}

TEST(ReportDefinition, TitleCaptionAndFileName)
{
    c_typReportDefinition r;
    r.SetReportTitle("  a\\b/c:d*e?f<g>h|i  ");
    EXPECT_EQ(r.strReportTitle(), "a\\b/c:d*e?f<g>h|i");
    EXPECT_EQ(r.strQueryFileName(), "a b c d e f g h i");
    EXPECT_EQ(r.WindowCaption(), tabulor::ProgramTitle() + "   \"a\\b/c:d*e?f<g>h|i\"");
    // A blank title reads as "Untitled Report" instead of an empty string.
    r.SetReportTitle("   ");
    EXPECT_EQ(r.strReportTitle(), "Untitled Report");
}

TEST(ReportDefinition, FolderSetters)
{
    // Test mode makes SessionState::QueryFolder() resolve under the test locations of
    // QStandardPaths, not the user's real folders.
    QStandardPaths::setTestModeEnabled(true);
    QTemporaryDir dir;
    c_typReportDefinition r;
    r.SetQueryFolder(" " + dir.path() + " ");
    EXPECT_EQ(r.strQueryFolder(), dir.path());
    // A folder that does not exist is not kept. The query folder falls back to
    // SessionState::QueryFolder(), while the export path (below) falls back to an empty string.
    r.SetQueryFolder(dir.filePath("gone"));
    EXPECT_EQ(r.strQueryFolder(), tabulor::SessionState::QueryFolder());
    r.SetExportFilePath(dir.path());
    EXPECT_EQ(r.strExportFilePath(), dir.path());
    r.SetExportFilePath(dir.filePath("gone"));
    EXPECT_EQ(r.strExportFilePath(), "");
}

TEST(ReportDefinition, ExportFileNameAndDdeTimeOut)
{
    c_typReportDefinition r;
    // Punctuation becomes spaces, runs of spaces collapse to one and the ends are trimmed: " [Q1]
    // report!.v2   final " gives "Q1 report v2 final".
    r.SetExportFileName(" [Q1]  report!.v2   final ");
    EXPECT_EQ(r.strExportFileName(), "Q1 report v2 final");
    // Unlike the query timeout, a negative DDE timeout is clamped to 0 rather than read as a
    // default.
    r.SetDDETimeOut(-1);
    EXPECT_EQ(r.lngDDETimeOut(), 0);
    r.SetDDETimeOut(15);
    EXPECT_EQ(r.lngDDETimeOut(), 15);
}

TEST(GridSettings, NormalisedValues)
{
    // Values up to 5 give 5, 6 to 10 give 10, 11 to 20 give 20, and anything above 20 wraps back
    // to 5.
    const std::pair<int, int> items[] = {{-1, 5},  {0, 5},   {1, 5},   {5, 5}, {6, 10},
                                         {10, 10}, {11, 20}, {20, 20}, {21, 5}};
    for (const auto& [given, expected] : items)
        EXPECT_EQ(c_typGridSettings::NormalisedGraphItemsPerPage(given), expected) << given;
    c_typGridSettings g;
    // Fixed columns are clamped to the range 0 to 5: -2 reads 0 and 6 reads 5.
    g.SetFixedColumns(-2);
    EXPECT_EQ(g.intColumnFixed(), 0);
    g.SetFixedColumns(6);
    EXPECT_EQ(g.intColumnFixed(), 5);
    EXPECT_EQ(g.intTotalValueColumns[9], -1);
    EXPECT_EQ(c_typGridSettings::CellKindName(tabulor::CellKind::MaxValues), "MaxValues");
}

} // namespace

namespace {

TEST(ReportDefinition, ConnectionTextsRoundTripThroughTheirLockedForm)
{
    c_typReportDefinition r;
    const QString text =
        QString::fromUtf8("Driver={PostgreSQL Unicode};Server=h;UID=ü;PWD={p;w}}d}");
    // Only the data source name is trimmed. Both texts keep their braces, semicolons and non-ASCII
    // characters exactly, and a blank name reads as empty.
    r.SetDataSourceName("  " + text + "  ");
    r.SetConnectionString(text);
    EXPECT_EQ(r.strDataSourceName(), text);
    EXPECT_EQ(r.strConnectionString(), text);
    r.SetDataSourceName("   ");
    EXPECT_EQ(r.strDataSourceName(), "");
}

} // namespace
