/*
 * Keeps registry-style keys and values in one text file per root key, read and written through
 * RegistryFile; HKEY_LOCAL_MACHINE lives in the machine folder and every other known root in the
 * user folder. Reads parse the whole file on each call without locking. Each write goes through
 * ChangeFile, which takes a lock file, re-reads the file, applies one change and replaces the file
 * atomically. Values are stored as a signed 32-bit whole number or as text, and any address naming
 * another machine is refused.
 */
#include <volibrary/clsregistrydata.h>

#include <volibrary/formatvalue.h>
#include <volibrary/numerictext.h>
#include <volibrary/rounding.h>

#include "registryfile_p.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSaveFile>
#include <QStandardPaths>

#include <cmath>
#include <functional>
#include <limits>

namespace volibrary {

namespace {

using Internal::RegistryFile;

// How long a writer waits for another holder of the lock file before giving up with
// kLockViolation.
constexpr int kLockTimeoutMs = 10000;

struct RootName
{
    const char* name;
    std::uint32_t handle;
};

// RootKeyHandle matches these names exactly, case included, and keeps 0 for an unknown name, so no
// entry may use it.
constexpr RootName kRoots[] = {
    {"HKEY_CLASSES_ROOT", 0x80000000u},    {"HKEY_CURRENT_USER", 0x80000001u},
    {"HKEY_LOCAL_MACHINE", 0x80000002u},   {"HKEY_USERS", 0x80000003u},
    {"HKEY_PERFORMANCE_DATA", 0x80000004u}, {"HKEY_CURRENT_CONFIG", 0x80000005u},
    {"HKEY_DYN_DATA", 0x80000006u},
};

QString DefaultUserFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
           + QStringLiteral("/vornic/registry");
}

QString DefaultMachineFolder()
{
    const QString overridden = qEnvironmentVariable("VORNIC_REGISTRY_MACHINE_DIR");
    return overridden.isEmpty() ? QStringLiteral("/etc/xdg/vornic/registry") : overridden;
}

// The stored form of a value: a whole number in the signed 32-bit range, or a text.
RegistryFile::Value StoredValue(const QString& name, const QVariant& value)
{
    RegistryFile::Value stored;
    stored.name = name;
    std::optional<double> number = NumberOfVariant(value);
    // Only a variant that is not itself numeric is parsed as text, and never an invalid or null
    // one.
    if (!number && value.isValid() && !value.isNull())
        number = ParseNumericText(value.toString(), QLocale()); // numeric the user's way
    if (number && std::isfinite(*number)) {
        // A number that rounds into the qint32 range is kept as a DWord; 3000000000 is out of
        // range and falls through to text.
        const double whole = RoundHalfEven(*number);
        if (whole >= std::numeric_limits<qint32>::min() && whole <= std::numeric_limits<qint32>::max()) {
            stored.type = RegistryFile::Type::DWord;
            stored.number = static_cast<qint32>(whole);
            return stored;
        }
    }
    stored.type = RegistryFile::Type::Text;
    // An out-of-range or non-finite number that came as a string keeps its own spelling; one of
    // any other type is written in the C locale's General Number form, so the file does not depend
    // on the user's locale.
    if (number && value.typeId() != QMetaType::QString)
        stored.text = FormatValue(*number, QStringLiteral("General Number"), QLocale::c());
    else
        stored.text = value.isValid() ? value.toString() : QString();
    return stored;
}

// A missing file is an empty root; an unreadable one is a failure.
std::optional<RegistryFile> ReadFile(const QString& path)
{
    QFile file(path);
    // A missing file reads as empty, so lookups find nothing and the first write creates it.
    if (!file.exists())
        return RegistryFile{};
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return RegistryFile::Parse(file.readAll());
}

} // namespace

clsRegistryData::clsRegistryData() : clsRegistryData(DefaultUserFolder(), DefaultMachineFolder()) {}

clsRegistryData::clsRegistryData(const QString& userFolder, const QString& machineFolder)
    : m_userFolder(userFolder), m_machineFolder(machineFolder)
{
}

std::uint32_t clsRegistryData::RootKeyHandle(const QString& RootKeyStringName)
{
    for (const RootName& root : kRoots)
        if (RootKeyStringName == QLatin1String(root.name))
            return root.handle;
    return 0;
}

QString clsRegistryData::RootFilePath(const QString& RootKeyStringName) const
{
    const std::uint32_t handle = RootKeyHandle(RootKeyStringName);
    if (handle == 0)
        return {};
    // Only the HKEY_LOCAL_MACHINE handle from kRoots picks the machine folder; HKEY_CURRENT_USER,
    // for instance, becomes <user folder>/HKEY_CURRENT_USER.ini.
    const QString& folder = handle == 0x80000002u ? m_machineFolder : m_userFolder;
    return folder + u'/' + RootKeyStringName + QStringLiteral(".ini");
}

namespace {

// The file of a usable address, or empty (unknown root, a remote machine).
QString FileFor(const clsRegistryData& registry, const QString& machine, const QString& root,
                std::int32_t* error = nullptr)
{
    // Any non-empty machine name is refused with kBadNetPath; an unknown root gives
    // kInvalidHandle.
    if (!machine.isEmpty()) {
        if (error)
            *error = clsRegistryData::kBadNetPath;
        return {};
    }
    const QString path = registry.RootFilePath(root);
    if (path.isEmpty() && error)
        *error = clsRegistryData::kInvalidHandle;
    return path;
}

// Runs `change` on the file's current contents under the lock and writes the result atomically.
// `change` returns a result code; the file is written only when it returns kSuccess.
std::int32_t ChangeFile(const QString& path, const QString& rootName,
                        const std::function<std::int32_t(RegistryFile&)>& change)
{
    const QFileInfo info(path);
    if (!QDir().mkpath(info.absolutePath()))
        return clsRegistryData::kAccessDenied;
    QLockFile lock(path + QStringLiteral(".lock"));
    if (!lock.tryLock(kLockTimeoutMs)) {
        // LockFailedError means another process kept the lock past the time-out; any other lock
        // error, such as a folder that cannot be written, counts as access denied.
        return lock.error() == QLockFile::LockFailedError ? clsRegistryData::kLockViolation
                                                          : clsRegistryData::kAccessDenied;
    }
    // Re-read under the lock: another program may have written since we last looked.
    std::optional<RegistryFile> file = ReadFile(path);
    // An existing file that cannot be read is left alone rather than replaced by a file holding
    // only this change.
    if (!file)
        return clsRegistryData::kAccessDenied;
    const std::int32_t result = change(*file);
    if (result != clsRegistryData::kSuccess)
        return result;
    // QSaveFile writes beside the target and replaces it on commit, so readers that take no lock
    // see either the old or the new file, never half of one.
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        return clsRegistryData::kAccessDenied;
    const QByteArray bytes = file->Serialise(rootName);
    if (out.write(bytes) != bytes.size() || !out.commit())
        return clsRegistryData::kWriteFault;
    return clsRegistryData::kSuccess;
}

} // namespace

QVariant clsRegistryData::GetKeyValue(const QString& MachineName, const QString& RootKeyStringName,
                                      const QString& KeyPathWithoutRoot, const QString& SubKeyRef) const
{
    const QString path = FileFor(*this, MachineName, RootKeyStringName);
    if (path.isEmpty())
        return {};
    const std::optional<RegistryFile> file = ReadFile(path);
    if (!file)
        return {};
    const RegistryFile::Value* value =
        file->FindValue(RegistryFile::NormaliseKeyPath(KeyPathWithoutRoot), SubKeyRef);
    if (!value)
        return {};
    // A DWord is returned as decimal text, -5 as "-5"; text longer than kMaxValueBytes in UTF-8
    // gives an invalid QVariant, the same answer as a missing value.
    if (value->type == RegistryFile::Type::DWord)
        return QString::number(value->number);
    if (value->text.toUtf8().size() > kMaxValueBytes)
        return {};
    return value->text;
}

std::int32_t clsRegistryData::SetKeyValue(const QString& MachineName, const QString& RootKeyStringName,
                                          const QString& KeyPathWithoutRoot, const QString& SubKeyRef,
                                          const QVariant& KeyValue)
{
    std::int32_t error = kSuccess;
    const QString path = FileFor(*this, MachineName, RootKeyStringName, &error);
    if (path.isEmpty())
        return error;
    // Tab and every other character below 32 in the key path is refused with kInvalidParameter
    // before any file is touched.
    const QString keyPath = RegistryFile::NormaliseKeyPath(KeyPathWithoutRoot);
    // A line break in a key name would split its section line in the file.
    for (const QChar c : keyPath)
        if (c.unicode() < 32)
            return kInvalidParameter;
    RegistryFile::Value stored = StoredValue(SubKeyRef, KeyValue);
    return ChangeFile(path, RootKeyStringName, [&](RegistryFile& file) {
        file.SetValue(keyPath, stored);
        return kSuccess;
    });
}

bool clsRegistryData::IsValidRegKey(const QString& MachineName, const QString& RootKeyStringName,
                                    const QString& KeyPathWithoutRoot, const QString& SubKeyRef) const
{
    // Only the key is checked; whether it holds the named value is not.
    Q_UNUSED(SubKeyRef);
    const QString path = FileFor(*this, MachineName, RootKeyStringName);
    if (path.isEmpty())
        return false;
    const std::optional<RegistryFile> file = ReadFile(path);
    return file && file->KeyExists(RegistryFile::NormaliseKeyPath(KeyPathWithoutRoot));
}

bool clsRegistryData::RemoveRegKey(const QString& MachineName, const QString& RootKeyStringName,
                                   const QString& KeyPathWithoutRoot, const QString& SubKeyRef)
{
    const QString path = FileFor(*this, MachineName, RootKeyStringName);
    const QString subKey = RegistryFile::NormaliseKeyPath(SubKeyRef);
    // Checking for the file first means a removal from a missing root never reaches ChangeFile,
    // which would create the folder.
    if (path.isEmpty() || subKey.isEmpty() || !QFileInfo::exists(path))
        return false;
    const QString keyPath = RegistryFile::NormaliseKeyPath(KeyPathWithoutRoot);
    // SubKeyRef names a child of KeyPathWithoutRoot: Software\App with Old targets
    // Software\App\Old, and an empty key path targets the child at the top.
    const QString target = keyPath.isEmpty() ? subKey : keyPath + u'\\' + subKey;
    const std::int32_t result = ChangeFile(path, RootKeyStringName, [&](RegistryFile& file) {
        // A missing parent, a target with sub keys of its own or a failed removal all give
        // kFileNotFound, which the caller sees as false, and leave the file unwritten.
        if (!file.KeyExists(keyPath) || file.HasSubKeys(target) || !file.RemoveKey(target))
            return kFileNotFound;
        return kSuccess;
    });
    return result == kSuccess;
}

} // namespace volibrary
