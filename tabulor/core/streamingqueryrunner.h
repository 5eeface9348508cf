#pragma once

#include "core/reportrunner.h"

#include <atomic>
#include <memory>

namespace volibrary::data {
class Connection;
}

namespace tabulor {

// A ReportRunner over voLibrary's data layer: the rows are streamed block by block straight into
// the results grid (header row, the data columns, the hidden "(Function)" column), with a breath
// for the window after every block.
class StreamingQueryRunner : public ReportRunner
{
public:
    StreamingQueryRunner();
    ~StreamingQueryRunner() override;

    bool OpenConnection(const QString& dataSource, c_typReportDefinition& report,
                        volibrary::Prompter& prompter, ActivitySink& sink) override;
    bool IsConnected() const override;
    void CloseConnection() override;
    long ExecuteQuery(const QString& sql, ResultsGrid& grid, c_typGridSettings& settings,
                      c_typReportDefinition& report, volibrary::Prompter& prompter,
                      ActivitySink& sink) override;
    void Cancel() override { m_cancel = true; }
    std::optional<SavedConnection> ConnectionInfo() const override;

private:
    std::unique_ptr<volibrary::data::Connection> m_connection;
    QString m_openedWith;
    std::atomic_bool m_cancel{false};
};

} // namespace tabulor
