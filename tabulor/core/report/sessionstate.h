#pragma once

#include <QString>
#include <cstdint>
#include <functional>

namespace volibrary {
class clsRegistryData;
}

namespace tabulor {

class c_typGridSettings;
class c_typReportDefinition;

// What lives for the whole session on the engine side: the private work folder, the settings read
// at start, and the small file/folder helpers the rest of the program shares.
class SessionState
{
public:
    // Reads one value of the settings store: root ("HKEY_CURRENT_USER" / "HKEY_LOCAL_MACHINE"),
    // key path ("Software\Tabulor") and value name; an empty text when missing. Wired to the
    // settings store by the program, to a map in tests.
    using SettingReader = std::function<QString(const QString& root, const QString& keyPath,
                                                const QString& valueName)>;

    static QString SettingsKeyPath();
    // The program's reader: the settings store on this machine (empty machine name).
    static SettingReader RegistryReader(const volibrary::clsRegistryData& registry);

    // DDE time-out and value separator (machine settings) and the ten colour pairs (user
    // settings). A pair whose fore and back colours are equal (both missing included) takes its
    // default, so no kind of cell is ever drawn unreadable.
    static void ReadRegistrySettings(const SettingReader& read, c_typReportDefinition& report,
                                     c_typGridSettings& grid);
    // "H" + hexadecimal digits as written by the properties dialog; anything else reads 0.
    static std::uint32_t ColourFromSetting(const QString& text);

    // The work folder: $XDG_RUNTIME_DIR/tabulor, or tabulor-<uid> under the temporary folder when
    // there is no runtime folder. Created 0700; refused (empty path) when it is a symbolic link,
    // not a folder, or not owned by this user, so nothing is ever written through a folder
    // someone else planted.
    bool InitialiseWorkFolder(QString* whyNot = nullptr);
    QString g_strWorkFolder() const { return m_workFolder; }
    // Deletes this process's files of the work folder (the folder, sub-folders and the files of
    // other Tabulor processes sharing it stay). Errors are ignored, as at every step of shutting
    // down.
    void EmptyWorkFolder() const;
    // Name of a work file of this process ("Tabulor-<pid>" + extension): every process keeps its
    // own files, so two windows never read or delete each other's.
    static QString ProcessFileName(const QString& extension);
    static bool IsProcessFile(const QString& name);

    static QString WorkFolderCandidate();
    // Creates path as a 0700 folder when missing and checks it is a private folder of ours.
    static bool EnsurePrivateFolder(const QString& path, QString* whyNot = nullptr);

    // The program's folder of query files ($XDG_DATA_HOME/tabulor/Query); created on request.
    static QString QueryFolder();
    static bool EnsureQueryFolder();

    // True when the path names a file longer than 0 bytes; any error means false.
    static bool FileExists(const QString& path);
    // True when the path names an existing folder.
    static bool FolderExists(const QString& path);

    QString g_strMachineName;
    QString g_strNetUserName;
    bool g_blnAutomation = false;

private:
    QString m_workFolder;
};

} // namespace tabulor
