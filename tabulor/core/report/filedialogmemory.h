#pragma once

#include <QString>
#include <algorithm>

namespace tabulor {

// What the open/save dialog of query files remembers between uses: its folder and file name.
struct FileDialogMemory
{
    QString folder;
    QString fileName;
};

// Splits a path at its last "/" or "\" into folder and name.
inline FileDialogMemory SplitDialogPath(const QString& path)
{
    const qsizetype cut =
        std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    if (cut < 0)
        return {QString(), path};
    return {path.left(cut), path.mid(cut + 1)};
}

} // namespace tabulor
