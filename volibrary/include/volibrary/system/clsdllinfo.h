#pragma once

#include <volibrary/volibrary_export.h>

#include <QString>

namespace volibrary {

// Facts about a loaded library (voLibrary itself by default): its version as a number, its folder
// and file name, and a text that differs from call to call.
class VOLIBRARY_EXPORT clsDLLInfo
{
public:
    // voLibrary.
    clsDLLInfo();
    // The library that holds `addressInLibrary` (any function of it), whose version is
    // `versionText` ("major.minor.revision"). Other libraries of the suite (voBrowse) describe
    // themselves this way.
    clsDLLInfo(const void* addressInLibrary, const QString& versionText);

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

private:
    QString LoadedFile() const;

    const void* m_address = nullptr;
    QString m_versionText;
};

} // namespace volibrary
