// Fetched rows reach the ResultsGrid block by block, NULLs as empty cells.

#include "core/gridrowloader.h"
#include "core/resultsgrid.h"

#include <volibrary/data/command.h>
#include <volibrary/data/connection.h>

#include <gtest/gtest.h>

#include <QProcess>
#include <QTemporaryDir>

using namespace volibrary::data;

TEST(GridRowLoader, AppendsEveryBlockIntoTheGridColumns)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("rows.sqlite"));
    // The data layer only reads, so the file is made with the sqlite3 shell.
    ASSERT_EQ(QProcess::execute(QStringLiteral("sqlite3"),
                                {path, QString::fromUtf8(
                                     "CREATE TABLE r (n INTEGER, t TEXT);"
                                     "WITH RECURSIVE g(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM g WHERE n < 2500)"
                                     " INSERT INTO r SELECT n, CASE WHEN n % 100 = 0 THEN NULL ELSE 'tëxt ' || n END FROM g;")}),
              0);

    Connection cn;
    cn.Open(path);
    Command cmd;
    cmd.SetActiveConnection(&cn);
    cmd.SetCommandText(QStringLiteral("SELECT n, t FROM r ORDER BY n"));

    tabulor::ResultsGrid grid;
    grid.SetCols(3); // the rows go to columns 1 and 2; column 0 stays empty
    grid.SetRows(1);
    grid.SetFixedRows(1);
    tabulor::GridRowLoader loader(grid, 1);
    FetchOptions options;
    options.blockRows = 1000;
    ASSERT_TRUE(cmd.ExecuteStream(loader, options));

    EXPECT_EQ(loader.RowsLoaded(), 2500);
    ASSERT_EQ(grid.Rows(), 2501);
    EXPECT_EQ(grid.TextMatrix(1, 1), QStringLiteral("1"));
    EXPECT_EQ(grid.TextMatrix(1, 2), QString::fromUtf8("tëxt 1"));
    EXPECT_EQ(grid.TextMatrix(2500, 1), QStringLiteral("2500"));
    EXPECT_EQ(grid.TextMatrix(100, 2), QString()) << "NULL reads as an empty cell";
    EXPECT_EQ(grid.TextMatrix(1001, 2), QString::fromUtf8("tëxt 1001")) << "across a block boundary";
    EXPECT_EQ(grid.TextMatrix(1, 0), QString());
}
