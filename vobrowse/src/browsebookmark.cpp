/*
 * Reads, writes and clears the user's single look-up bookmark as three registry values below the
 * bookmark key, and names the snapshot file that goes with it.
 */
#include "browsebookmark.h"

#include <volibrary/system/clsregistrydata.h>

#include <QDir>

namespace vobrowse::internal {

namespace {

const QString kRoot = QStringLiteral("HKEY_CURRENT_USER");

// A value that is missing or not a whole number after trimming reads as 0: " 12 " gives 12 and
// "abc" gives 0.
std::int64_t NumberOf(const QVariant& value)
{
    bool ok = false;
    const qlonglong number = value.toString().trimmed().toLongLong(&ok);
    return ok ? number : 0;
}

} // namespace

void BrowseBookmark::Read(const volibrary::clsRegistryData& registry)
{
    // When this check fails only the title is cleared; page and row keep whatever values they held
    // before.
    if (!registry.IsValidRegKey({}, kRoot, RegistryKey(), QStringLiteral("BrowseTitle"))) {
        title.clear();
        return;
    }
    title = registry.GetKeyValue({}, kRoot, RegistryKey(), QStringLiteral("BookMarkTitle")).toString().trimmed();
    page = NumberOf(registry.GetKeyValue({}, kRoot, RegistryKey(), QStringLiteral("BookMarkPage")));
    row = NumberOf(registry.GetKeyValue({}, kRoot, RegistryKey(), QStringLiteral("BookMarkRow")));
}

void BrowseBookmark::Write(volibrary::clsRegistryData& registry) const
{
    registry.SetKeyValue({}, kRoot, RegistryKey(), QStringLiteral("BookMarkTitle"), title);
    registry.SetKeyValue({}, kRoot, RegistryKey(), QStringLiteral("BookMarkPage"), qlonglong(page));
    registry.SetKeyValue({}, kRoot, RegistryKey(), QStringLiteral("BookMarkRow"), qlonglong(row));
}

void BrowseBookmark::Clear(volibrary::clsRegistryData& registry)
{
    title.clear();
    page = 0;
    row = 0;
    // The values are written as empty texts rather than removed, and Read turns an empty page or
    // row back into 0.
    for (const char* name : {"BookMarkTitle", "BookMarkPage", "BookMarkRow"})
        registry.SetKeyValue({}, kRoot, RegistryKey(), QString::fromLatin1(name), QString());
}

QString BrowseBookmark::SnapshotFile(const QString& appDataFolder)
{
    // The snapshot always sits in the "voBrowse" subfolder of the given folder.
    return QDir(appDataFolder).filePath(QStringLiteral("voBrowse/BookMark.ado"));
}

} // namespace vobrowse::internal
