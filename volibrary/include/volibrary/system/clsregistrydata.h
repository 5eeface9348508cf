#pragma once

#include <volibrary/volibrary_export.h>

#include <QString>
#include <QVariant>

#include <cstdint>

namespace volibrary {

// Settings storage addressed the registry way: machine name, root key name, key path below the
// root and value name. Each root key is one text file (layout in registryfile_p.h):
//
//   HKEY_CURRENT_USER   $XDG_CONFIG_HOME/vornic/registry/HKEY_CURRENT_USER.ini
//   HKEY_LOCAL_MACHINE  /etc/xdg/vornic/registry/HKEY_LOCAL_MACHINE.ini, or the folder named by
//                       the environment variable VORNIC_REGISTRY_MACHINE_DIR when it is set
//   the other roots     (HKEY_CLASSES_ROOT, HKEY_USERS, HKEY_CURRENT_CONFIG,
//                       HKEY_PERFORMANCE_DATA, HKEY_DYN_DATA) "<name>.ini" in the user's folder
//
// Root names compare exactly; any other name fails every member, as does a non-empty machine name
// (there is no remote registry here). Key paths accept "\" and "/".
//
// Values keep their type: numbers and numeric texts ("12", "1.5", "00123") are rounded to a whole
// number, halves to even, and stored as REG_DWORD; everything else is stored as REG_SZ text.
// Reading gives text either way ("255", "-1", "2"). A number outside the signed 32-bit range is
// kept as REG_SZ text rather than failing or wrapping. A value over 1024 bytes (UTF-8) reads as empty.
//
// Reading needs only read access (so every user can read the machine settings); writing the machine
// settings needs write access to their folder: without it SetKeyValue returns 5 (access denied) and
// nothing is written anywhere else, so every program keeps reading the same machine values.
//
// Writes are safe against other programs writing at the same time: each write takes a lock file
// beside the settings file (QLockFile), re-reads the file under the lock, changes the one value and
// writes a temporary file that is renamed over the old one. Readers never see a half-written file.
class VOLIBRARY_EXPORT clsRegistryData
{
public:
    // Result codes of SetKeyValue (the classic system error numbers).
    static constexpr std::int32_t kSuccess = 0;
    static constexpr std::int32_t kFileNotFound = 2;
    static constexpr std::int32_t kAccessDenied = 5;
    static constexpr std::int32_t kInvalidHandle = 6;
    static constexpr std::int32_t kWriteFault = 29;
    static constexpr std::int32_t kLockViolation = 33;
    static constexpr std::int32_t kBadNetPath = 53;
    static constexpr std::int32_t kInvalidParameter = 87;

    // The longest value that can be read, in bytes.
    static constexpr int kMaxValueBytes = 1024;

    clsRegistryData();
    // Explicit folders for the user's and the machine's files (tests, portable setups).
    clsRegistryData(const QString& userFolder, const QString& machineFolder);

    // The value as text, or an invalid (empty) variant when the key or value is missing, the
    // value is too long, or the root or machine name is not usable.
    QVariant GetKeyValue(const QString& MachineName, const QString& RootKeyStringName,
                         const QString& KeyPathWithoutRoot, const QString& SubKeyRef) const;

    // Creates the key when needed; 0 on success, else one of the codes above.
    std::int32_t SetKeyValue(const QString& MachineName, const QString& RootKeyStringName,
                             const QString& KeyPathWithoutRoot, const QString& SubKeyRef,
                             const QVariant& KeyValue);

    // Whether the key exists (SubKeyRef is not examined).
    bool IsValidRegKey(const QString& MachineName, const QString& RootKeyStringName,
                       const QString& KeyPathWithoutRoot, const QString& SubKeyRef) const;

    // Deletes the sub-key SubKeyRef of KeyPathWithoutRoot with its values; refused (false) when the
    // sub-key is missing or has sub-keys of its own.
    bool RemoveRegKey(const QString& MachineName, const QString& RootKeyStringName,
                      const QString& KeyPathWithoutRoot, const QString& SubKeyRef);

    // The classic handle of a root name (0x80000001 for "HKEY_CURRENT_USER"), 0 when unknown.
    static std::uint32_t RootKeyHandle(const QString& RootKeyStringName);

    // The file holding a root key, empty for an unknown root.
    QString RootFilePath(const QString& RootKeyStringName) const;

private:
    QString m_userFolder;
    QString m_machineFolder;
};

} // namespace volibrary
