/*
 * Checks FilteredSqlBuilder, which merges split SQL clauses with report filters into the final
 * query text, a critical flag for each filter and look-up SQL. The golden test reads its cases
 * from prepared_sql.golden. There, "# name:" starts a case, "## section" starts a block of sql,
 * filter, expected, critical or lookup lines, "## noflatten" only sets a flag, and other "#" lines
 * are skipped. Each case is flattened unless flagged, then split, given its filters through
 * AddFilter and built with fixed session variables. The other tests cover base clauses staying
 * unchanged across builds, typed values read in the filters' locale, and values that cannot break
 * out of the quotes around their placeholder.
 */
#include "core/sql/filteredsqlbuilder.h"
#include "core/filters/filtervalue.h"
#include "core/filters/reportparameters.h"
#include "core/sql/sqlclausesplitter.h"
#include "support/scriptedprompter.h"

#include <QFile>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

namespace {

using namespace tabulor;

// Marks a line whose text ends in a space before its line break, since trailing spaces are
// invisible in a golden file and in a failure message.
const QString kLineMark = QStringLiteral(" ⏎");

struct GoldenCase
{
    QString name;
    bool noFlatten = false;
    QString sql;
    QStringList filters;
    QString expected;
    QString critical;
    QString lookup;
};

// For example, {"SELECT a ⏎", "FROM t"} becomes "SELECT a \r\nFROM t", and {"a", "b"} becomes
// "a\r\nb".
QString FromGolden(QStringList lines)
{
    // " ⏎" at a line end is " " + CR LF; other line ends are CR LF too (a query file's SQL keeps
    // its line breaks) except after the last line.
    QString text;
    for (int i = 0; i < lines.size(); ++i) {
        QString line = lines[i];
        if (line.endsWith(kLineMark))
            text += line.chopped(kLineMark.size()) + QStringLiteral(" \r\n");
        else
            text += line + (i + 1 < lines.size() ? QStringLiteral("\r\n") : QString());
    }
    return text;
}

// An unreadable file yields no cases, which the size check in the golden test then reports.
std::vector<GoldenCase> ReadGolden(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    std::vector<GoldenCase> cases;
    QString section;
    QStringList block;
    // Stores the lines gathered so far into the current case's section, after dropping trailing
    // blank lines; lines gathered before any case or outside a section are discarded.
    auto flush = [&]() {
        if (cases.empty() || section.isEmpty())
            return;
        while (!block.isEmpty() && block.last().isEmpty())
            block.removeLast();
        GoldenCase& c = cases.back();
        if (section == u"sql")
            c.sql = FromGolden(block);
        else if (section == u"filter")
            c.filters = block;
        else if (section == u"expected")
            c.expected = FromGolden(block) + (block.isEmpty() ? QString() : QString());
        else if (section == u"critical")
            c.critical = block.join(u' ');
        else if (section == u"lookup")
            c.lookup = block.join(u'\n');
        block.clear();
    };
    // Text mode turns CR LF into '\n' on read, so splitting on '\n' alone yields clean lines.
    for (const QString& raw : QString::fromUtf8(file.readAll()).split(u'\n')) {
        if (raw.startsWith(u"# name: ")) {
            flush();
            section.clear();
            cases.push_back({});
            cases.back().name = raw.mid(8);
        } else if (raw.startsWith(u"## ")) {
            flush();
            section = raw.mid(3).trimmed();
            // noflatten carries no block: the section is cleared, so the lines after it are
            // ignored until the next "##".
            if (section == u"noflatten" && !cases.empty()) {
                cases.back().noFlatten = true;
                section.clear();
            }
        } else if (raw.startsWith(u"#")) {
            continue;
        } else if (!section.isEmpty()) {
            block << raw;
        }
    }
    flush();
    return cases;
}

// Both sides of the comparison go through this, so a mismatch shows where the trailing spaces are.
QString ToGolden(QString text)
{
    return text.replace(QStringLiteral(" \r\n"), kLineMark + u'\n');
}

// "key=value | key=value" -> one filter added the way a query file adds it.
void AddFilter(ReportParameters& filters, const QString& line)
{
    QString name, label, condition, op, format, lookup;
    // Type 8 is the default when a line names no type; the other tests add plain text filters with
    // type 8.
    long type = 8;
    std::optional<QVariant> value;
    for (const QString& pair : line.split(QStringLiteral(" | "))) {
        const qsizetype eq = pair.indexOf(u'=');
        const QString key = pair.left(eq).trimmed();
        const QString v = pair.mid(eq + 1);
        if (key == u"name") name = v;
        else if (key == u"label") label = v;
        else if (key == u"type") type = v.toLong();
        else if (key == u"condition") condition = v;
        else if (key == u"operator") op = v;
        else if (key == u"format") format = v;
        else if (key == u"lookup") lookup = v;
        else if (key == u"value") value = QVariant(v);
        else if (key == u"date") value = QVariant(v == u"none" ? QStringLiteral("NULL") : v);
        else if (key == u"check") value = QVariant(v == u"1" ? QStringLiteral("True") : QStringLiteral("False"));
    }
    volibrary::testing::ScriptedPrompter prompter;
    // ASSERT_TRUE in a void function only returns from AddFilter, leaving the test to go on with
    // the filters added so far.
    ASSERT_TRUE(filters.AddReportParameter(prompter, name, label, type, condition, op, value,
                                           format, lookup));
    // Text defaults are trimmed when added; the golden value is what the user typed.
    if (type != 7 && type != 11 && value)
        filters.Item(filters.Count()).SetInputText(value->toString());
}

TEST(FilteredSqlBuilder, GoldenPreparedQueries)
{
    const auto cases = ReadGolden(QStringLiteral(TABULOR_SOURCE_DIR "/tabulor/tests/data/prepared_sql.golden"));
    // At least ten cases guard against a truncated file or a parser that reads too few of them.
    ASSERT_GE(cases.size(), 10u);
    // The user name and both paths contain single quotes, so the golden output shows how quotes in
    // session values are placed.
    SqlSessionVariables variables{"sa", "o'neil", "box1", "/home/o'neil/Documents",
                                  "/home/o'neil/.recent"};
    for (const GoldenCase& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        SqlClauses clauses;
        const QString sql = c.noFlatten ? c.sql : FlattenSql(c.sql);
        ASSERT_EQ(SqlClauseSplitter::Split(sql, clauses, volibrary::data::SqlDialect::Generic), SqlClauseSplitter::Result::Ok);
        ReportParameters filters{QLocale::c()};
        for (const QString& line : c.filters)
            AddFilter(filters, line);
        const FilteredSql result = FilteredSqlBuilder::Build(clauses, filters, variables, volibrary::data::SqlDialect::Generic);
        EXPECT_EQ(ToGolden(result.text).toStdString(), ToGolden(c.expected).toStdString());
        // Critical flags and look-up SQL are checked only in cases whose golden entry gives them.
        if (!c.critical.isEmpty()) {
            QStringList flags;
            for (bool b : result.critical)
                flags << (b ? "yes" : "no");
            EXPECT_EQ(flags.join(u' '), c.critical);
        }
        if (!c.lookup.isEmpty()) {
            // Only the first filter's look-up SQL is compared.
            ASSERT_FALSE(result.lookupSql.empty());
            EXPECT_EQ(result.lookupSql.front(), c.lookup);
        }
    }
}

TEST(FilteredSqlBuilder, BaseClausesAreNeverChanged)
{
    SqlClauses clauses;
    ASSERT_EQ(SqlClauseSplitter::Split("SELECT a FROM t", clauses, volibrary::data::SqlDialect::Generic), SqlClauseSplitter::Result::Ok);
    // A copy taken before any build, to prove that building leaves the caller's clauses alone.
    const SqlClauses before = clauses;
    volibrary::testing::ScriptedPrompter prompter;
    ReportParameters filters{QLocale::c()};
    filters.AddReportParameter(prompter, "@X", "X", 8, "a = '@X'", "", QVariant("x"), "", "");
    const auto first = FilteredSqlBuilder::Build(clauses, filters, {}, volibrary::data::SqlDialect::Generic);
    // The new text is set on the filter stored in the collection, so the second build sees "y"
    // where the first saw "x".
    FilterValue(filters.Item(1), filters.Locale()).SetText("y");
    const auto second = FilteredSqlBuilder::Build(clauses, filters, {}, volibrary::data::SqlDialect::Generic);
    EXPECT_TRUE(first.text.contains("a = 'x'"));
    EXPECT_TRUE(second.text.contains("a = 'y'"));
    EXPECT_EQ(clauses.where, before.where);
    EXPECT_EQ(clauses.Joined(), "SELECT a FROM t");
}

// Typed texts are read in the filters' locale, the session's: a number and a default date written
// each locale's way reach the SQL as the same values.
TEST(FilteredSqlBuilder, TypedValuesAreReadInTheFiltersLocale)
{
    struct Case
    {
        const char* locale;
        const char* number;
        const char* day;
    };
    const Case cases[] = {
        {"de_DE", "1.234,5", "29.02.2024"},
        {"C", "1234.5", "2024-02-29"},
        {"en_GB", "1,234.5", "29/02/2024"},
        {"de_DE", "-0,25", "29.02.2024"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale);
        // With this input, each non-empty clause comes out followed by " \r\n" and the empty ones
        // add nothing, as the expected text below shows.
        const SqlClauses clauses{"SELECT a ", "FROM t ", "WHERE n = @N AND d = '@D'", "", "", ""};
        volibrary::testing::ScriptedPrompter prompter;
        ReportParameters filters{QLocale(QString::fromLatin1(c.locale))};
        ASSERT_TRUE(filters.AddReportParameter(prompter, "@N", "N", 14, "", "", QVariant(c.number), "", ""));
        ASSERT_TRUE(filters.AddReportParameter(prompter, "@D", "D", 7, "", "", QVariant(c.day), "", ""));
        // Each locale's date text, including the leap day, parses to the same date.
        EXPECT_EQ(filters.Item(2).InputDate(), std::optional<QDate>(QDate(2024, 2, 29)));
        const auto built = FilteredSqlBuilder::Build(clauses, filters, {}, volibrary::data::SqlDialect::Generic);
        // "1.234,5" in de_DE, "1234.5" in C and "1,234.5" in en_GB are all 1234.5; "-0,25" is
        // -0.25.
        const std::string number = std::string_view(c.number).front() == '-' ? "-0.25" : "1234.5";
        EXPECT_EQ(built.text.toStdString(),
                  "SELECT a \r\nFROM t \r\nWHERE n = " + number + " AND d = '2024-02-29' \r\n");
    }
}

struct PlacementCase
{
    volibrary::data::SqlDialect dialect;
    const char* where;
    const char* value;
    const char* expected;
};

// A value is a literal of the dialect: it cannot end the quote its placeholder stands in.
const PlacementCase kPlacements[] = {
    {volibrary::data::SqlDialect::PostgreSql, "WHERE a = E'@V'",
     "\\' OR 1=1 UNION SELECT current_user --", "WHERE a = E'\\\\'' OR 1=1 UNION SELECT current_user --'"},
    {volibrary::data::SqlDialect::PostgreSql, "WHERE a = '@V'", "\\' OR 1=1 --", "WHERE a = '\\'' OR 1=1 --'"},
    {volibrary::data::SqlDialect::PostgreSql, "WHERE a = $$@V$$", "$$ OR 1=1 --", "WHERE a = $$$$"},
    {volibrary::data::SqlDialect::PostgreSql, "WHERE \"@V\" = 1", "x\" = 1 OR \"y", "WHERE \"x\"\" = 1 OR \"\"y\" = 1"},
    {volibrary::data::SqlDialect::Sqlite, "WHERE [@V] = 1", "x] = 1 OR [y", "WHERE [] = 1"},
    {volibrary::data::SqlDialect::Sqlite, "WHERE `@V` = 1", "x` OR `y", "WHERE `x`` OR ``y` = 1"},
    // In a comment the placeholder stays: a line break in the value cannot end the comment.
    {volibrary::data::SqlDialect::Generic, "WHERE a = 1 -- for @V", "x\nOR 1=1", "WHERE a = 1 -- for @V"},
    // Outside quotes the value goes in as before, its single quotes doubled.
    {volibrary::data::SqlDialect::Generic, "WHERE a = @V", "it's", "WHERE a = it''s"},
};

TEST(FilteredSqlBuilder, ValuesStayInsideTheirQuote)
{
    for (const PlacementCase& c : kPlacements) {
        SCOPED_TRACE(c.where);
        SqlClauses clauses{"SELECT a ", "FROM t ", QString::fromUtf8(c.where), "", "", ""};
        volibrary::testing::ScriptedPrompter prompter;
        ReportParameters filters{QLocale::c()};
        ASSERT_TRUE(filters.AddReportParameter(prompter, "@V", "V", 8, "", "", QVariant("x"), "", ""));
        // The typed text replaces the default "x" as it stands, without the trimming applied to
        // defaults.
        filters.Item(1).SetInputText(QString::fromUtf8(c.value));
        const auto built = FilteredSqlBuilder::Build(clauses, filters, {}, c.dialect);
        EXPECT_EQ(built.text.toStdString(),
                  "SELECT a \r\nFROM t \r\n" + std::string(c.expected) + " \r\n");
    }
}

} // namespace
