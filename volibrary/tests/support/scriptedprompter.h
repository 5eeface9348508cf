#pragma once

#include <volibrary/system/prompter.h>

#include <deque>
#include <variant>
#include <vector>

namespace volibrary::testing {

// A Prompter for tests: records every prompt in order and answers from a queue of scripted
// answers. An unscripted message answers with its default button; other unscripted prompts
// answer "cancelled".
class ScriptedPrompter : public Prompter
{
public:
    struct Prompt
    {
        QString kind; // "Message", "Input", "File", "AppError", "Folder", "ConnectionString", ...
        QString title;
        QString text;
        QVariantMap details;
    };
    using Answer = std::variant<MessageResult, QString, std::nullopt_t, QVariantMap, std::uint32_t>;

    void Script(Answer answer) { m_answers.push_back(std::move(answer)); }

    const std::vector<Prompt>& Prompts() const { return m_prompts; }
    const std::vector<AppErrorReport>& Errors() const { return m_errors; }
    QStringList Texts() const;
    void Clear() { m_prompts.clear(); m_errors.clear(); m_answers.clear(); }

    MessageResult Message(const MessageRequest& request) override;
    std::optional<QString> Input(const InputRequest& request) override;
    std::optional<QString> File(const FileRequest& request) override;
    void AppError(const AppErrorReport& report) override;
    std::optional<QString> Folder(const QString& title, const QString& startFolder) override;
    std::optional<QString> ConnectionString(int promptMode, const QString& current) override;
    std::optional<QString> ConnectionPrompt(int promptMode, const QString& current, const QString& reason) override;
    std::optional<std::uint32_t> Colour(const QString& title, std::uint32_t initialOleColour) override;
    std::optional<QVariantMap> Form(const QString& formName, const QVariantMap& values) override;

private:
    std::optional<Answer> Next();
    std::optional<QString> NextText();

    std::vector<Prompt> m_prompts;
    std::vector<AppErrorReport> m_errors;
    std::deque<Answer> m_answers;
};

} // namespace volibrary::testing
