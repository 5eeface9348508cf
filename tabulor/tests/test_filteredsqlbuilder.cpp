/*
 * Checks FilteredSqlBuilder against a golden file of cases, and checks that building leaves the
 * split clauses as they were. ReadGolden parses the file into GoldenCase records. FromGolden and
 * ToGolden convert between its ⏎-marked lines and CR LF text. ParseFilter turns each filter line
 * into a FilterSqlInput whose value object it owns. Each case's SQL is flattened unless marked
 * noflatten, then split, built with fixed session variables, and compared on text, critical flags
 * and the first lookup query.
 */
#include "core/filteredsqlbuilder.h"
#include "core/filtervalue.h"
#include "core/sqlclausesplitter.h"

#include <QFile>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using namespace tabulor;

// Stands for a blank followed by CR LF, so that a trailing blank stays visible in the golden file.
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

// For example {"a ⏎", "b", "c"} gives "a \r\nb\r\nc". The last line gets no break unless it
// carries the mark.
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

std::vector<GoldenCase> ReadGolden(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    std::vector<GoldenCase> cases;
    QString section;
    QStringList block;
    // Stores the lines gathered for the open section in the latest case. It does nothing before
    // the first case or outside a section. Trailing empty lines are dropped, so blank separator
    // lines never reach the values.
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
    // A line starting "# name: " opens a case and "## " opens a section. Any other "#" line is a
    // comment, and any remaining line belongs to the open section. noflatten only sets a flag, so
    // no lines follow it.
    for (const QString& raw : QString::fromUtf8(file.readAll()).split(u'\n')) {
        if (raw.startsWith(u"# name: ")) {
            flush();
            section.clear();
            cases.push_back({});
            cases.back().name = raw.mid(8);
        } else if (raw.startsWith(u"## ")) {
            flush();
            section = raw.mid(3).trimmed();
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

// Used only for comparison: it turns " \r\n" back into the mark so that failure output shows those
// line ends. Other CR LF pairs are left as they are.
QString ToGolden(QString text)
{
    return text.replace(QStringLiteral(" \r\n"), kLineMark + u'\n');
}

struct BuiltFilter
{
    FilterSqlInput input;
    std::unique_ptr<FilterValue> value;
};

// A line is key=value pairs separated by " | ", for example "name=@X | condition=a = '@X' |
// value=x". Only the first '=' splits a pair, so a condition may contain '='. Text values keep
// their blanks, while the other fields are trimmed. A lookup also turns on the browse button. A
// date of "none" leaves the date empty. With no value, date or check key, the filter holds an
// empty text.
BuiltFilter ParseFilter(const QString& line)
{
    BuiltFilter f;
    QString text, date, check;
    bool hasText = false, hasDate = false, hasCheck = false;
    for (const QString& pair : line.split(QStringLiteral(" | "))) {
        const qsizetype eq = pair.indexOf(u'=');
        const QString key = pair.left(eq).trimmed();
        const QString value = pair.mid(eq + 1);
        if (key == u"name") f.input.nameInSql = value.trimmed();
        else if (key == u"type") f.input.dataType = value.toInt();
        else if (key == u"condition") f.input.sqlCondition = value.trimmed();
        else if (key == u"operator") f.input.sqlOperator = value.trimmed();
        else if (key == u"format") f.input.valueFormat = value.trimmed();
        else if (key == u"lookup") { f.input.paramLookupSql = value.trimmed(); f.input.hasBrowseButton = true; }
        else if (key == u"value") { text = value; hasText = true; }
        else if (key == u"date") { date = value.trimmed(); hasDate = true; }
        else if (key == u"check") { check = value.trimmed(); hasCheck = true; }
    }
    if (hasDate) {
        f.value = std::make_unique<FilterValue>(FilterValue::Kind::Date);
        if (date != u"none")
            f.value->SetDate(QDate::fromString(date, Qt::ISODate));
    } else if (hasCheck) {
        f.value = std::make_unique<FilterValue>(FilterValue::Kind::Check);
        f.value->SetCheckValue(check.toInt());
    } else {
        f.value = std::make_unique<FilterValue>(FilterValue::Kind::Text);
        f.value->SetText(hasText ? text : QString());
    }
    // The input points at the owned FilterValue; moving a BuiltFilter moves the unique_ptr, so the
    // pointer stays valid as the vector grows.
    f.input.value = f.value.get();
    return f;
}

TEST(FilteredSqlBuilder, GoldenPreparedQueries)
{
    const auto cases = ReadGolden(QStringLiteral(TABULOR_SOURCE_DIR "/tabulor/tests/data/prepared_sql.golden"));
    // At least ten cases are required, because ReadGolden returns no cases when the file cannot be
    // opened.
    ASSERT_GE(cases.size(), 10u);
    // Values containing a single quote exercise how the builder quotes session variables in the
    // expected text.
    SqlSessionVariables variables{"sa", "o'neil", "box1", "/home/o'neil/Documents",
                                  "/home/o'neil/.recent"};
    for (const GoldenCase& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        SqlClauses clauses;
        const QString sql = c.noFlatten ? c.sql : FlattenSql(c.sql);
        ASSERT_EQ(SqlClauseSplitter::Split(sql, clauses), SqlClauseSplitter::Result::Ok);
        std::vector<BuiltFilter> built;
        std::vector<FilterSqlInput> inputs;
        for (const QString& line : c.filters) {
            built.push_back(ParseFilter(line));
            inputs.push_back(built.back().input);
        }
        const FilteredSql result = FilteredSqlBuilder::Build(clauses, inputs, variables);
        EXPECT_EQ(ToGolden(result.text).toStdString(), ToGolden(c.expected).toStdString());
        if (!c.critical.isEmpty()) {
            QStringList flags;
            for (bool b : result.critical)
                flags << (b ? "yes" : "no");
            EXPECT_EQ(flags.join(u' '), c.critical);
        }
        if (!c.lookup.isEmpty()) {
            ASSERT_FALSE(result.lookupSql.empty());
            EXPECT_EQ(result.lookupSql.front(), c.lookup);
        }
    }
}

TEST(FilteredSqlBuilder, BaseClausesAreNeverChanged)
{
    SqlClauses clauses;
    ASSERT_EQ(SqlClauseSplitter::Split("SELECT a FROM t", clauses), SqlClauseSplitter::Result::Ok);
    const SqlClauses before = clauses;
    FilterValue value(FilterValue::Kind::Text);
    value.SetText("x");
    FilterSqlInput input{"@X", "a = '@X'", "AND", "", "", 8, false, &value};
    // Builds twice from the same clauses with the text changed in between. Each result reflects
    // the value at that moment, and the clauses stay equal to their copy.
    const auto first = FilteredSqlBuilder::Build(clauses, {&input, 1}, {});
    value.SetText("y");
    const auto second = FilteredSqlBuilder::Build(clauses, {&input, 1}, {});
    EXPECT_TRUE(first.text.contains("a = 'x'"));
    EXPECT_TRUE(second.text.contains("a = 'y'"));
    EXPECT_EQ(clauses.where, before.where);
    EXPECT_EQ(clauses.Joined(), "SELECT a FROM t");
}

} // namespace
