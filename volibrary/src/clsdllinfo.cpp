/*
 * Reports the version, folder and file name of the shared library holding this code, found by
 * asking the dynamic loader which loaded file contains one of its functions, and gives a
 * StringLock text made from the current time.
 */
#include <volibrary/clsdllinfo.h>

#include <volibrary/textscrambler.h>

#include <QDateTime>
#include <QFileInfo>

#include <dlfcn.h>

namespace volibrary {

namespace {

QString LoadedFile()
{
    Dl_info info{};
    if (dladdr(reinterpret_cast<const void*>(&LoadedFile), &info) == 0 || !info.dli_fname)
        return QString();
    return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absoluteFilePath();
}

} // namespace

float clsDLLInfo::VersionNumber(const QString& versionText)
{
    const QStringList parts = versionText.split(QLatin1Char('.'));
    if (parts.isEmpty())
        return 0;
    bool ok = false;
    // The first part is the whole number and the second and third are joined as the fraction:
    // "2.3.15" gives 2.315, "5" gives 5.0, and text that does not parse gives 0.
    const QString number = parts.value(0) + QLatin1Char('.') + parts.value(1, QStringLiteral("0")) + parts.value(2);
    const float value = number.toFloat(&ok);
    return ok ? value : 0;
}

float clsDLLInfo::DLLVersion() const
{
    return VersionNumber(QStringLiteral(VOLIBRARY_VERSION_TEXT));
}

QString clsDLLInfo::DLLPath() const
{
    const QString file = LoadedFile();
    return file.isEmpty() ? QString() : QFileInfo(file).absolutePath();
}

QString clsDLLInfo::DLLName() const
{
    const QString file = LoadedFile();
    return file.isEmpty() ? QString() : QFileInfo(file).fileName().toLower();
}

QString clsDLLInfo::DLLHashCode() const
{
    return StringLock(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz")), 0);
}

} // namespace volibrary
