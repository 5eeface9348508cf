#pragma once

#include "browsebookmark.h"
#include "browsecache.h"
#include "browsepager.h"

#include <vobrowse/vobrowse_export.h>

#include <QLocale>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace volibrary {
class Prompter;
class clsRegistryData;
namespace data {
class Connection;
class Recordset;
} // namespace data
} // namespace volibrary

namespace vobrowse::internal {

// What a caller asks a look-up for.
struct BrowseRequest
{
    QString serverName;   // kept, never used: the connection says where the data is
    QString databaseName; // likewise
    QString title;
    QVariant returnColumn; // field name or 0-based field index
    QString sql;           // SQL text, or the stored procedure's name
    QVariantList parameters;
    bool parameterised = false;
};

// One look-up from request to choice, without a window: which cache file the browse uses (the
// bookmark's snapshot, a slot of the ring, the scratch slot), whether its rows are fresh enough
// (same day, same query) or must be queried again, the open rows and their pages, the bookmark
// and the chosen value. Failures are reported through the prompter and end in a status line;
// nothing throws. The window (frmBrowse) shows what it holds and forwards the user's actions.
class VOBROWSE_EXPORT BrowseSession
{
public:
    enum StatusKind { StatusNone = 0, StatusInformation = 1, StatusExclamation = 2 };
    struct Status
    {
        int kind = StatusNone;
        QString text;
    };

    struct Column
    {
        QString name;
        bool rightAligned = false; // numbers, except in the first column
    };

    // One listed record: its 1-based position, each field's shown text (none for a null), and
    // whether it carries the bookmark.
    struct Row
    {
        std::int64_t position = 0;
        std::vector<std::optional<QString>> cells;
        bool bookmarked = false;
    };

    struct Page
    {
        std::int64_t number = 0;
        BrowsePager::Page view;
        std::vector<Row> rows;
    };

    // The registry holds the cache ring and the bookmark; the files lie in appDataFolder.
    BrowseSession(volibrary::Prompter& prompter, volibrary::clsRegistryData& registry, QString appDataFolder);
    ~BrowseSession();
    BrowseSession(const BrowseSession&) = delete;
    BrowseSession& operator=(const BrowseSession&) = delete;

    // Reads the bookmark and the cache ring from the registry.
    void LoadSettings();

    void SetRequest(const BrowseRequest& request) { m_request = request; }
    const BrowseRequest& Request() const { return m_request; }
    void SetConnection(volibrary::data::Connection* connection) { m_connection = connection; }

    // Decides the browse's file and queries into it when it is new, stale or holds another
    // query. Returns the file to load; nothing when that failed (reported, status set).
    std::optional<QString> Prepare(bool refresh);
    // Opens the rows of `file` (a damaged file is queried afresh when there is a connection).
    // Returns false when the browse cannot go on (reported); no rows without failing is true:
    // the window shows its "no data" status.
    bool Load(const QString& file);
    // Prepare and Load in one.
    bool Start(bool refresh);

    // The status line the last step left.
    const Status& CurrentStatus() const { return m_status; }

    bool HasRows() const { return m_rows != nullptr; }
    std::int64_t RecordCount() const;
    std::vector<Column> Columns() const;
    // The first page to show after loading: the bookmark's (within the pages there are) or 1.
    std::int64_t StartPage() const;
    // The records of page `number`; nothing without rows or when there is no such page. The
    // window makes the page it shows the current one (SetCurrentPage).
    std::optional<Page> PageAt(std::int64_t number, const QLocale& locale = QLocale()) const;
    void SetCurrentPage(std::int64_t page) { m_currentPage = page; }
    std::int64_t CurrentPage() const { return m_currentPage; }
    std::int64_t PageCount() const { return m_pageCount; }
    bool HasPageBefore() const { return m_currentPage >= 2; }
    bool HasPageAfter() const { return m_currentPage < m_pageCount; }

    // The user picks the record at `position` (1-based): true when it gives a value of the
    // return column, which ReturnValue then holds.
    bool Choose(std::int64_t position);
    QVariant ReturnValue() const { return m_returnValue; }

    // Puts the bookmark on the record at `position` of the current page (0: none) and keeps a
    // snapshot of the rows, or clears it.
    void SetBookmark(std::int64_t position);
    void ClearBookmark();
    bool Bookmarked() const { return m_bookmarked; }
    const BrowseBookmark& Bookmark() const { return m_bookmark; }

    // The browse ends without a choice: the value and the rows are dropped.
    void Close();

    const QString& CacheFile() const { return m_cacheFile; }
    void ClearCacheFile() { m_cacheFile.clear(); }
    BrowseCache& Cache() { return m_cache; }
    const QString& AppLabel() const { return m_appLabel; }

    // "voBrowse Ver(1.02)" for version 1.0 revision 2.
    static QString AppLabelFor(int major, int minor, int revision);

private:
    bool IsBookmarkedBrowse() const;
    void RunQuery(const QString& file);
    void ReportError(std::int32_t number, const QString& message, const QString& procedure);

    volibrary::Prompter& m_prompter;
    volibrary::clsRegistryData& m_registry;
    QString m_appData;
    QString m_appLabel;
    BrowseCache m_cache;
    BrowseBookmark m_bookmark;
    BrowseRequest m_request;
    volibrary::data::Connection* m_connection = nullptr;
    std::unique_ptr<volibrary::data::Recordset> m_rows;
    QString m_cacheFile;
    QVariant m_returnValue;
    Status m_status;
    std::int64_t m_currentPage = 0;
    std::int64_t m_pageCount = 0;
    bool m_bookmarked = false;
};

} // namespace vobrowse::internal
