/*
 * Defines the defaults for the base Prompter. Its optional dialogs return no choice, as if
 * cancelled, unless a subclass overrides them. ConnectionPrompt forwards to ConnectionString
 * without its third argument. ShowMessage builds an OK-only message request.
 */
#include <volibrary/system/prompter.h>

namespace volibrary {

Prompter::~Prompter() = default;

std::optional<QString> Prompter::Folder(const QString&, const QString&) { return std::nullopt; }

std::optional<QString> Prompter::ConnectionString(int, const QString&) { return std::nullopt; }

std::optional<QString> Prompter::ConnectionPrompt(int promptMode, const QString& current, const QString&)
{
    return ConnectionString(promptMode, current);
}

std::optional<std::uint32_t> Prompter::Colour(const QString&, std::uint32_t) { return std::nullopt; }

std::optional<FontChoice> Prompter::Font(const QString&, const FontChoice&) { return std::nullopt; }

std::optional<QVariantMap> Prompter::Form(const QString&, const QVariantMap&) { return std::nullopt; }

void ShowMessage(Prompter& prompter, const QString& title, const QString& text, MessageIcon icon)
{
    prompter.Message(MessageRequest{title, text, icon, MessageButtons::OkOnly, 0});
}

} // namespace volibrary
