/*
 * Holds the queries of the look-up cache ring in memory, copies them from and to the registry, and
 * decides which slot file a browse uses. Load replaces the in-memory ring with the registry's
 * view. Choose changes only memory, so its choice reaches other programs only once Save writes the
 * ring back.
 */
#include "browsecache.h"

#include <volibrary/system/clsregistrydata.h>

#include <QDate>
#include <QDir>
#include <QFileInfo>

namespace vobrowse::internal {

namespace {

const QString kRoot = QStringLiteral("HKEY_CURRENT_USER");

// A missing or non-numeric value reads as 0, the same as an unused slot number.
int IntegerValue(const QVariant& value)
{
    bool ok = false;
    const int number = value.toString().trimmed().toInt(&ok);
    return ok ? number : 0;
}

} // namespace

// Until Load runs, the ring has kMinimumSlots empty queries and no slot used last.
BrowseCache::BrowseCache(volibrary::clsRegistryData& registry, QString appDataFolder)
    : m_registry(registry)
    , m_appData(std::move(appDataFolder))
    , m_queries(std::size_t(kMinimumSlots))
{
}

void BrowseCache::Load()
{
    // Without a stored count the ring keeps kMinimumSlots slots and the last slot number is not
    // read from the registry.
    int count = kMinimumSlots;
    if (m_registry.IsValidRegKey({}, kRoot, RegistryKey(), QStringLiteral("RetainBrowseCount"))) {
        count = std::max(kMinimumSlots, IntegerValue(m_registry.GetKeyValue({}, kRoot, RegistryKey(),
                                                                          QStringLiteral("RetainBrowseCount"))));
        m_lastBrowseId = IntegerValue(m_registry.GetKeyValue({}, kRoot, RegistryKey(), QStringLiteral("LastBrowseID")));
    }
    // A slot number outside the ring (a smaller ring written by another program) restarts it.
    // Registry values are user-editable: a huge count is capped so that one value cannot make
    // every look-up walk thousands of keys.
    count = std::min(count, 1000);
    // A last slot equal to count is still inside the ring; 0 means no slot has been used yet.
    if (m_lastBrowseId < 0 || m_lastBrowseId > count)
        m_lastBrowseId = 0;
    // Every earlier query is dropped; a slot whose Query value is absent stays empty.
    m_queries.assign(std::size_t(count), QString());
    for (int n = 1; n <= count; ++n) {
        const QString key = RegistryKey() + QStringLiteral("\\Browse") + QString::number(n);
        if (m_registry.IsValidRegKey({}, kRoot, key, QStringLiteral("Query")))
            m_queries[std::size_t(n - 1)] = m_registry.GetKeyValue({}, kRoot, key, QStringLiteral("Query")).toString();
    }
}

void BrowseCache::Save() const
{
    m_registry.SetKeyValue({}, kRoot, RegistryKey(), QStringLiteral("RetainBrowseCount"), RetainBrowseCount());
    m_registry.SetKeyValue({}, kRoot, RegistryKey(), QStringLiteral("LastBrowseID"), m_lastBrowseId);
    for (int n = 1; n <= RetainBrowseCount(); ++n)
        m_registry.SetKeyValue({}, kRoot, RegistryKey() + QStringLiteral("\\Browse") + QString::number(n),
                               QStringLiteral("Query"), m_queries[std::size_t(n - 1)]);
}

QString BrowseCache::Query(int slot) const
{
    if (slot < 1 || slot > RetainBrowseCount())
        return {};
    return m_queries[std::size_t(slot - 1)];
}

QString BrowseCache::SlotFile(int slot) const
{
    return QDir(m_appData).filePath(QStringLiteral("voBrowse%1.ado").arg(slot));
}

BrowseCache::Choice BrowseCache::Choose(const QString& sql, bool refresh, QString& currentFile)
{
    // The search below is skipped when refresh is set, so with refresh this stays 0 and no empty
    // slot is taken.
    int emptySlot = 0;
    if (!refresh) {
        for (int n = 1; n <= RetainBrowseCount(); ++n) {
            const QString& held = m_queries[std::size_t(n - 1)];
            if (!held.isEmpty() && held.compare(sql, Qt::CaseInsensitive) == 0) {
                currentFile = SlotFile(n);
                return {currentFile, false};
            }
            if (held.isEmpty() && emptySlot == 0)
                emptySlot = n;
        }
    }
    // On this path no slot is given the query, and the caller's file is returned as needing a new
    // query.
    if (!currentFile.isEmpty())
        return {currentFile, true};
    if (emptySlot != 0) {
        m_lastBrowseId = emptySlot;
        m_queries[std::size_t(emptySlot - 1)] = sql;
    } else if (m_lastBrowseId != 0) {
        // The ring wraps around: with 5 slots and slot 5 used last, 5 % 5 + 1 gives slot 1. When
        // no slot is empty and the last slot number is 0, neither branch runs and slot 0's scratch
        // file is returned.
        m_lastBrowseId = m_lastBrowseId % RetainBrowseCount() + 1;
        m_queries[std::size_t(m_lastBrowseId - 1)] = sql;
    }
    return {SlotFile(m_lastBrowseId), true};
}

bool BrowseCache::IsStale(const QString& path)
{
    const QFileInfo info(path);
    // The file's modification date is compared with today's local date, so yesterday's file counts
    // as stale even if it was written a minute before midnight.
    return !info.exists() || info.lastModified().date() != QDate::currentDate();
}

} // namespace vobrowse::internal
