#pragma once

#include <volibrary/volibrary_export.h>

#include <QString>

namespace volibrary {

// Facts about the loaded voLibrary: its version as a number, its folder and file name, and a
// text that differs from call to call.
class VOLIBRARY_EXPORT clsDLLInfo
{
public:
    // major + "." + minor and revision written one after the other (1.0.2 gives 1.02).
    float DLLVersion() const;
    // The folder the library was loaded from.
    QString DLLPath() const;
    // The library's file name as loaded (for example "libvolibrary.so.1").
    QString DLLName() const;
    // The current date and time, locked with StringLock.
    QString DLLHashCode() const;

    // The version number of a "major.minor.revision" text.
    static float VersionNumber(const QString& versionText);
};

} // namespace volibrary
