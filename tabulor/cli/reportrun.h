#pragma once

#include <QStringList>

#include <functional>

namespace tabulor {
class ReportSession;
}

namespace tabulor::cli {

// What a command does with a report once it has been loaded, filtered, run and had its sorts and
// report functions applied; `stopRequested` turns true after Ctrl+C or SIGTERM. Returns the exit
// code.
using ReportOutput = std::function<int(ReportSession& session, const std::function<bool()>& stopRequested)>;

// The run command's whole road (options, filters, connection, query, grid tools) with another
// output in place of the grid's text; an empty output writes the text as `run` does.
int RunReport(const QStringList& args, const ReportOutput& output);

} // namespace tabulor::cli
