#pragma once

#include <volibrary/data/fetchoptions.h>
#include <volibrary/volibrary_export.h>

#include <QString>
#include <QVariantList>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

namespace volibrary::data {

class Connection;
class Recordset;
class RowSink;
namespace internal { class Cursor; }

enum class CommandType { Text = 1, StoredProc = 4 };

// SQL text or a stored procedure run on a connection.
//
//   Command cmd;
//   cmd.SetActiveConnection(&cn);
//   cmd.SetCommandText("SELECT name, amount FROM orders");
//   auto rs = cmd.Execute();             // all rows, client-side
//   cmd.ExecuteStream(sink, options);    // or block by block, nothing kept
class VOLIBRARY_EXPORT Command
{
public:
    Command();
    ~Command();

    enum CommandType CommandType() const { return m_type; }
    void SetCommandType(enum CommandType type) { m_type = type; }
    const QString& CommandText() const { return m_text; }
    void SetCommandText(const QString& text) { m_text = text; }
    Connection* ActiveConnection() const { return m_connection; }
    void SetActiveConnection(Connection* connection) { m_connection = connection; }
    // Seconds; 0 or less means the connection's CommandTimeout.
    int CommandTimeout() const { return m_timeout; }
    void SetCommandTimeout(int seconds) { m_timeout = seconds; }
    const QVariantList& Parameters() const { return m_parameters; }
    void SetParameters(const QVariantList& values) { m_parameters = values; }
    // At most this many rows are fetched (0 = all).
    std::int64_t MaxRecords() const { return m_maxRecords; }
    void SetMaxRecords(std::int64_t rows) { m_maxRecords = rows; }

    // Runs the command and reads every row into a client-side recordset. A statement without
    // rows gives a closed recordset. Throws DataError.
    std::unique_ptr<Recordset> Execute(const FetchOptions& options = {});
    // Runs the command and hands the rows to `sink` block by block without keeping them.
    // Returns false for a statement without rows (the sink is not called). Throws DataError.
    bool ExecuteStream(RowSink& sink, const FetchOptions& options = {});
    // Stops a running Execute/ExecuteStream from another thread.
    void Cancel();

private:
    enum CommandType m_type = CommandType::Text;
    QString m_text;
    Connection* m_connection = nullptr;
    int m_timeout = 0;
    QVariantList m_parameters;
    std::int64_t m_maxRecords = 0;
    std::atomic_bool m_cancel{false};
    std::mutex m_runningMutex;
    internal::Cursor* m_running = nullptr; // guarded by m_runningMutex
};

} // namespace volibrary::data
