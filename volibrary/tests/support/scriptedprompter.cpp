/*
 * A Prompter for tests that answers prompts without a user. Each prompt method first appends a
 * Prompt record (kind, title, text, details map) and then takes the next answer from the front of
 * the scripted queue. An answer is used only when its variant alternative fits the call. Otherwise
 * it is still spent, and the call falls back: a message to its default button, the other prompts
 * to nullopt, meaning cancelled. AppError takes no answer, keeps the report in the error list as
 * well, and so leaves the queue untouched. Answers must therefore be scripted in the same order
 * the code under test prompts.
 */
#include "scriptedprompter.h"

namespace volibrary::testing {

namespace {

// Picks the button set by the request's buttons value, then the button at the default index. For
// example, buttons 3 (Yes, No, Cancel) with default 1 gives No.
MessageResult DefaultAnswer(const MessageRequest& request)
{
    static const std::vector<std::vector<MessageResult>> buttons = {
        {MessageResult::Ok},
        {MessageResult::Ok, MessageResult::Cancel},
        {MessageResult::Abort, MessageResult::Retry, MessageResult::Ignore},
        {MessageResult::Yes, MessageResult::No, MessageResult::Cancel},
        {MessageResult::Yes, MessageResult::No},
        {MessageResult::Retry, MessageResult::Cancel},
    };
    // at() throws std::out_of_range for a buttons value past the six sets listed.
    const auto& set = buttons.at(static_cast<size_t>(request.buttons));
    const auto index = static_cast<size_t>(request.defaultButton);
    // A default index beyond the set's last button falls back to its first, e.g. default 2 with
    // Ok/Cancel gives Ok.
    return index < set.size() ? set[index] : set.front();
}

} // namespace

QStringList ScriptedPrompter::Texts() const
{
    QStringList texts;
    for (const auto& p : m_prompts)
        texts << p.text;
    return texts;
}

// Pops exactly one answer whatever its type, so an answer of the wrong kind is used up rather than
// kept for the following prompt.
std::optional<ScriptedPrompter::Answer> ScriptedPrompter::Next()
{
    if (m_answers.empty())
        return std::nullopt;
    Answer a = std::move(m_answers.front());
    m_answers.pop_front();
    return a;
}

std::optional<QString> ScriptedPrompter::NextText()
{
    auto a = Next();
    // A scripted std::nullopt, a missing answer or any non-text answer all give nullopt, the
    // cancelled result.
    if (a && std::holds_alternative<QString>(*a))
        return std::get<QString>(*a);
    return std::nullopt;
}

MessageResult ScriptedPrompter::Message(const MessageRequest& request)
{
    // Icon and buttons are stored as their int values in details, so tests compare them as
    // numbers.
    m_prompts.push_back({"Message", request.title, request.text,
                         {{"icon", static_cast<int>(request.icon)},
                          {"buttons", static_cast<int>(request.buttons)},
                          {"default", request.defaultButton}}});
    auto a = Next();
    // Only a MessageResult answer is taken; text or other answers fall through to the default
    // button.
    if (a && std::holds_alternative<MessageResult>(*a))
        return std::get<MessageResult>(*a);
    return DefaultAnswer(request);
}

std::optional<QString> ScriptedPrompter::Input(const InputRequest& request)
{
    m_prompts.push_back({"Input", request.title, request.prompt, {{"default", request.defaultText}}});
    return NextText();
}

std::optional<QString> ScriptedPrompter::File(const FileRequest& request)
{
    // The mode is recorded as the word "open" or "save" rather than the enum.
    m_prompts.push_back({"File", request.title, request.fileName,
                         {{"mode", request.mode == FileRequest::Mode::Open ? "open" : "save"},
                          {"filter", request.filter},
                          {"filterIndex", request.filterIndex},
                          {"folder", request.folder}}});
    return NextText();
}

void ScriptedPrompter::AppError(const AppErrorReport& report)
{
    m_prompts.push_back({"AppError", report.applicationName, report.message,
                         {{"number", report.number}, {"procedure", report.procedureName}}});
    m_errors.push_back(report);
}

std::optional<QString> ScriptedPrompter::Folder(const QString& title, const QString& startFolder)
{
    m_prompts.push_back({"Folder", title, startFolder, {}});
    return NextText();
}

std::optional<QString> ScriptedPrompter::ConnectionString(int promptMode, const QString& current)
{
    m_prompts.push_back({"ConnectionString", QString(), current, {{"promptMode", promptMode}}});
    return NextText();
}

std::optional<QString> ScriptedPrompter::ConnectionPrompt(int promptMode, const QString& current,
                                                          const QString& reason)
{
    // Records the same kind as ConnectionString with an empty title; only the extra "reason" entry
    // tells the two apart.
    m_prompts.push_back({"ConnectionString", QString(), current, {{"promptMode", promptMode}, {"reason", reason}}});
    return NextText();
}

std::optional<std::uint32_t> ScriptedPrompter::Colour(const QString& title, std::uint32_t initial)
{
    // The initial colour is recorded as its decimal text in the text field.
    m_prompts.push_back({"Colour", title, QString::number(initial), {}});
    auto a = Next();
    if (a && std::holds_alternative<std::uint32_t>(*a))
        return std::get<std::uint32_t>(*a);
    return std::nullopt;
}

std::optional<QVariantMap> ScriptedPrompter::Form(const QString& formName, const QVariantMap& values)
{
    // The form's input values become the details map, and the text stays empty.
    m_prompts.push_back({"Form", formName, QString(), values});
    auto a = Next();
    if (a && std::holds_alternative<QVariantMap>(*a))
        return std::get<QVariantMap>(*a);
    return std::nullopt;
}

} // namespace volibrary::testing
