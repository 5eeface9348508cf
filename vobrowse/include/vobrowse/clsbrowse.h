#pragma once

#include <vobrowse/vobrowse_export.h>

#include <QString>
#include <QVariant>
#include <QVariantList>

#include <memory>

class QWidget;

namespace volibrary {
class Prompter;
namespace data {
class Connection;
}
} // namespace volibrary

namespace vobrowse {

namespace internal {
class frmBrowse;
}

// A database look-up: runs a query on the caller's connection, keeps the result in a cache file,
// shows it page by page in a modal window and returns the value of one column of the row the
// user picks (an invalid QVariant when the window is closed without a choice).
//
//   vobrowse::clsBrowse browse(&prompter);
//   QVariant picked = browse.StartBrowse(server, database, "Regions", 0,
//                                        "SELECT name FROM regions", false, &connection, box);
//
// The connection is read-only (voLibrary's data access makes every connection so), so a look-up
// that would write is refused by the database and reported; nothing is changed. Members never
// throw: failures are reported through the prompter's error window.
class VOBROWSE_EXPORT clsBrowse
{
public:
    // Errors and messages go to `prompter`; without one, to voLibrary's own windows.
    explicit clsBrowse(volibrary::Prompter* prompter = nullptr);
    ~clsBrowse();
    clsBrowse(const clsBrowse&) = delete;
    clsBrowse& operator=(const clsBrowse&) = delete;

    // p_varReturnColumnID: a field name (QString) or a 0-based field index (a number).
    // Without p_blnCacheBrowse the query always runs (into the scratch slot); with it a same-day
    // result of the same query text (any case) is reused from the cache ring.
    QVariant StartBrowse(const QString& p_strDbAgentServerName, const QString& p_strDatabaseName,
                         const QString& p_strBrowseTitle, const QVariant& p_varReturnColumnID,
                         const QString& p_strSqlStatement, bool p_blnCacheBrowse = false,
                         volibrary::data::Connection* p_adoConnectionObject = nullptr,
                         QWidget* p_objReturnFocusToObject = nullptr);

    // The same for a stored procedure with its parameter values (no record limit).
    QVariant StartBrowseParameter(const QString& p_strDbAgentServerName, const QString& p_strDatabaseName,
                                  const QString& p_strBrowseTitle, const QVariant& p_varReturnColumnID,
                                  const QString& p_strSqlProcedure, const QVariantList& pa_varParameterArray,
                                  bool p_blnCacheBrowse = false,
                                  volibrary::data::Connection* p_adoConnectionObject = nullptr,
                                  QWidget* p_objReturnFocusToObject = nullptr);

    // The window (hidden between browses); for callers that place or inspect it.
    internal::frmBrowse& Window();

private:
    QVariant Run(bool cache, volibrary::data::Connection* connection, QWidget* focus);

    std::unique_ptr<volibrary::Prompter> m_ownPrompter;
    std::unique_ptr<internal::frmBrowse> m_window;
};

} // namespace vobrowse
