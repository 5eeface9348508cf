#pragma once

#include <volibrary/system/prompter.h>
#include <volibrary/volibrary_export.h>

#include <QString>

namespace volibrary {

// The open-file and folder pickers, asked through a Prompter (WidgetPrompter shows Qt's file
// dialogs, owned by its parent window). Both answer an empty text when cancelled.
class VOLIBRARY_EXPORT FilePickers
{
public:
    // A filter "description|pattern|description|pattern"; without one the picker offers
    // DefaultFileFilter() with its first entry chosen. The file need not exist yet.
    static QString GetFilePath(Prompter& prompter, const QString& windowTitle = QStringLiteral("Locate file..."),
                               const QString& startFolder = QString(), const QString& fileFilter = QString());
    // The start folder defaults to the root of the file system.
    static QString GetFolderPath(Prompter& prompter, const QString& windowTitle = QStringLiteral("Find folder..."),
                                 const QString& startFolder = QStringLiteral("/"));

    static QString DefaultFileFilter();
};

} // namespace volibrary
