#include <volibrary/system/clsregistrydata.h>

#include <volibrary/text/formatvalue.h>
#include <volibrary/text/numerictext.h>
#include <volibrary/system/regularfile.h>
#include <volibrary/text/rounding.h>

#include "registryfile_p.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLockFile>
#include <volibrary/system/replacementfile.h>
#include <QStandardPaths>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <sys/stat.h>
#include <time.h>

namespace volibrary {

namespace {

using Internal::RegistryFile;

constexpr int kLockTimeoutMs = 10000;

struct RootName
{
    const char* name;
    std::uint32_t handle;
};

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
    if (!number && value.isValid() && !value.isNull())
        number = ParseNumericText(value.toString(), QLocale()); // numeric the user's way
    if (number && std::isfinite(*number)) {
        const double whole = RoundHalfEven(*number);
        if (whole >= std::numeric_limits<qint32>::min() && whole <= std::numeric_limits<qint32>::max()) {
            stored.type = RegistryFile::Type::DWord;
            stored.number = static_cast<qint32>(whole);
            return stored;
        }
    }
    stored.type = RegistryFile::Type::Text;
    if (number && value.typeId() != QMetaType::QString)
        stored.text = FormatValue(*number, QStringLiteral("General Number"), QLocale::c());
    else
        stored.text = value.isValid() ? value.toString() : QString();
    return stored;
}

// A missing file is an empty root; any other failure (unreadable, not a regular file, too large)
// is a failure, never an empty root: a program that took a file it could not read for an empty
// one would go on with defaults and save them over the real values.
//
// The file is opened directly, so a new version renamed into place by another program is seen
// either whole or not yet, and parsed once per version: each read of a value checks only that the
// file is still the one parsed (same inode, size and change times). A start-up reading hundreds of
// values thus parses the file once.
std::optional<std::shared_ptr<const RegistryFile>> ReadFile(const QString& path)
{
    struct Parsed
    {
        dev_t device = 0;
        ino_t inode = 0;
        off_t size = 0;
        timespec modified = {};
        timespec changed = {};
        bool settled = false; // parsed well after its last change (see below)
        std::shared_ptr<const RegistryFile> file;
    };
    static std::mutex mutex;
    static QHash<QString, Parsed> parsed;

    QFile file;
    switch (RegularFile::Open(file, path)) {
    case RegularFile::Status::Ok:
        break;
    case RegularFile::Status::NotFound:
        return std::make_shared<const RegistryFile>();
    default:
        return std::nullopt;
    }
    struct stat info = {};
    if (::fstat(file.handle(), &info) != 0)
        return std::nullopt;
    auto same = [&](const Parsed& p) {
        return p.device == info.st_dev && p.inode == info.st_ino && p.size == info.st_size
               && p.modified.tv_sec == info.st_mtim.tv_sec && p.modified.tv_nsec == info.st_mtim.tv_nsec
               && p.changed.tv_sec == info.st_ctim.tv_sec && p.changed.tv_nsec == info.st_ctim.tv_nsec;
    };
    {
        std::lock_guard lock(mutex);
        const auto it = parsed.constFind(path);
        if (it != parsed.constEnd() && it->settled && same(*it))
            return it->file;
    }
    const RegularFile::Result read = RegularFile::ReadAll(file, path, RegularFile::kRegistryLimit);
    if (read.status != RegularFile::Status::Ok)
        return std::nullopt;
    auto result = std::make_shared<const RegistryFile>(RegistryFile::Parse(read.contents));
    // File times move in clock ticks of a few milliseconds: a file changed in place within the
    // tick it was read in keeps its times. Like version-control tools, trust a parse again only
    // when the file's last change lies clearly before it.
    timespec now = {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    auto nanoseconds = [](const timespec& t) { return std::int64_t(t.tv_sec) * 1000000000 + t.tv_nsec; };
    const std::int64_t lastChange = std::max(nanoseconds(info.st_mtim), nanoseconds(info.st_ctim));
    const bool settled = nanoseconds(now) - lastChange > 100 * 1000000LL;
    std::lock_guard lock(mutex);
    parsed.insert(path, Parsed{info.st_dev, info.st_ino, info.st_size, info.st_mtim, info.st_ctim, settled, result});
    return result;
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
    const QString& folder = handle == 0x80000002u ? m_machineFolder : m_userFolder;
    return folder + u'/' + RootKeyStringName + QStringLiteral(".ini");
}

namespace {

// The file of a usable address, or empty (unknown root, a remote machine).
QString FileFor(const clsRegistryData& registry, const QString& machine, const QString& root,
                std::int32_t* error = nullptr)
{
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
        return lock.error() == QLockFile::LockFailedError ? clsRegistryData::kLockViolation
                                                          : clsRegistryData::kAccessDenied;
    }
    // Re-read under the lock: another program may have written since we last looked.
    const auto current = ReadFile(path);
    if (!current)
        return clsRegistryData::kAccessDenied;
    RegistryFile file = **current;
    const std::int32_t result = change(file);
    if (result != clsRegistryData::kSuccess)
        return result;
    ReplacementFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        return clsRegistryData::kAccessDenied;
    const QByteArray bytes = file.Serialise(rootName);
    if (out.write(bytes) != bytes.size() || !out.Commit())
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
    const auto file = ReadFile(path);
    if (!file)
        return {};
    const RegistryFile::Value* value =
        (*file)->FindValue(RegistryFile::NormaliseKeyPath(KeyPathWithoutRoot), SubKeyRef);
    if (!value)
        return {};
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
    Q_UNUSED(SubKeyRef);
    const QString path = FileFor(*this, MachineName, RootKeyStringName);
    if (path.isEmpty())
        return false;
    const auto file = ReadFile(path);
    return file && (*file)->KeyExists(RegistryFile::NormaliseKeyPath(KeyPathWithoutRoot));
}

bool clsRegistryData::RemoveRegKey(const QString& MachineName, const QString& RootKeyStringName,
                                   const QString& KeyPathWithoutRoot, const QString& SubKeyRef)
{
    const QString path = FileFor(*this, MachineName, RootKeyStringName);
    const QString subKey = RegistryFile::NormaliseKeyPath(SubKeyRef);
    if (path.isEmpty() || subKey.isEmpty() || !QFileInfo::exists(path))
        return false;
    const QString keyPath = RegistryFile::NormaliseKeyPath(KeyPathWithoutRoot);
    const QString target = keyPath.isEmpty() ? subKey : keyPath + u'\\' + subKey;
    const std::int32_t result = ChangeFile(path, RootKeyStringName, [&](RegistryFile& file) {
        if (!file.KeyExists(keyPath) || file.HasSubKeys(target) || !file.RemoveKey(target))
            return kFileNotFound;
        return kSuccess;
    });
    return result == kSuccess;
}

} // namespace volibrary
