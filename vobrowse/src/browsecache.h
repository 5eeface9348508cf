#pragma once

#include <vobrowse/vobrowse_export.h>

#include <QString>

#include <vector>

namespace volibrary {
class clsRegistryData;
}

namespace vobrowse::internal {

// The ring of cached look-up results shared by every program of the user: slot n (1..count)
// holds the text of the query whose result is in the file "voBrowse<n>.ado" of the application
// data folder; slot 0 is the scratch file of uncached look-ups and holds no query. The ring's
// size, the slot used last and each slot's query live in the registry below
// "Software\VornicOffice\Browse". There is no locking between programs: a file is only ever
// trusted after its own header says which query it holds (see BrowseData).
class VOBROWSE_EXPORT BrowseCache
{
public:
    static constexpr int kMinimumSlots = 5;

    BrowseCache(volibrary::clsRegistryData& registry, QString appDataFolder);

    // Reads the ring's size, the last slot and every slot's query from the registry.
    void Load();
    // Writes the ring's size, the last slot and every slot's query.
    void Save() const;

    int RetainBrowseCount() const { return int(m_queries.size()); }
    int LastBrowseID() const { return m_lastBrowseId; }
    void SetLastBrowseID(int slot) { m_lastBrowseId = slot; }
    // The query held by slot 1..count; empty otherwise.
    QString Query(int slot) const;
    QString SlotFile(int slot) const;
    const QString& AppDataFolder() const { return m_appData; }

    struct Choice
    {
        QString file;
        // True when the slot was (re)assigned, so its file must be queried whatever its date.
        bool newQuery = false;
    };
    // Picks the file of a browse that is not the bookmarked one. Without refresh a slot already
    // holding `sql` (any case) is reused; otherwise `currentFile` (the browse's file so far) is
    // kept when set, else the first empty slot is taken, else the ring moves on one slot. The
    // chosen slot gets `sql` and `currentFile` is updated as the browse's file.
    Choice Choose(const QString& sql, bool refresh, QString& currentFile);

    // True when the file is missing or was not written today (local date).
    static bool IsStale(const QString& path);

    static QString RegistryKey() { return QStringLiteral("Software\\VornicOffice\\Browse"); }

private:
    volibrary::clsRegistryData& m_registry;
    QString m_appData;
    std::vector<QString> m_queries; // slots 1..count at 0..count-1
    int m_lastBrowseId = 0;
};

} // namespace vobrowse::internal
