#pragma once

#include <volibrary/system/prompter.h>
#include <volibrary/volibrary_export.h>

#include <QString>

#include <QStringList>

#include <cstdint>
#include <optional>

namespace volibrary {

// What a resource name was recognised as, and what will be handed to the desktop.
struct VOLIBRARY_EXPORT ResourceTarget
{
    enum class Kind { None, Folder, File, Mail, Address };
    Kind kind = Kind::None;
    QString directory; // folders and files
    QString file;      // files (the name within the directory), mail and web addresses
    QChar separator = QLatin1Char('/');

    // The text given to the desktop's opener: "directory/file", the folder, or the address.
    QString Target() const;
};

// Opens what a text names with the program the desktop associates with it: files with their
// application, folders in the file manager, web addresses in the browser and mail addresses in
// a new message of the mail program. The desktop's opener (xdg-open) is started directly with
// the target as its one argument, never through a shell.
class VOLIBRARY_EXPORT clsResourceOpen
{
public:
    // Failures are reported through the prompter's error window (the library's own error window
    // when none is given).
    explicit clsResourceOpen(Prompter* prompter = nullptr);

    // Recognises:
    //  - paths: "X:..." or "\\server\share...", and on Linux "/..." and "~/..."; a path without
    //    a "." after its second character is a folder;
    //  - mail addresses: an "@" before the last "."; "mailto:" is put in front;
    //  - web addresses: "www." or a known scheme ("http:", "https:", "ftp:", "file:", ...).
    // Names shorter than 5 characters are not recognised.
    static ResourceTarget Classify(const QString& resourceName);

    // Returns the started process's id when setHostProgramFocus asks for the program to be
    // brought to the front and it started, else 0 (also for unrecognised names).
    std::int64_t OpenResourceHwnd(std::int64_t parentHwnd, const QString& resourceName,
                                  bool setHostProgramFocus = false);

    // What a resource text names, by the classic tests on the lower-cased text, in this order:
    // 3 a file path (two backslashes in front or ":\" as characters 2 and 3; here also "/..." and
    // "~/..."), 2 a mail address (an "@" and a "." anywhere), 1 a web address (a known scheme or
    // "www." in front), 0 anything else and the empty text.
    static int ResourceKind(const QString& text);

    // Splits a command line into the program and its arguments the way a POSIX shell splits
    // words, without any of its expansions: blanks separate words; '...' keeps everything
    // literally; "..." keeps everything but lets \" and \\ stand for " and \; outside quotes
    // a backslash is an ordinary character (so "C:\dir\x" stays one word). Nothing else is
    // special: $, `, ;, |, &, <, >, * and ~ are plain text. Empty when a quote is left open.
    static std::optional<QStringList> SplitCommandLine(const QString& commandLine);

    // Starts a program directly (never through a shell) with the given arguments, detached from
    // this process; a program without a "/" is looked up in PATH. False when it cannot start.
    static bool StartProgram(const QString& program, const QStringList& arguments,
                             const QString& workingDirectory = QString(), std::int64_t* processId = nullptr);

    // The error number for an opener failure code: the object-error base + 1000 + code.
    static std::int32_t ErrorNumber(int code);
    // The description of a failure code of the table; empty for codes not in it.
    static QString ErrorDescription(int code);

private:
    Prompter* m_prompter = nullptr;
};

} // namespace volibrary
