// A PostgreSQL server that stops answering in the middle of a fetch: its process stopped
// (SIGSTOP), or the network path between here and there no longer carrying anything (a proxy
// on the loopback address that stops forwarding). The run must end by itself soon after its
// time-out, with the rows that arrived handed on and the time-out reported.

#include <volibrary/data/command.h>
#include <volibrary/data/connection.h>
#include <volibrary/data/dataerror.h>
#include <volibrary/data/recordset.h>
#include <volibrary/data/rowsink.h>

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QString>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <csignal>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace volibrary::data;

namespace {

constexpr int kTimeoutSeconds = 2;
// The time-out, the cancel's grace of 5 s, and room for a slow shared machine.
constexpr auto kBound = std::chrono::seconds(kTimeoutSeconds + 5 + 5);

QString PgConnectionString()
{
    return QString::fromUtf8(qgetenv("TABULOR_TEST_PG_CONNSTR"));
}

// Forwards TCP connections to the test server until told to freeze; from then on it reads
// nothing and writes nothing, and new connections are accepted and left unanswered, as a
// network path that silently stopped carrying packets.
class StallingProxy
{
public:
    explicit StallingProxy(int upstreamPort)
        : m_upstreamPort(upstreamPort)
    {
        m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(m_listener, 16);
        socklen_t length = sizeof address;
        ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] { Run(); });
    }

    ~StallingProxy()
    {
        m_quit = true;
        m_thread.join();
        for (int fd : m_sockets)
            ::close(fd);
        ::close(m_listener);
    }

    int Port() const { return m_port; }
    void Freeze() { m_frozen = true; }

private:
    void Run()
    {
        std::vector<std::pair<int, int>> pairs; // client, upstream; -1 once closed
        char buffer[65536];
        while (!m_quit) {
            std::vector<pollfd> watched{{m_listener, POLLIN, 0}};
            if (!m_frozen)
                for (const auto& [client, upstream] : pairs) {
                    // A closed pair is watched as -1, which poll() skips.
                    watched.push_back({client, POLLIN, 0});
                    watched.push_back({upstream, POLLIN, 0});
                }
            ::poll(watched.data(), nfds_t(watched.size()), 50);
            if (watched[0].revents & POLLIN) {
                const int client = ::accept(m_listener, nullptr, nullptr);
                if (client >= 0) {
                    m_sockets.push_back(client);
                    if (!m_frozen) {
                        const int upstream = ::socket(AF_INET, SOCK_STREAM, 0);
                        sockaddr_in address{};
                        address.sin_family = AF_INET;
                        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
                        address.sin_port = htons(std::uint16_t(m_upstreamPort));
                        ::connect(upstream, reinterpret_cast<sockaddr*>(&address), sizeof address);
                        m_sockets.push_back(upstream);
                        pairs.emplace_back(client, upstream);
                    }
                }
            }
            if (m_frozen)
                continue;
            for (std::size_t i = 1; i < watched.size(); ++i) {
                if (!(watched[i].revents & (POLLIN | POLLHUP)))
                    continue;
                auto& pair = pairs[(i - 1) / 2];
                const int from = watched[i].fd;
                if (pair.first < 0)
                    continue;
                const int to = from == pair.first ? pair.second : pair.first;
                const ssize_t got = ::read(from, buffer, sizeof buffer);
                if (got > 0) {
                    ::send(to, buffer, std::size_t(got), MSG_NOSIGNAL);
                } else {
                    // One side closed: the other side is told, and the pair is no longer watched.
                    ::shutdown(to, SHUT_RDWR);
                    pair = {-1, -1};
                }
            }
        }
    }

    int m_upstreamPort;
    int m_listener = -1;
    int m_port = 0;
    std::atomic_bool m_frozen{false};
    std::atomic_bool m_quit{false};
    std::vector<int> m_sockets;
    std::thread m_thread;
};

// Hands the rows on and, at the first block, makes the server stop answering.
struct StallingSink : RowSink
{
    std::function<void()> stall;
    std::atomic<std::int64_t> rows{0};
    void Begin(const std::vector<Field>&) override {}
    bool Rows(const RowBlock& block) override
    {
        if (rows == 0)
            stall();
        rows += block.RowCount();
        return true;
    }
};

enum class Stall { Proxy, StoppedServer };

struct StallCase
{
    Stall stall;
    std::string path; // "native" (libpq) or "odbc" (psqlODBC)
};

class PostgresStall : public ::testing::TestWithParam<StallCase>
{
};

TEST_P(PostgresStall, RunEndsSoonAfterItsTimeOutWithTheRowsThatArrived)
{
    if (PgConnectionString().isEmpty()) {
        if (qgetenv("TABULOR_REQUIRE_POSTGRES") == "1")
            FAIL() << "TABULOR_TEST_PG_CONNSTR is empty but PostgreSQL is required";
        GTEST_SKIP() << "no PostgreSQL server in this run";
    }
    const StallCase& c = GetParam();
    const int serverPort = qEnvironmentVariableIntValue("TABULOR_TEST_PG_PORT");
    ASSERT_GT(serverPort, 0);

    std::unique_ptr<StallingProxy> proxy;
    QString source = PgConnectionString();
    if (c.stall == Stall::Proxy) {
        proxy = std::make_unique<StallingProxy>(serverPort);
        source.replace(QRegularExpression(QStringLiteral("Port=\\d+")), QStringLiteral("Port=%1").arg(proxy->Port()));
    }
    if (c.path == "odbc")
        source += QStringLiteral(";Backend=odbc");

    Connection cn;
    cn.SetConnectionTimeout(10);
    cn.Open(source);
    Command pid;
    pid.SetActiveConnection(&cn);
    pid.SetCommandText(QStringLiteral("SELECT pg_backend_pid()"));
    const pid_t serverProcess = pid_t(pid.Execute()->Value(0).toLongLong());
    ASSERT_GT(serverProcess, 0);

    std::atomic_bool stopped{false};
    StallingSink sink;
    sink.stall = [&] {
        if (proxy) {
            proxy->Freeze();
        } else {
            ::kill(serverProcess, SIGSTOP);
            stopped = true;
        }
    };
    // Whatever the outcome, the server process goes on afterwards.
    struct Resume
    {
        std::atomic_bool& stopped;
        pid_t process;
        ~Resume()
        {
            if (stopped)
                ::kill(process, SIGCONT);
        }
    } resume{stopped, serverProcess};

    Command cmd;
    cmd.SetActiveConnection(&cn);
    cmd.SetCommandTimeout(kTimeoutSeconds);
    // Rows stream from the first moment (a set-returning function in FROM would first be
    // gathered whole): 20 million of them, far more than arrive before the time-out.
    cmd.SetCommandText(QStringLiteral("SELECT a * 1000 + b AS g, repeat('x', 200) AS pad "
                                      "FROM generate_series(0, 19999) a CROSS JOIN generate_series(1, 1000) b"));
    std::promise<QString> outcome;
    std::future<QString> ended = outcome.get_future();
    QElapsedTimer timer;
    timer.start();
    std::thread run([&] {
        try {
            cmd.ExecuteStream(sink);
            outcome.set_value(QStringLiteral("all rows arrived"));
        } catch (const DataError& e) {
            outcome.set_value(e.Number() == DataError::Timeout ? QStringLiteral("timeout: ") + e.Message()
                                                               : QStringLiteral("other error: ") + e.Message());
        }
    });
    const bool endedInTime = ended.wait_for(kBound) == std::future_status::ready;
    const qint64 elapsed = timer.elapsed();
    if (!endedInTime) {
        // Let the stuck run end so the test can: the server resumes, the proxy closes.
        if (stopped)
            ::kill(serverProcess, SIGCONT);
        stopped = false;
        proxy.reset();
    }
    run.join();
    ASSERT_TRUE(endedInTime) << "the run was still waiting " << elapsed << " ms after it started";
    const QString result = ended.get();
    EXPECT_TRUE(result.startsWith(QLatin1String("timeout: Query timeout expired"))) << result.toStdString();
    EXPECT_GT(sink.rows.load(), 0);
    EXPECT_LT(sink.rows.load(), 20000000);
}

INSTANTIATE_TEST_SUITE_P(Paths, PostgresStall,
                         ::testing::Values(StallCase{Stall::Proxy, "native"}, StallCase{Stall::StoppedServer, "native"},
                                           StallCase{Stall::Proxy, "odbc"}, StallCase{Stall::StoppedServer, "odbc"}),
                         [](const ::testing::TestParamInfo<StallCase>& info) {
                             return std::string(info.param.stall == Stall::Proxy ? "Proxy_" : "StoppedServer_") + info.param.path;
                         });

} // namespace
