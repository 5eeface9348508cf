/*
 * Runs one look-up without any window. Prepare picks the file: the bookmark's snapshot when the
 * request's title matches the bookmark, otherwise the file the cache chooses. It queries into that
 * file when needed, and Load then opens its rows into m_rows and sets the status. PageAt, Choose
 * and the bookmark calls all work on those rows, so Prepare must come before Load, and Load before
 * any paging or choosing; without m_rows those calls return nothing or false. Data and standard
 * exceptions are caught here, reported through the prompter, and turned into a status line.
 */
#include "browsesession.h"

#include "browsecelltext.h"
#include "browsedata.h"

#include <volibrary/data/dataerror.h>
#include <volibrary/data/field.h>
#include <volibrary/data/recordset.h>
#include <volibrary/data/resultfile.h>
#include <volibrary/desktop/messagewrappers.h>
#include <volibrary/system/clsregistrydata.h>
#include <volibrary/system/errorreporter.h>
#include <volibrary/system/prompter.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <exception>

namespace vobrowse::internal {

using volibrary::data::DataError;

namespace {

const QString kUnable = QStringLiteral("Unable to display browse data.");
const QString kNoData = QStringLiteral("No data to display in browse window.");

} // namespace

// m_cache is built from m_registry and m_appData, so both must stay declared before it for the
// initialiser order to hand it set-up members.
BrowseSession::BrowseSession(volibrary::Prompter& prompter, volibrary::clsRegistryData& registry,
                             QString appDataFolder)
    : m_prompter(prompter)
    , m_registry(registry)
    , m_appData(std::move(appDataFolder))
    , m_appLabel(AppLabelFor(VOBROWSE_VERSION_MAJOR, VOBROWSE_VERSION_MINOR, VOBROWSE_VERSION_PATCH))
    , m_cache(m_registry, m_appData)
{
}

BrowseSession::~BrowseSession() = default;

QString BrowseSession::AppLabelFor(int major, int minor, int revision)
{
    // Minor and revision are joined as digits and padded to two places: 2.1 revision 3 gives
    // "voBrowse Ver(2.13)", and 2.0 revision 4 gives "voBrowse Ver(2.04)".
    return QStringLiteral("voBrowse Ver(%1.%2)")
        .arg(major)
        .arg(QString::number(minor) + QString::number(revision), 2, QLatin1Char('0'));
}

void BrowseSession::LoadSettings()
{
    m_bookmark.Read(m_registry);
    m_cache.Load();
}

bool BrowseSession::IsBookmarkedBrowse() const
{
    // An empty bookmark title means no bookmark, not a bookmark on untitled browses.
    return !m_bookmark.title.isEmpty() && m_request.title == m_bookmark.title;
}

void BrowseSession::ReportError(std::int32_t number, const QString& message, const QString& procedure)
{
    // The busy message is hidden before the error report is shown.
    volibrary::MessageWrappers::MessageHide();
    volibrary::ErrorReporter::Report(&m_prompter, {number, message, m_appLabel, procedure});
}

std::optional<QString> BrowseSession::Prepare(bool refresh)
{
    // After a successful Prepare this text stays the status until Load replaces it.
    m_status = {StatusInformation, QStringLiteral("Busy loading browse info...")};
    try {
        QString file;
        bool newQuery = false;
        // StartPage and PageAt mark the bookmark's page and row only while this flag is set.
        m_bookmarked = IsBookmarkedBrowse();
        if (m_bookmarked) {
            // The snapshot never counts as new here, so it is queried again only when the check
            // below finds it stale or tagged with another query.
            file = BrowseBookmark::SnapshotFile(m_appData);
            m_cacheFile = file;
        } else {
            // The cache chooses the slot from the SQL, the refresh flag and the file this session
            // used before, and it reports whether that file must be queried.
            const BrowseCache::Choice choice = m_cache.Choose(m_request.sql, refresh, m_cacheFile);
            file = choice.file;
            newQuery = choice.newQuery;
        }
        // A file from another day, or one whose header says it holds another query (the ring is
        // shared without locks by every program of the user), is queried again.
        if (!newQuery
            && (BrowseCache::IsStale(file)
                || volibrary::data::ResultFile::Tag(file) != BrowseData::TagFor(m_request.sql)))
            newQuery = true;
        // RunQuery deletes the file first, so without a connection the file stays missing and Load
        // then shows the no-data status.
        if (newQuery)
            RunQuery(file);
        return file;
    } catch (const DataError& error) {
        ReportError(error.Number(), error.Message(), QStringLiteral("frmBrowse.StartBrowse"));
    } catch (const std::exception& error) {
        ReportError(0, QString::fromLocal8Bit(error.what()), QStringLiteral("frmBrowse.StartBrowse"));
    }
    m_status = {StatusExclamation, kUnable};
    return std::nullopt;
}

void BrowseSession::RunQuery(const QString& file)
{
    QFile::remove(file);
    if (!m_connection)
        return;
    // Any open rows are dropped before the query rewrites the file they came from.
    m_rows.reset();
    const std::int64_t rows = BrowseData::QueryToFile(*m_connection, m_request.sql, m_request.parameterised,
                                                      m_request.parameters, file);
    // The ring is saved only when the query returned rows and the cache holds a browse ID.
    // clsBrowse sets the ID to 0 for uncached browses, which skips this save.
    if (rows > 0 && m_cache.LastBrowseID() > 0)
        m_cache.Save();
}

bool BrowseSession::Load(const QString& file)
{
    m_rows.reset();
    m_pageCount = 0;
    // Only a non-data exception stops the browse. Data errors leave this true, so the window still
    // opens and shows its status.
    bool goesOn = true;
    try {
        if (!QFileInfo::exists(file)) {
            m_status = {StatusInformation, kNoData};
        } else {
            try {
                m_rows = BrowseData::ReadFile(file, m_request.sql);
            } catch (const DataError& error) {
                // A damaged file is gone now; with a connection the rows are fetched afresh.
                if (error.Number() != DataError::FileDamaged || !m_connection)
                    throw;
                // The query is tried again once. If the second ReadFile also fails, the error goes
                // to the outer catch.
                RunQuery(file);
                m_rows = BrowseData::ReadFile(file, m_request.sql);
            }
            // Uses the same kPageSize as BrowsePager, so the recordset's pages and the pager's
            // record indexes agree.
            m_rows->SetPageSize(kPageSize);
            m_pageCount = BrowsePager::PageCount(m_rows->RecordCount());
            if (BrowsePager::LimitReached(m_rows->RecordCount()))
                m_status = {StatusExclamation, BrowsePager::LimitMessage()};
            else
                m_status = {StatusInformation, BrowsePager::ChooseHint()};
        }
    } catch (const DataError& error) {
        m_rows.reset();
        // A closed object counts as no data, not as an error, so nothing is reported.
        if (error.Number() == DataError::ObjectClosed) {
            m_status = {StatusInformation, kNoData};
        } else {
            m_status = {StatusExclamation, kUnable};
            ReportError(error.Number(), error.Message(), QStringLiteral("frmBrowse.LoadBrowse"));
        }
    } catch (const std::exception& error) {
        m_rows.reset();
        m_status = {StatusExclamation, kUnable};
        ReportError(0, QString::fromLocal8Bit(error.what()), QStringLiteral("frmBrowse.StartBrowse"));
        goesOn = false;
    }
    // Hides the loading message on every path, failures included.
    volibrary::MessageWrappers::MessageHide();
    return goesOn;
}

bool BrowseSession::Start(bool refresh)
{
    const std::optional<QString> file = Prepare(refresh);
    // Load runs only when Prepare produced a file.
    return file && Load(*file);
}

std::int64_t BrowseSession::RecordCount() const
{
    return m_rows ? m_rows->RecordCount() : 0;
}

std::vector<BrowseSession::Column> BrowseSession::Columns() const
{
    std::vector<Column> columns;
    if (!m_rows)
        return columns;
    for (int i = 0; i < m_rows->FieldCount(); ++i) {
        const volibrary::data::Field& field = m_rows->Fields()[std::size_t(i)];
        columns.push_back({field.Name(), i > 0 && volibrary::data::AdoType::IsNumber(field.Type())});
    }
    return columns;
}

std::int64_t BrowseSession::StartPage() const
{
    // With the bookmark on page 7 and 5 pages loaded, the result is 5. With 0 pages the upper
    // bound is raised to 1, so the result is 1.
    if (m_bookmarked)
        return std::clamp<std::int64_t>(m_bookmark.page, 1, std::max<std::int64_t>(1, m_pageCount));
    return 1;
}

std::optional<BrowseSession::Page> BrowseSession::PageAt(std::int64_t number, const QLocale& locale) const
{
    if (!m_rows)
        return std::nullopt;
    const volibrary::data::Recordset& rows = *m_rows;
    Page page;
    page.number = number;
    page.view = BrowsePager::PageOf(rows.RecordCount(), number);
    // A positive record count with no rows means the page lies outside the listed records. An
    // empty recordset instead gives an empty Page for any number.
    if (page.view.rows == 0 && rows.RecordCount() > 0)
        return std::nullopt;
    const int fields = rows.FieldCount();
    const bool markBookmark = m_bookmarked && number == m_bookmark.page;
    page.rows.reserve(std::size_t(page.view.rows));
    for (int i = 0; i < page.view.rows; ++i) {
        const std::int64_t record = page.view.firstRecord + i;
        Row row;
        // Records are 0-based in the recordset and positions are 1-based: record 60 is position
        // 61.
        row.position = record + 1;
        row.cells.reserve(std::size_t(fields));
        for (int f = 0; f < fields; ++f) {
            if (rows.IsNull(record, f))
                row.cells.emplace_back(std::nullopt);
            else
                row.cells.emplace_back(
                    BrowseCellText::Shown(rows.Fields()[std::size_t(f)].Name(), rows.Text(record, f), locale));
        }
        // The bookmark matches only on both page number and position.
        row.bookmarked = markBookmark && row.position == m_bookmark.row;
        page.rows.push_back(std::move(row));
    }
    return page;
}

bool BrowseSession::Choose(std::int64_t position)
{
    if (!m_rows)
        return false;
    volibrary::data::Recordset& rows = *m_rows;
    if (position < 1 || position > rows.RecordCount())
        return false;
    int field = -1;
    const QVariant& column = m_request.returnColumn;
    // A string is taken as a field name and anything else as a 0-based index through toInt; either
    // result is range-checked below.
    if (column.typeId() == QMetaType::QString)
        field = rows.FieldIndex(column.toString());
    else
        field = column.toInt();
    if (field < 0 || field >= rows.FieldCount())
        return false;
    // The cursor is moved because Value reads the current record, while IsNull takes the 0-based
    // record directly.
    rows.SetAbsolutePosition(position);
    m_returnValue = rows.IsNull(position - 1, field) ? QVariant() : QVariant(rows.Value(field));
    return true;
}

void BrowseSession::SetBookmark(std::int64_t position)
{
    const QString snapshot = BrowseBookmark::SnapshotFile(m_appData);
    // The old snapshot goes first, so a failed save below leaves no snapshot of earlier rows.
    QFile::remove(snapshot);
    m_bookmark.title = m_request.title;
    // The page is m_currentPage, which the window sets each time DisplayPage shows a page.
    m_bookmark.page = m_currentPage;
    m_bookmark.row = position;
    // The registry bookmark is written before the snapshot is saved, so it holds the new title
    // even if the save fails.
    m_bookmark.Write(m_registry);
    m_bookmarked = true;
    if (!m_rows)
        return;
    // A save failure is reported, but the bookmark stays set.
    try {
        QDir().mkpath(QFileInfo(snapshot).absolutePath());
        BrowseData::SaveTo(*m_rows, m_request.sql, snapshot);
    } catch (const DataError& error) {
        ReportError(error.Number(), error.Message(), QStringLiteral("frmBrowse.SetBookMark"));
    }
}

void BrowseSession::ClearBookmark()
{
    QFile::remove(BrowseBookmark::SnapshotFile(m_appData));
    m_bookmark.Clear(m_registry);
    m_bookmarked = false;
    // m_cacheFile may still hold the snapshot's path from Prepare, so it is cleared together with
    // the bookmark.
    m_cacheFile.clear();
}

void BrowseSession::Close()
{
    // After Close, ReturnValue gives an empty QVariant.
    m_returnValue = QVariant();
    m_rows.reset();
}

} // namespace vobrowse::internal
