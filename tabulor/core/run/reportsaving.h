#pragma once

namespace volibrary {
class Prompter;
}

namespace tabulor {

class ReportSession;

// The Save command: asks for a file name and writes the session's report with what the open
// connection and the loaded grid give (data source, time-outs, column formats, widths and
// duplicates). True when a file was written.
bool QueryFileSave(ReportSession& session, volibrary::Prompter& prompter);

} // namespace tabulor
