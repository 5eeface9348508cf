// The look-up window over a large table (native SQLite path): time from the call to the first
// page on screen, page flips, and memory, for a 10,000-row and a 1,000,000-row table. A look-up
// fetches 501 rows whatever the table's size, so its time and memory must not grow with it.
//   bench_browse [rows...]      (default 10000 1000000; the database is built in a temp folder)

#include "frmbrowse.h"

#include <vobrowse/clsbrowse.h>
#include <volibrary/data/connection.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>

#include <sqlite3.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

long PeakRssKb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

long CurrentRssKb()
{
    FILE* f = std::fopen("/proc/self/statm", "r");
    long pages = 0, resident = 0;
    if (f) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(f);
    }
    return resident * 4;
}

void BuildTable(const QString& path, int rows)
{
    sqlite3* db = nullptr;
    sqlite3_open(path.toUtf8().constData(), &db);
    const QByteArray sql = QStringLiteral(
        "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF;"
        "CREATE TABLE items (id INTEGER PRIMARY KEY, name TEXT, order_date INTEGER, amount REAL);"
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
        "INSERT INTO items SELECT i, printf('Customer %07d', i), 20240100 + (i % 28) + 1, i * 1.5 FROM n;")
                               .arg(rows).toUtf8();
    sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

struct Result
{
    double firstPageMs = 0;
    double flipAvgMs = 0;
    double flipMaxMs = 0;
    long rssGrowthKb = 0;
};

// Shows a look-up of `sql`, measures the first page and `flips` page flips, then closes it.
Result Measure(volibrary::data::Connection& connection, const QString& sql, int flips)
{
    Result result;
    const long rssBefore = CurrentRssKb();
    vobrowse::clsBrowse browse;
    QElapsedTimer clock;
    QTimer poll;
    poll.setInterval(0);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* window = qobject_cast<vobrowse::internal::frmBrowse*>(QApplication::activeModalWidget());
        if (!window)
            return;
        poll.stop();
        result.firstPageMs = double(clock.nsecsElapsed()) / 1e6;
        std::vector<double> times;
        if (window->PageCount() == 0) {
            std::fprintf(stderr, "no rows: %s\n", qPrintable(window->StatusText()));
            window->reject();
            return;
        }
        for (int i = 0; i < flips; ++i) {
            const std::int64_t page = i % window->PageCount() + 1;
            QElapsedTimer flip;
            flip.start();
            window->DisplayPage(page);
            QCoreApplication::processEvents(); // the list repaints
            times.push_back(double(flip.nsecsElapsed()) / 1e6);
        }
        double sum = 0;
        for (double t : times)
            sum += t;
        result.flipAvgMs = times.empty() ? 0 : sum / double(times.size());
        result.flipMaxMs = times.empty() ? 0 : *std::max_element(times.begin(), times.end());
        result.rssGrowthKb = CurrentRssKb() - rssBefore;
        window->reject();
    });
    poll.start();
    clock.start();
    browse.StartBrowse(QString(), QString(), QStringLiteral("Customers"), 0, sql, false, &connection, nullptr);
    return result;
}

} // namespace

int main(int argc, char* argv[])
{
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(QStringLiteral("config"))));
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.filePath(QStringLiteral("data"))));
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::vector<int> sizes;
    for (int i = 1; i < argc; ++i)
        sizes.push_back(std::atoi(argv[i]));
    if (sizes.empty())
        sizes = {10000, 1000000};

    std::printf("%-10s %-28s %12s %10s %10s %12s %12s\n", "rows", "look-up", "first page", "flip avg",
                "flip max", "RSS growth", "peak RSS");
    for (int rows : sizes) {
        const QString db = home.filePath(QStringLiteral("items%1.sqlite").arg(rows));
        BuildTable(db, rows);
        volibrary::data::Connection connection;
        connection.Open(db);
        struct Lookup { const char* name; QString sql; };
        const Lookup lookups[] = {
            {"plain", QStringLiteral("SELECT name, id, order_date, amount FROM items")},
            {"ordered by key", QStringLiteral("SELECT name, id, order_date, amount FROM items ORDER BY id DESC")},
            // The database must read the whole table before it can answer these two.
            {"full scan (LIKE '%9999%')", QStringLiteral("SELECT name, id FROM items WHERE name LIKE '%9999%'")},
            {"sorted on unindexed column", QStringLiteral("SELECT name, id, amount FROM items ORDER BY amount DESC")},
        };
        // One warm-up so that the first figure is not the cost of loading fonts and styles.
        Measure(connection, lookups[0].sql, 1);
        for (const Lookup& lookup : lookups) {
            const Result r = Measure(connection, lookup.sql, 50);
            std::printf("%-10d %-28s %9.1f ms %7.2f ms %7.2f ms %9ld KB %9ld KB\n", rows, lookup.name,
                        r.firstPageMs, r.flipAvgMs, r.flipMaxMs, r.rssGrowthKb, PeakRssKb());
        }
    }
    return 0;
}
