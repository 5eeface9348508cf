#pragma once

#include <volibrary/system/prompter.h>
#include <volibrary/volibrary_export.h>

#include <QPointer>

class QWidget;

namespace volibrary {

// The Prompter of the widget programs: Qt's message, input, file, folder, colour and font
// dialogs, and the program error window for AppError. Dialogs are owned by the given parent
// window (none gives application-modal dialogs).
class VOLIBRARY_EXPORT WidgetPrompter : public Prompter
{
public:
    explicit WidgetPrompter(QWidget* parent = nullptr);
    ~WidgetPrompter() override;

    void SetParent(QWidget* parent);
    QWidget* Parent() const;

    MessageResult Message(const MessageRequest& request) override;
    std::optional<QString> Input(const InputRequest& request) override;
    std::optional<QString> File(const FileRequest& request) override;
    void AppError(const AppErrorReport& report) override;
    std::optional<QString> Folder(const QString& title, const QString& startFolder) override;
    std::optional<std::uint32_t> Colour(const QString& title, std::uint32_t initialOleColour) override;
    std::optional<FontChoice> Font(const QString& title, const FontChoice& initial) override;

    // "Text files|*.txt;*.csv|All files|*.*" as Qt name filters ("Text files (*.txt *.csv)",
    // "All files (*)"); "*.*" matches every file, as users of the pipe form expect.
    static QStringList NameFilters(const QString& pipeFilter);
    // The extension a save dialog adds to a bare name for this name filter ("tqf" for
    // "Query files (*.tqf)"); empty for "All files (*)".
    static QString DefaultSuffix(const QString& nameFilter);

private:
    QPointer<QWidget> m_parent;
};

} // namespace volibrary
