/*
 * Asks a Prompter for a file or folder path and turns any exception into an empty result. A file
 * request is filled with defaults, including a fallback filter, before it is handed over.
 */
#include <volibrary/system/filepickers.h>

namespace volibrary {

QString FilePickers::DefaultFileFilter()
{
    // Filters are given as alternating description and pattern fields separated by '|', with
    // patterns separated by ';'.
    return QStringLiteral("Office Files|*.doc;*.mdb;*.olf;*.pdf;*.ppt;*.xls"
                          "|Picture Files|*.bmp;*.gif;*.tif;*.tiff;*.jpg;*.jpeg;*.jif"
                          "|All Files|*.*");
}

QString FilePickers::GetFilePath(Prompter& prompter, const QString& windowTitle, const QString& startFolder,
                                 const QString& fileFilter)
{
    try {
        FileRequest request;
        request.mode = FileRequest::Mode::Open;
        request.title = windowTitle;
        request.folder = startFolder;
        request.filter = fileFilter.isEmpty() ? DefaultFileFilter() : fileFilter;
        // The request always opens with filter index 1, whichever filter is used.
        request.filterIndex = 1;
        request.mustExist = false;
        request.overwritePrompt = false;
        const std::optional<QString> chosen = prompter.File(request);
        // A cancelled dialog gives an empty string. A chosen file path is trimmed, while a folder
        // path below is returned as given.
        return chosen ? chosen->trimmed() : QString();
    } catch (...) {
        return QString();
    }
}

QString FilePickers::GetFolderPath(Prompter& prompter, const QString& windowTitle, const QString& startFolder)
{
    try {
        const std::optional<QString> chosen = prompter.Folder(windowTitle, startFolder);
        return chosen ? *chosen : QString();
    } catch (...) {
        return QString();
    }
}

} // namespace volibrary
