#pragma once

#include <volibrary/system/prompter.h>

namespace tabulor::cli {

// The command line never asks: dialogs answer "cancelled", messages are written to stderr as
// warnings, and the last error-window report is kept for the command to print as one line.
class CliPrompter : public volibrary::Prompter
{
public:
    volibrary::MessageResult Message(const volibrary::MessageRequest& request) override;
    std::optional<QString> Input(const volibrary::InputRequest& request) override;
    std::optional<QString> File(const volibrary::FileRequest& request) override;
    void AppError(const volibrary::AppErrorReport& report) override;

    QString LastError() const { return m_lastError; }

private:
    QString m_lastError;
};

} // namespace tabulor::cli
