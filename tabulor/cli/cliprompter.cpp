/*
 * Answers a prompter's questions without asking anyone. Messages become stderr warnings and take
 * their default button, input and file dialogs give no answer, and error reports are kept for the
 * command.
 */
#include "cli/cliprompter.h"

#include "cli/clioutput.h"

namespace tabulor::cli {

volibrary::MessageResult CliPrompter::Message(const volibrary::MessageRequest& request)
{
    PrintWarning(request.text);
    switch (request.buttons) {
    case volibrary::MessageButtons::YesNo:
    case volibrary::MessageButtons::YesNoCancel:
        // Default button 0 stands for the first button, Yes or Ok; any other default gives No or
        // Cancel. So YesNoCancel never answers Cancel.
        return request.defaultButton == 0 ? volibrary::MessageResult::Yes
                                          : volibrary::MessageResult::No;
    case volibrary::MessageButtons::OkCancel:
    case volibrary::MessageButtons::RetryCancel:
        return request.defaultButton == 0 ? volibrary::MessageResult::Ok
                                          : volibrary::MessageResult::Cancel;
    default:
        return volibrary::MessageResult::Ok;
    }
}

std::optional<QString> CliPrompter::Input(const volibrary::InputRequest&)
{
    // No value means the dialog was cancelled.
    return std::nullopt;
}

std::optional<QString> CliPrompter::File(const volibrary::FileRequest&)
{
    return std::nullopt;
}

void CliPrompter::AppError(const volibrary::AppErrorReport& report)
{
    // Only the latest report is kept, each one replacing the last, and it is simplified to a
    // single line for PrintError.
    m_lastError = report.message.simplified();
}

} // namespace tabulor::cli
