/*
 * Gives look-up tests a populated SQLite file and a way to check it by calling the SQLite library
 * directly rather than the data layer. ExecSqlite runs SQL text and throws on failure. CreateItems
 * builds the items table through it, and CountItems reads the row count back afterwards.
 */
#pragma once

// A real SQLite file for look-up tests, written through the SQLite library itself (the data
// layer's connections are read-only by design).

#include <QString>

#include <sqlite3.h>

#include <stdexcept>
#include <string>

namespace vobrowse::testing {

inline void ExecSqlite(const QString& path, const QString& sql)
{
    sqlite3* db = nullptr;
    if (sqlite3_open(path.toUtf8().constData(), &db) != SQLITE_OK)
        throw std::runtime_error("cannot open test database");
    char* error = nullptr;
    const int rc = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &error);
    const std::string message = error ? error : "";
    // The error text is copied before it is freed and the handle closed, so the exception can
    // still carry it.
    sqlite3_free(error);
    sqlite3_close(db);
    if (rc != SQLITE_OK)
        throw std::runtime_error(message);
}

// items(id 1..rows, name "Item 0001".., order_date yyyymmdd, amount)
inline void CreateItems(const QString& path, int rows)
{
    // sqlite3_exec runs both statements of this one string in turn. For i = 28 the row is 'Item
    // 0028', order_date 20240101, amount 42.0, so the days always stay within 01 to 28.
    ExecSqlite(path, QStringLiteral(
        "CREATE TABLE items (id INTEGER PRIMARY KEY, name TEXT, order_date INTEGER, amount REAL);"
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
        "INSERT INTO items SELECT i, printf('Item %04d', i), 20240100 + (i % 28) + 1, i * 1.5 FROM n;")
                         .arg(rows));
}

inline int CountItems(const QString& path)
{
    sqlite3* db = nullptr;
    sqlite3_open(path.toUtf8().constData(), &db);
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, "SELECT count(*) FROM items", -1, &statement, nullptr);
    // Stays -1 when the table cannot be read, because a failed prepare or step yields no row.
    int count = -1;
    if (sqlite3_step(statement) == SQLITE_ROW)
        count = sqlite3_column_int(statement, 0);
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return count;
}

} // namespace vobrowse::testing
