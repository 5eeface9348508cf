#pragma once

#include <vobrowse/vobrowse_export.h>

#include <QString>

#include <cstdint>

namespace volibrary {
class clsRegistryData;
}

namespace vobrowse::internal {

// The user's one look-up bookmark: the title of the browse, its page and record position, kept
// in the registry below "Software\VornicOffice\Browse\BookMark", and the snapshot of that
// browse's rows in "voBrowse/BookMark.ado" of the application data folder.
struct VOBROWSE_EXPORT BrowseBookmark
{
    QString title;
    std::int64_t page = 0;
    std::int64_t row = 0;

    void Read(const volibrary::clsRegistryData& registry);
    void Write(volibrary::clsRegistryData& registry) const;
    // Forgets the bookmark; the registry values are written as empty texts.
    void Clear(volibrary::clsRegistryData& registry);

    static QString SnapshotFile(const QString& appDataFolder);
    static QString RegistryKey() { return QStringLiteral("Software\\VornicOffice\\Browse\\BookMark"); }
};

} // namespace vobrowse::internal
