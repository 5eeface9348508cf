/*
 * Reports where the loaded library file lives and its version as a number. The address given at
 * construction, by default that of a function in this library, is resolved through dladdr to the
 * file it was loaded from.
 */
#include <volibrary/system/clsdllinfo.h>

#include <volibrary/text/textscrambler.h>

#include <QDateTime>
#include <QFileInfo>

#include <dlfcn.h>

namespace volibrary {

namespace {

// Any function of this library: where it was loaded from names the library's file.
void Anchor() {}

} // namespace

clsDLLInfo::clsDLLInfo()
    : m_address(reinterpret_cast<const void*>(&Anchor))
    , m_versionText(QStringLiteral(VOLIBRARY_VERSION_TEXT))
{
}

clsDLLInfo::clsDLLInfo(const void* addressInLibrary, const QString& versionText)
    : m_address(addressInLibrary)
    , m_versionText(versionText)
{
}

QString clsDLLInfo::LoadedFile() const
{
    Dl_info info{};
    if (!m_address || dladdr(m_address, &info) == 0 || !info.dli_fname)
        return QString();
    // A relative loader path is made absolute against the current working directory.
    return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absoluteFilePath();
}

float clsDLLInfo::VersionNumber(const QString& versionText)
{
    const QStringList parts = versionText.split(QLatin1Char('.'));
    if (parts.isEmpty())
        return 0;
    bool ok = false;
    // Only the first dot stays a decimal point, and later parts are appended as digits. "2.3.14"
    // gives 2.314, and "5" gives 5.0. Any non-numeric part makes the result 0.
    const QString number = parts.value(0) + QLatin1Char('.') + parts.value(1, QStringLiteral("0")) + parts.value(2);
    const float value = number.toFloat(&ok);
    return ok ? value : 0;
}

float clsDLLInfo::DLLVersion() const
{
    return VersionNumber(m_versionText);
}

QString clsDLLInfo::DLLPath() const
{
    const QString file = LoadedFile();
    return file.isEmpty() ? QString() : QFileInfo(file).absolutePath();
}

QString clsDLLInfo::DLLName() const
{
    const QString file = LoadedFile();
    // The file name is lower-cased.
    return file.isEmpty() ? QString() : QFileInfo(file).fileName().toLower();
}

QString clsDLLInfo::DLLHashCode() const
{
    // Built from the current time to the millisecond, so the result differs between calls made in
    // different milliseconds.
    return StringLock(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz")), 0);
}

} // namespace volibrary
