#pragma once

#include <QString>

namespace volibrary {

// The library's own title in its error reports: name and version in brackets.
inline QString LibraryTitle()
{
    return QStringLiteral("voLibrary (" VOLIBRARY_VERSION_TEXT ")");
}

} // namespace volibrary
