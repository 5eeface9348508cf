#pragma once

#include <volibrary/system/prompter.h>
#include <volibrary/volibrary_export.h>

#include <QString>

#include <cstdint>
#include <functional>

class QWidget;

namespace volibrary {

// The one path every trapped error takes to the user: the program error window (frmError).
//
//   volibrary::ErrorReporter::DisplayAppError(number, message, ProgramTitle(),
//                                             "Tabulor.frmExport.ExportToHTML");
//
// Engine code reaches the same window through Prompter::AppError (WidgetPrompter forwards here).
// The window itself lives in the widgets tier, which installs it here when a program with
// windows starts (ErrorWindow::Install). Until one is installed (the CLI, test runners) the report
// is written to standard error instead, so a report is never lost and never blocks a headless run.
class VOLIBRARY_EXPORT ErrorReporter
{
public:
    // What shows a report in a window: Display waits until the user closed it and may be called
    // from any thread; Open returns at once (user-interface thread only).
    struct Window
    {
        std::function<void(std::int32_t& errorNo, QString& errorMsg, QString& applicationName,
                           QString& procedureName)>
            display;
        std::function<void(const AppErrorReport& report, QWidget* parent)> open;
    };
    // Installed once at start-up, before any report; an empty Window goes back to standard error.
    static void SetWindow(Window window);
    static bool HasWindow();

    // Fills the defaults into the arguments (they are in/out, as callers pass temporaries), then
    // shows the window modally and returns once the user closed it. Never throws.
    static void DisplayAppError(std::int32_t& errorNo, QString& errorMsg, QString& applicationName,
                                QString& procedureName);
    static void DisplayAppError(const AppErrorReport& report);
    // The same window without waiting for it: it opens, modal to the user, and this returns at
    // once, so the caller's event loop goes on (a program serving a bus answers its calls while
    // the window is open). The window deletes itself when closed. User-interface thread only.
    static void OpenAppError(const AppErrorReport& report, QWidget* parent = nullptr);

    // The library's own procedures report here: through the given prompter when there is one
    // (so a program's own Prompter, or a test's, sees the report), else straight to the window.
    static void Report(Prompter* prompter, const AppErrorReport& report);

    // Rules 1-3 of filling the window: names defaulted, line breaks in the message turned into
    // spaces and the message trimmed.
    static AppErrorReport Normalised(AppErrorReport report);

    // The caption the window takes for a report's application name.
    static QString Caption(const QString& applicationName);

    // Breaks a message into lines of at most maxCharsPerSentence characters at spaces; every line
    // gets the prefix (unless it already starts with it, or it is the first line and
    // noPrefixOnFirstSentence is set) and ends with CR LF.
    static QString FormatErrorMessage(const QString& errorMessage, std::int16_t maxCharsPerSentence,
                                      const QString& sentencePrefix = QString(),
                                      bool noPrefixOnFirstSentence = false);

    // "Not supplied by calling application"
    static QString NotSupplied();
};

} // namespace volibrary
