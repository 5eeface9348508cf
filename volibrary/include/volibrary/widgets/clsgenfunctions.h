#pragma once

#include <volibrary/system/errorreporter.h>
#include <volibrary/text/keypressvalidator.h>
#include <volibrary/desktop/messagewrappers.h>
#include <volibrary/widgets/printdialogs.h>
#include <volibrary/text/stringutilities.h>
#include <volibrary/text/textscrambler.h>
#include <volibrary/volibrary_export.h>

namespace volibrary {

// The library's general-purpose automation object: one object that programs create once and keep
// for the session, exposing error reporting, the pop-up messages and the string helpers under
// their familiar member names. Each member forwards to the unit that does the work, so code that
// does not hold a clsGenFunctions may call those units directly.
class VOLIBRARY_EXPORT clsGenFunctions
{
public:
    // Error reporting.
    void DisplayAppError(std::int32_t& p_lngErrorNo, QString& p_strErrorMsg,
                         QString& p_strApplicationName, QString& p_strProcedureName) const
    {
        ErrorReporter::DisplayAppError(p_lngErrorNo, p_strErrorMsg, p_strApplicationName,
                                       p_strProcedureName);
    }
    QString FormatErrorMessage(const QString& p_strErrorMessage, std::int16_t p_intMaxCharsPerSentence,
                               const QString& p_strSentencePrefix = QString(),
                               bool p_blnNoPrefixOnFirstSentence = false) const
    {
        return ErrorReporter::FormatErrorMessage(p_strErrorMessage, p_intMaxCharsPerSentence,
                                                 p_strSentencePrefix, p_blnNoPrefixOnFirstSentence);
    }

    // Pop-up messages (shown by voMessage; silently nothing when it cannot be reached).
    void MessageBookMagnify(const QString& text, std::int16_t seconds = 0) const { MessageWrappers::MessageBookMagnify(text, seconds); }
    void MessageGlobeMagify(const QString& text, std::int16_t seconds = 0) const { MessageWrappers::MessageGlobeMagify(text, seconds); }
    void MessageCabinetMagnify(const QString& text, std::int16_t seconds = 0) const { MessageWrappers::MessageCabinetMagnify(text, seconds); }
    void MessageDatabaseMagnify(const QString& text, std::int16_t seconds = 0) const { MessageWrappers::MessageDatabaseMagnify(text, seconds); }
    void MessageInformation(const QString& text, std::int16_t seconds = 0) const { MessageWrappers::MessageInformation(text, seconds); }
    void MessageExclamation(const QString& text, std::int16_t seconds = 0) const { MessageWrappers::MessageExclamation(text, seconds); }
    void MessageHourGlass(const QString& text, std::int16_t seconds = 0) const { MessageWrappers::MessageHourGlass(text, seconds); }
    void MessageHide() const { MessageWrappers::MessageHide(); }

    // Printing: the printer choice, a preview, then the job (PrintDialogs; the printer alone is
    // PrintDialogs::SetPrinter, the headless jobs PrintService).
    PrintOutcome PrintMSHGrid(QWidget* owner, const PrintGridSource& grid, GridPrintRequest& request,
                              Prompter* prompter = nullptr) const
    {
        return PrintDialogs::PrintMSHGrid(owner, grid, request, prompter);
    }
    PrintOutcome PrintListView(QWidget* owner, const QTreeWidget& list, const QString& title,
                               const QString& userName) const
    {
        return PrintDialogs::PrintListView(owner, list, title, userName);
    }
    PrintOutcome PrintTextBox(QWidget* owner, const QString& text, double fontSize, const QString& title,
                              const QString& userName) const
    {
        return PrintDialogs::PrintTextBox(owner, text, fontSize, title, userName);
    }

    // String helpers.
    QString ClipString(const QString& s) const { return volibrary::ClipString(s); }
    QString GetSubString(const QString& s, const QString& after, const QString& before) const
    {
        return volibrary::GetSubString(s, after, before);
    }
    QString StringSubstitute(const QString& s, const QString& find, const QString& replace) const
    {
        return volibrary::StringSubstitute(s, find, replace);
    }
    QString StringLock(const QString& s, std::int16_t minLength = 0) const { return volibrary::StringLock(s, minLength); }
    QString StringUnlock(const QString& s) const { return volibrary::StringUnlock(s); }
    QString SecureString(const QString& s, int option, std::int16_t minLength = 0) const
    {
        return volibrary::SecureString(s, option, minLength);
    }
    std::int16_t ValidateKeyPress(std::int16_t key, const QString& entireText, int keyPressType,
                                  const QString& format = QString()) const
    {
        return volibrary::ValidateKeyPress(key, entireText, keyPressType, format);
    }
};

} // namespace volibrary
