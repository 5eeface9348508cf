#pragma once

#include <vobrowse/vobrowse_export.h>

#include <QString>

namespace vobrowse {

// Facts about the loaded voBrowse, the same members voLibrary's clsDLLInfo gives about itself:
// its version as a number, its folder and file name, and a text that differs from call to call.
class VOBROWSE_EXPORT clsDLLInfo
{
public:
    // major + "." + minor and revision written one after the other (1.0.2 gives 1.02).
    float DLLVersion() const;
    // The folder the library was loaded from.
    QString DLLPath() const;
    // The library's file name as loaded (for example "libvobrowse.so.1").
    QString DLLName() const;
    // The current date and time, locked with StringLock.
    QString DLLHashCode() const;
};

} // namespace vobrowse
