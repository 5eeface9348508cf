#pragma once

#include <volibrary/volibrary_export.h>

#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <cstdint>
#include <optional>

namespace volibrary {

// Message-box vocabulary, kept numerically equal to the classic message-box constants so that
// stored values and callers that think in those numbers stay valid.
enum class MessageIcon { None = 0, Critical = 16, Question = 32, Exclamation = 48, Information = 64 };
enum class MessageButtons { OkOnly = 0, OkCancel = 1, AbortRetryIgnore = 2, YesNoCancel = 3, YesNo = 4, RetryCancel = 5 };
enum class MessageResult { Ok = 1, Cancel = 2, Abort = 3, Retry = 4, Ignore = 5, Yes = 6, No = 7 };

struct MessageRequest
{
    QString title;
    QString text;
    MessageIcon icon = MessageIcon::None;
    MessageButtons buttons = MessageButtons::OkOnly;
    int defaultButton = 0; // 0-based index of the default button
};

struct InputRequest
{
    QString title;
    QString prompt;
    QString defaultText;
};

struct FileRequest
{
    enum class Mode { Open, Save };
    Mode mode = Mode::Open;
    QString title;
    QString filter;     // "Query files (*.tqf)|*.tqf|All files (*.*)|*.*" style, pairs separated by '|'
    int filterIndex = 1; // 1-based
    QString folder;
    QString fileName;
    bool overwritePrompt = true;
    bool mustExist = true; // Open mode: the chosen file must exist
};

// What the error window shows; see ErrorReporter for the filling rules.
struct AppErrorReport
{
    std::int32_t number = 0;
    QString message;
    QString applicationName;
    QString procedureName;
};

struct FontChoice
{
    QString name;
    double size = 0;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeThrough = false;
};

// The one way engine code reaches the user. The UI implements it with Qt dialogs, the CLI answers
// without asking, and tests use a scripted fake that records every prompt.
//
// A prompt that the implementation cannot or will not show answers as "cancelled".
class VOLIBRARY_EXPORT Prompter
{
public:
    virtual ~Prompter();

    virtual MessageResult Message(const MessageRequest& request) = 0;
    virtual std::optional<QString> Input(const InputRequest& request) = 0;
    virtual std::optional<QString> File(const FileRequest& request) = 0;
    // Shows the program error window; returns once the user closed it.
    virtual void AppError(const AppErrorReport& report) = 0;

    virtual std::optional<QString> Folder(const QString& title, const QString& startFolder);
    // Connection dialog for prompt modes 1 (always) and 2 (complete): returns a connection string.
    virtual std::optional<QString> ConnectionString(int promptMode, const QString& current);
    // The same dialog saying why it is shown: `reason` is what the driver answered to the last
    // attempt (for example that the database file does not exist). By default the reason is
    // dropped and ConnectionString asked.
    virtual std::optional<QString> ConnectionPrompt(int promptMode, const QString& current,
                                                    const QString& reason);
    virtual std::optional<std::uint32_t> Colour(const QString& title, std::uint32_t initialOleColour);
    virtual std::optional<FontChoice> Font(const QString& title, const FontChoice& initial);
    // A named dialog page (for example the totals page) filled from and returned as named values.
    virtual std::optional<QVariantMap> Form(const QString& formName, const QVariantMap& values);
};

// Convenience for the common "OK only" message.
VOLIBRARY_EXPORT void ShowMessage(Prompter& prompter, const QString& title, const QString& text,
                                  MessageIcon icon = MessageIcon::Exclamation);

} // namespace volibrary
