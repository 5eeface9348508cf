#pragma once

#include <volibrary/widgets/widgetprompter.h>

#include <functional>
#include <optional>
#include <vector>

namespace tabulor::ui {

// The main window's Prompter: voLibrary's widget prompter, with the connection dialog as the
// answer to a connection prompt. Tests replace the dialog step with their own answer.
class TabulorPrompter : public volibrary::WidgetPrompter
{
public:
    using ConnectionAnswer = std::function<std::optional<QString>(int promptMode, const QString& current)>;
    using FormAnswer = std::function<std::optional<QVariantMap>(const QString& formName, const QVariantMap& values)>;

    explicit TabulorPrompter(QWidget* parent = nullptr);

    std::optional<QString> ConnectionString(int promptMode, const QString& current) override;
    std::optional<QString> ConnectionPrompt(int promptMode, const QString& current, const QString& reason) override;
    // Named dialog pages are shown by the window that owns them; without one, a plain form of
    // their values.
    std::optional<QVariantMap> Form(const QString& formName, const QVariantMap& values) override;
    void SetFormAnswer(FormAnswer answer) { m_formAnswer = std::move(answer); }

    // Replaces the dialog (tests, automation without a user).
    void SetConnectionAnswer(ConnectionAnswer answer) { m_answer = std::move(answer); }

    // Opens and closes a connection; an empty text when it opened, else the reason.
    static QString TestConnectionString(const QString& connectionString);

    // Error reports and OK-only messages wait while a host's bus call runs: a window shown
    // inside the call would hold back its answer and, with it, every later call on the bus.
    // HoldNotices starts keeping them (a kept message answers OK, its only answer);
    // ShowHeldNotices opens them, modal to the user but without waiting for them to close, and
    // stops keeping. Questions are still asked at once: their answer decides what the call does.
    void HoldNotices();
    void ShowHeldNotices();

    volibrary::MessageResult Message(const volibrary::MessageRequest& request) override;
    void AppError(const volibrary::AppErrorReport& report) override;

private:
    struct HeldNotice
    {
        std::optional<volibrary::AppErrorReport> report;
        volibrary::MessageRequest message;
    };
    bool m_holding = false;
    std::vector<HeldNotice> m_held;
    ConnectionAnswer m_answer;
    QWidget* m_parent = nullptr;
    FormAnswer m_formAnswer;
};

} // namespace tabulor::ui
