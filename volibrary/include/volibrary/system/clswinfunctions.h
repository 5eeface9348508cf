#pragma once

#include <volibrary/volibrary_export.h>

#include <QString>

#include <cstdint>

class QDateTime;
class QIcon;
class QWidget;

namespace volibrary {

// The shell's special folders. Where Linux has a counterpart, GetSpecialFolder answers with it:
//
//   member               value  Linux folder
//   vbDesktopUser          0    XDG desktop folder (user-dirs.dirs, default ~/Desktop)
//   vbInternet             1    "" (virtual)
//   vbProgramsUser         2    $XDG_DATA_HOME/applications (the user's menu entries)
//   vbControlPanel         3    "" (virtual)
//   vbPrinters             4    "" (virtual)
//   vbMyDocuments          5    XDG documents folder (default ~/Documents)
//   vbFavoritesUser        6    "" (no equivalent)
//   vbStartupUser          7    $XDG_CONFIG_HOME/autostart
//   vbRecentDocuments      8    $XDG_DATA_HOME (holds recently-used.xbel)
//   vbSendTo               9    "" (no equivalent)
//   vbRecycleBin          10    $XDG_DATA_HOME/Trash (the freedesktop.org trash)
//   vbStartMenuUser       11    $XDG_DATA_HOME/applications
//   vbDesktop             16    XDG desktop folder
//   vbMyComputer          17    "" (virtual)
//   vbNetwork             18    "" (virtual)
//   vbNetHood             19    "" (no equivalent)
//   vbFonts               20    $XDG_DATA_HOME/fonts (the user's fonts)
//   vbTemplates           21    XDG templates folder (user-dirs.dirs, default ~/Templates)
//   vbStartMenuCommon     22    <first of $XDG_DATA_DIRS holding applications>/applications
//   vbProgramsCommon      23    same as vbStartMenuCommon
//   vbStartupCommon       24    <first of $XDG_CONFIG_DIRS>/autostart (default /etc/xdg/autostart)
//   vbDesktopCommon       25    "" (no all-users desktop)
//   vbApplicationData     26    $XDG_DATA_HOME (default ~/.local/share)
//   vbPrintHood           27    "" (no equivalent)
//   vbAltStartupUser      29    "" (no equivalent)
//   vbAltStartupCommon    30    "" (no equivalent)
//   vbFavoritesCommon     31    "" (no equivalent)
//   vbInternetTemp        32    $XDG_CACHE_HOME (default ~/.cache)
//   vbCookies             33    "" (no equivalent)
//   vbInternetHistory     34    "" (no equivalent)
//
// Paths never end in a separator. Folders are named, not created.
enum class enuSpecialFolder : int {
    vbDesktopUser = 0,
    vbInternet = 1,
    vbProgramsUser = 2,
    vbControlPanel = 3,
    vbPrinters = 4,
    vbMyDocuments = 5,
    vbFavoritesUser = 6,
    vbStartupUser = 7,
    vbRecentDocuments = 8,
    vbSendTo = 9,
    vbRecycleBin = 10,
    vbStartMenuUser = 11,
    vbDesktop = 16,
    vbMyComputer = 17,
    vbNetwork = 18,
    vbNetHood = 19,
    vbFonts = 20,
    vbTemplates = 21,
    vbStartMenuCommon = 22,
    vbProgramsCommon = 23,
    vbStartupCommon = 24,
    vbDesktopCommon = 25,
    vbApplicationData = 26,
    vbPrintHood = 27,
    vbAltStartupUser = 29,
    vbAltStartupCommon = 30,
    vbFavoritesCommon = 31,
    vbInternetTemp = 32,
    vbCookies = 33,
    vbInternetHistory = 34,
};

// The platform id GetOSVersionInfo reports for Linux (the classic ids 0-3 name Windows families).
inline constexpr std::int32_t OSPlatformLinux = 5;

// Questions about the machine, and pictures on menu items. Every member swallows its own
// failures and answers with an empty text, false or 0.
class VOLIBRARY_EXPORT clsWinFunctions
{
public:
    static QString GetSpecialFolder(enuSpecialFolder folderType);

    // The system's counterparts of the Windows and system folders: "/usr" (the installed
    // operating system) and "/usr/lib" (its shared libraries).
    static QString GetWinDirectory();
    static QString GetWinSysDirectory();

    static QString GetMachineName();
    static QString GetCurrentUserName();
    // The temporary folder ($TMPDIR, else /tmp) without a trailing separator.
    static QString GetTempFolder();

    // Kernel version from uname (major.minor.patch as major, minor and build), the platform id
    // OSPlatformLinux, and the distribution's name as the version text (at most 128 characters).
    static bool GetOSVersionInfo(std::int32_t* major = nullptr, std::int32_t* minor = nullptr,
                                 std::int32_t* build = nullptr, std::int32_t* platformId = nullptr,
                                 QString* version = nullptr);

    // Times as "dd-Mmm-yyyy hh:mm:ss" (English month abbreviations, 24-hour clock, local time).
    // Linux keeps a creation (birth) time only on some file systems; when there is none the
    // creation text is left as it was.
    static bool GetFileDateTime(const QString& filePathName, QString& fileCreateTime, QString& fileAccessTime,
                                QString& fileModifyTime);
    // Texts that are not dates keep the file's current time. Linux cannot set a creation time,
    // so a given creation time is accepted and left unapplied.
    static bool SetFileDateTime(const QString& filePathName, const QString& fileCreateTime = QString(),
                                const QString& fileAccessTime = QString(),
                                const QString& fileModifyTime = QString());

    // The form's menu bar, its menu at position menuID, and in it the item at subMenuID gets the
    // image (checked and unchecked); without retainMenuText the image replaces the item's text.
    // Built into the widgets tier (volibrary-widgets), as it needs a window.
    static bool SetMenuImage(QWidget* form, int menuID, int subMenuID, const QIcon& image,
                             bool retainMenuText = false);

    // The file-time text of a local time ("05-Mar-2004 14:07:09").
    static QString FormatFileTime(const QDateTime& time);
    // A date text as SetFileDateTime reads it (the library's date reader: ISO, "05-Mar-2004
    // 14:07:09" and the locale's date forms), as local time; an invalid QDateTime when the text
    // names no date.
    static QDateTime ParseFileTime(const QString& text);
};

} // namespace volibrary
