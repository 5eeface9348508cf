#include "core/filters/reportparameters.h"
#include "support/qtprinters.h"

#include <gtest/gtest.h>
#include <support/scriptedprompter.h>

using tabulor::clsTabulorParam;
using tabulor::ReportParameters;
using Kind = clsTabulorParam::InputKind;

namespace {

TEST(ReportParameters, InputFollowsTypeNumber)
{
    struct Case
    {
        long type;
        long dataType;
        Kind input;
        int width;
        bool clear;
    };
    const Case cases[] = {
        {2, 14, Kind::TextBox, 1395, true},  {3, 14, Kind::TextBox, 1395, true},
        {4, 14, Kind::TextBox, 1395, true},  {5, 14, Kind::TextBox, 1395, true},
        {6, 14, Kind::TextBox, 1395, true},  {14, 14, Kind::TextBox, 1395, true},
        {7, 7, Kind::DatePicker, 0, false},  {11, 11, Kind::CheckBox, 0, false},
        {8, 8, Kind::TextBox, 1935, true},   {131, 8, Kind::TextBox, 1935, true},
        {135, 8, Kind::TextBox, 1935, true}, {0, 8, Kind::TextBox, 1935, true},
    };
    for (const Case& c : cases) {
        volibrary::testing::ScriptedPrompter prompter;
        ReportParameters params{QLocale::c()};
        ASSERT_TRUE(params.AddReportParameter(prompter, "p", "P", c.type, "", "", std::nullopt, "",
                                              "SELECT 1"));
        const clsTabulorParam& p = params.Item(1);
        EXPECT_EQ(p.DataType(), c.dataType) << c.type;
        EXPECT_EQ(p.Input(), c.input) << c.type;
        EXPECT_EQ(p.InputWidth(), c.width) << c.type;
        EXPECT_EQ(p.HasClearButton(), c.clear) << c.type;
        // Only text boxes get a browse button, and only with a look-up.
        EXPECT_EQ(p.HasBrowseButton(), c.input == Kind::TextBox) << c.type;
        if (c.input == Kind::TextBox) {
            EXPECT_EQ(p.InputHeight(), 360);
        }
    }
}

TEST(ReportParameters, BrowseButtonToolTipsAndLookup)
{
    volibrary::testing::ScriptedPrompter prompter;
    ReportParameters params{QLocale::c()};
    params.AddReportParameter(prompter, "n", "Amount", 14, "", "", std::nullopt, "",
                              "  SELECT a FROM t  ");
    params.AddReportParameter(prompter, "t", "Region", 8, "", "", std::nullopt, "",
                              "SELECT r FROM t");
    params.AddReportParameter(prompter, "u", "Plain", 8, "", "", std::nullopt, "", "   ");
    EXPECT_EQ(params.Item(1).BrowseToolTip(), "Amount");
    EXPECT_EQ(params.Item(1).ParamLookupSQL(), "SELECT a FROM t");
    EXPECT_EQ(params.Item(2).BrowseToolTip(), "LOOKUP  [Region]");
    EXPECT_FALSE(params.Item(3).HasBrowseButton());
    EXPECT_EQ(params.Item(3).ParamLookupSQL(), "");
}

TEST(ReportParameters, DateDefaults)
{
    const QDate today = QDate::currentDate();
    const std::pair<std::optional<QVariant>, std::optional<QDate>> cases[] = {
        {QVariant("NOW"), today},
        {QVariant(" now "), today},
        {QVariant("NULL"), std::nullopt},
        {QVariant(""), std::nullopt},
        {std::nullopt, std::nullopt},
        {QVariant("05-Mar-2024"), QDate(2024, 3, 5)},
        {QVariant("2024-12-31"), QDate(2024, 12, 31)},
        {QVariant("soon"), today},
    };
    for (const auto& [value, expected] : cases) {
        volibrary::testing::ScriptedPrompter prompter;
        ReportParameters params{QLocale::c()};
        params.AddReportParameter(prompter, "d", "D", 7, "", "", value, "", "");
        EXPECT_EQ(params.Item(1).InputDate(), expected)
            << (value ? value->toString().toStdString() : "missing");
    }
    EXPECT_EQ(ReportParameters::DateText(QDate(2024, 3, 5)), "05-Mar-2024");
}

TEST(ReportParameters, CheckBoxDefaults)
{
    const std::pair<QVariant, bool> cases[] = {
        {QVariant(true), true},   {QVariant(-1), true},    {QVariant(1), true},
        {QVariant("Yes"), true},  {QVariant("yes"), true}, {QVariant("True"), true},
        {QVariant("true"), true}, {QVariant("No"), false}, {QVariant("0"), false},
        {QVariant(false), false}, {QVariant(""), false},   {QVariant("2"), false},
    };
    for (const auto& [value, ticked] : cases) {
        volibrary::testing::ScriptedPrompter prompter;
        ReportParameters params{QLocale::c()};
        params.AddReportParameter(prompter, "b", "B", 11, "", "", value, "", "");
        EXPECT_EQ(params.Item(1).InputChecked(), ticked) << value.toString().toStdString();
        EXPECT_EQ(params.Item(1).DefaultValue(), QVariant(ticked))
            << value.toString().toStdString();
    }
}

TEST(ReportParameters, TextsAreTrimmedAndOperatorDefaultsToAnd)
{
    volibrary::testing::ScriptedPrompter prompter;
    ReportParameters params{QLocale::c()};
    params.AddReportParameter(prompter, " :n ", " Name ", 8, "  a = ':n'  ", " or ",
                              QVariant("  x  "), " >", "");
    params.AddReportParameter(prompter, ":m", "M", 8, "", "   ", std::nullopt, "", "");
    const clsTabulorParam& p = params.Item(1);
    EXPECT_EQ(p.NameInSQL(), ":n");
    EXPECT_EQ(p.DisplayLabel(), "Name");
    EXPECT_EQ(p.SqlCondition(), "a = ':n'");
    EXPECT_EQ(p.SqlOperator(), "OR");
    EXPECT_EQ(p.InputText(), "x");
    EXPECT_EQ(p.ValueFormat(), ">");
    EXPECT_EQ(params.Item(2).SqlOperator(), "AND");
    EXPECT_EQ(params.Item(2).InputText(), "");
}

TEST(ReportParameters, BlankNameOrLabelIsIgnoredSilently)
{
    volibrary::testing::ScriptedPrompter prompter;
    ReportParameters params{QLocale::c()};
    EXPECT_TRUE(
        params.AddReportParameter(prompter, "  ", "Label", 8, "", "", std::nullopt, "", ""));
    EXPECT_TRUE(params.AddReportParameter(prompter, "name", "", 8, "", "", std::nullopt, "", ""));
    EXPECT_EQ(params.Count(), 0);
    EXPECT_TRUE(prompter.Prompts().empty());
}

TEST(ReportParameters, NinthFilterIsRefusedWithMessage)
{
    volibrary::testing::ScriptedPrompter prompter;
    ReportParameters params{QLocale::c()};
    for (int i = 1; i <= 8; ++i)
        ASSERT_TRUE(params.AddReportParameter(prompter, QString("p%1").arg(i), "P", 8, "", "",
                                              std::nullopt, "", ""));
    EXPECT_FALSE(params.AddReportParameter(prompter, "p9", "P", 8, "", "", std::nullopt, "", ""));
    EXPECT_EQ(params.Count(), 8);
    ASSERT_EQ(prompter.Prompts().size(), 1u);
    const auto& prompt = prompter.Prompts().front();
    EXPECT_EQ(prompt.title, "Tabulor parameters");
    EXPECT_EQ(prompt.text, "Maximum of 8 parameters accepted for report");
    EXPECT_EQ(prompt.details.value("icon").toInt(),
              static_cast<int>(volibrary::MessageIcon::Critical));
    EXPECT_EQ(params.Item(8).NameInSQL(), "p8");
}

} // namespace
