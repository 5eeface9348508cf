// Picked grid values sent to a host program: one execute per selected row or one joined
// execute, the value column, empty cells, the first failure ending the send and the time-outs,
// against the example host on the session bus.

#include "core/grid/resultsgrid.h"
#include "core/report/reportdefinition.h"
#include "core/run/hostlink.h"

#include "support/ddetesthost.h"

#include <volibrary/desktop/clsddeml.h>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QElapsedTimer>

using tabulor::HostLink;
using tabulor::ResultsGrid;
using tabulor::c_typReportDefinition;
using volibrary::clsDDEML;
using volibrary::testing::DdeTestHost;

namespace {

QCoreApplication& App()
{
    static int argc = 1;
    static char name[] = "test_hostlink";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    return app;
}

// A header row and the rows given, two columns: order number and customer.
void Fill(ResultsGrid& grid, const std::vector<std::pair<QString, QString>>& rows)
{
    grid.SetCols(2);
    grid.SetRows(int(rows.size()) + 1);
    grid.SetFixedRows(1);
    grid.SetTextMatrix(0, 0, QStringLiteral("order_id"));
    grid.SetTextMatrix(0, 1, QStringLiteral("customer"));
    for (int i = 0; i < int(rows.size()); ++i) {
        grid.SetTextMatrix(i + 1, 0, rows[std::size_t(i)].first);
        grid.SetTextMatrix(i + 1, 1, rows[std::size_t(i)].second);
    }
}

void Select(ResultsGrid& grid, int row, int rowSel, int col)
{
    grid.SetRow(row);
    grid.SetCol(col);
    grid.SetRowSel(rowSel);
}

class HostLinkTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        App();
        if (!QDBusConnection::sessionBus().isConnected())
            GTEST_SKIP() << "no session bus (run through scripts/run-tests.sh)";
        m_dde = std::make_unique<clsDDEML>(2000);
    }

    c_typReportDefinition Link(const QString& server, long valueColumn, const QString& separator = {})
    {
        c_typReportDefinition report;
        report.strDDEServer = server;
        report.strDDETopic = QStringLiteral("Orders");
        report.strDDECommand = QStringLiteral("[Pick(\"___\")] ___");
        report.lngDDEValueColumn = valueColumn;
        report.strDDEValueSeparator = separator;
        report.SetDDETimeOut(0);
        return report;
    }

    std::unique_ptr<clsDDEML> m_dde;
    ResultsGrid m_grid{volibrary::CellTextCodec(QLocale::c())};
};

} // namespace

TEST(HostLinkText, EveryPlaceholderIsReplaced)
{
    EXPECT_EQ(HostLink::CommandFor(QStringLiteral("GO ___ AND ___"), QStringLiteral("42")), QStringLiteral("GO 42 AND 42"));
    EXPECT_EQ(HostLink::CommandFor(QStringLiteral("____"), QStringLiteral("1")), QStringLiteral("1_"));
    EXPECT_EQ(HostLink::CommandFor(QStringLiteral("no value"), QStringLiteral("1")), QStringLiteral("no value"));
    c_typReportDefinition report;
    EXPECT_FALSE(HostLink::IsSet(report));
    report.strDDETopic = QStringLiteral("  ");
    EXPECT_FALSE(HostLink::IsSet(report));
    report.strDDEServer = QStringLiteral("Host");
    EXPECT_TRUE(HostLink::IsSet(report));
}

TEST_F(HostLinkTest, OneExecutePerSelectedRowWithItsValue)
{
    DdeTestHost host;
    ASSERT_TRUE(host.Serving());
    Fill(m_grid, {{QStringLiteral("42"), QStringLiteral("Acme")},
                  {QStringLiteral(""), QStringLiteral("Nobody")},
                  {QStringLiteral(" 7 "), QStringLiteral("Bolt & Co")},
                  {QStringLiteral("9"), QStringLiteral("Last")}});
    // A single cell: its row alone.
    Select(m_grid, 1, 1, 1);
    HostLink::SendResult sent = HostLink::SendSelectedValues(m_grid, Link(host.Name(), 0), *m_dde);
    EXPECT_EQ(sent.commandsSent, 1);
    EXPECT_EQ(sent.code, 0);
    EXPECT_EQ(host.Executes(), QStringList{QStringLiteral("[Pick(\"42\")] 42")});

    // Rows selected from the bottom up go out top down; the empty cell is skipped, the others
    // go as they stand.
    int breaths = 0;
    Select(m_grid, 4, 2, 1);
    sent = HostLink::SendSelectedValues(m_grid, Link(host.Name(), 0), *m_dde, [&] { ++breaths; });
    EXPECT_EQ(sent.commandsSent, 2);
    EXPECT_EQ(breaths, 2);
    EXPECT_EQ(host.Executes().mid(1),
              (QStringList{QStringLiteral("[Pick(\" 7 \")]  7 "), QStringLiteral("[Pick(\"9\")] 9")}));

    // Without a value column the current column gives the value.
    Select(m_grid, 3, 3, 1);
    sent = HostLink::SendSelectedValues(m_grid, Link(host.Name(), -1), *m_dde);
    EXPECT_EQ(sent.commandsSent, 1);
    EXPECT_EQ(host.Executes().last(), QStringLiteral("[Pick(\"Bolt & Co\")] Bolt & Co"));
}

TEST_F(HostLinkTest, JoinedValuesGoOutInOneExecute)
{
    DdeTestHost host;
    ASSERT_TRUE(host.Serving());
    Fill(m_grid, {{QStringLiteral("1"), QStringLiteral("a")},
                  {QStringLiteral(" 2 "), QStringLiteral("b")},
                  {QStringLiteral("3"), QStringLiteral("c")}});
    Select(m_grid, 1, 3, 1);
    c_typReportDefinition report = Link(host.Name(), 0, QStringLiteral(";"));
    report.strDDECommand = QStringLiteral("ORDERS ___");
    const HostLink::SendResult sent = HostLink::SendSelectedValues(m_grid, report, *m_dde);
    EXPECT_EQ(sent.commandsSent, 1);
    EXPECT_EQ(sent.code, 0);
    EXPECT_EQ(host.Executes(), QStringList{QStringLiteral("ORDERS 1;2;3")});
}

TEST_F(HostLinkTest, FirstFailureEndsTheSend)
{
    Fill(m_grid, {{QStringLiteral("1"), QString()}, {QStringLiteral("2"), QString()}});
    Select(m_grid, 1, 2, 0);
    // No such host: the first row fails and the second is not tried.
    HostLink::SendResult sent = HostLink::SendSelectedValues(
        m_grid, Link(QStringLiteral("NoSuchHost%1").arg(QCoreApplication::applicationPid()), 0), *m_dde);
    EXPECT_EQ(sent.commandsSent, 1);
    EXPECT_EQ(sent.code, clsDDEML::DMLERR_NO_CONV_ESTABLISHED);

    // A host slower than the time-out: a time-out of 0 seconds still waits 2 seconds, then the
    // send ends. The host's delay and the upper bound leave room for a busy machine.
    DdeTestHost slow({QStringLiteral("--delay-ms"), QStringLiteral("9000")});
    ASSERT_TRUE(slow.Serving());
    QElapsedTimer clock;
    clock.start();
    sent = HostLink::SendSelectedValues(m_grid, Link(slow.Name(), 0), *m_dde);
    EXPECT_EQ(sent.commandsSent, 1);
    EXPECT_EQ(sent.code, clsDDEML::DMLERR_EXECACKTIMEOUT);
    EXPECT_GE(clock.elapsed(), 1800); // the bus library may end a 2 s wait a little early
    EXPECT_LT(clock.elapsed(), 7000);
}

TEST_F(HostLinkTest, HeaderRowIsNeverSent)
{
    DdeTestHost host;
    ASSERT_TRUE(host.Serving());
    Fill(m_grid, {{QStringLiteral("5"), QString()}});
    Select(m_grid, 0, 1, 0);
    const HostLink::SendResult sent = HostLink::SendSelectedValues(m_grid, Link(host.Name(), 0), *m_dde);
    EXPECT_EQ(sent.commandsSent, 1);
    EXPECT_EQ(host.Executes(), QStringList{QStringLiteral("[Pick(\"5\")] 5")});
}
