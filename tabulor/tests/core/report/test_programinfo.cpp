#include "core/report/programinfo.h"
#include "views/programinformation.h"

#include <algorithm>

#include <gtest/gtest.h>

TEST(ProgramInfo, TitleIsNameAndThreePartVersionInBrackets)
{
    const QString title = tabulor::ProgramTitle();
    EXPECT_TRUE(title.startsWith("Tabulor ("));
    EXPECT_TRUE(title.endsWith(")"));
    EXPECT_EQ(title.count('.'), 2);
}

// The information window's data-source row names the DSN= of the connection's text, read as a
// connection string reads it (any case, a braced value whole); a text without DSN= names none.
TEST(ProgramInfo, DataSourceRowReadsTheDsnKey)
{
    struct Case
    {
        const char* extended;
        const char* shown;
    };
    const Case cases[] = {
        {"DSN=Sales;UID=anna", "(Sales)  -  Data Source Name"},
        {"dsn=Sales", "(Sales)  -  Data Source Name"},
        {"DSN={Sales;2003};UID=anna", "(Sales;2003)  -  Data Source Name"},
        {"UID=anna;DSN=Sales", "(Sales)  -  Data Source Name"},
        {"Driver=SQLite3;Database=/data/sales.db", "()  -  Data Source Name"},
        {"Sales", "()  -  Data Source Name"},
        {"", "()  -  Data Source Name"},
    };
    for (const Case& c : cases) {
        const tabulor::PropertyReader property = [&c](const QString& name) {
            return name == QLatin1String("Extended Properties") ? QString::fromUtf8(c.extended) : QString();
        };
        const QVector<tabulor::ProgramInformationRow> rows = tabulor::ProgramInformationRows(property, {});
        const auto row = std::find_if(rows.begin(), rows.end(),
                                      [](const tabulor::ProgramInformationRow& r) { return r.item == QLatin1String("DSN"); });
        ASSERT_NE(row, rows.end()) << c.extended;
        EXPECT_EQ(row->description, QString::fromUtf8(c.shown)) << c.extended;
        EXPECT_EQ(row->version, QStringLiteral("N/A")) << c.extended;
    }
}
