/*
 * Public entry to the look-up. Each StartBrowse call fills a BrowseRequest and hands it to the
 * single frmBrowse window this object owns. Run then starts the browse, shows it modally and
 * returns the chosen value. The window and its session live as long as this object, so the
 * settings are read once in the constructor. A connection given in an earlier call is kept when a
 * later call passes none.
 */
#include <vobrowse/clsbrowse.h>

#include "frmbrowse.h"

#include <volibrary/system/clswinfunctions.h>
#include <volibrary/desktop/messagewrappers.h>
#include <volibrary/widgets/widgetprompter.h>

#include <QDir>
#include <QWidget>

namespace vobrowse {

clsBrowse::clsBrowse(volibrary::Prompter* prompter)
{
    // Without a prompter from the caller, a WidgetPrompter owned here is used, and the window
    // keeps a reference to it.
    if (!prompter) {
        m_ownPrompter = std::make_unique<volibrary::WidgetPrompter>();
        prompter = m_ownPrompter.get();
    }
    m_window = std::make_unique<internal::frmBrowse>(*prompter);
    m_window->LoadBrowseSettings();
}

clsBrowse::~clsBrowse()
{
    // The session's remembered cache file is dropped before the window is destroyed.
    m_window->ClearCacheFile();
}

internal::frmBrowse& clsBrowse::Window()
{
    return *m_window;
}

QVariant clsBrowse::StartBrowse(const QString& p_strDbAgentServerName, const QString& p_strDatabaseName,
                                const QString& p_strBrowseTitle, const QVariant& p_varReturnColumnID,
                                const QString& p_strSqlStatement, bool p_blnCacheBrowse,
                                volibrary::data::Connection* p_adoConnectionObject, QWidget* p_objReturnFocusToObject)
{
    internal::BrowseRequest request;
    request.serverName = p_strDbAgentServerName;
    request.databaseName = p_strDatabaseName;
    request.title = p_strBrowseTitle;
    request.returnColumn = p_varReturnColumnID;
    request.sql = p_strSqlStatement;
    m_window->SetRequest(request);
    return Run(p_blnCacheBrowse, p_adoConnectionObject, p_objReturnFocusToObject);
}

QVariant clsBrowse::StartBrowseParameter(const QString& p_strDbAgentServerName, const QString& p_strDatabaseName,
                                         const QString& p_strBrowseTitle, const QVariant& p_varReturnColumnID,
                                         const QString& p_strSqlProcedure, const QVariantList& pa_varParameterArray,
                                         bool p_blnCacheBrowse, volibrary::data::Connection* p_adoConnectionObject,
                                         QWidget* p_objReturnFocusToObject)
{
    internal::BrowseRequest request;
    request.serverName = p_strDbAgentServerName;
    request.databaseName = p_strDatabaseName;
    request.title = p_strBrowseTitle;
    request.returnColumn = p_varReturnColumnID;
    request.sql = p_strSqlProcedure;
    request.parameters = pa_varParameterArray;
    // Marks the request so that sql is run as a procedure with the parameter list.
    request.parameterised = true;
    m_window->SetRequest(request);
    return Run(p_blnCacheBrowse, p_adoConnectionObject, p_objReturnFocusToObject);
}

QVariant clsBrowse::Run(bool cache, volibrary::data::Connection* connection, QWidget* focus)
{
    volibrary::MessageWrappers::MessageBookMagnify(QStringLiteral("Loading browse data..."), 0);
    QDir().mkpath(QDir(volibrary::clsWinFunctions::GetSpecialFolder(volibrary::enuSpecialFolder::vbApplicationData))
                      .filePath(QStringLiteral("voBrowse")));
    // A null connection leaves the one set by an earlier call in place.
    if (connection)
        m_window->SetConnection(connection);
    // An ID of 0 keeps an uncached browse's query out of the saved cache ring.
    if (!cache)
        m_window->Cache().SetLastBrowseID(0);
    // The refresh flag is !cache, so an uncached browse always asks for a fresh choice of file.
    // The window is shown only when starting succeeded, and ShowBrowse blocks until the dialog
    // ends.
    if (m_window->StartBrowse(!cache))
        m_window->ShowBrowse();
    // Whatever value the session holds once the dialog has ended is returned, after the window is
    // hidden and focus is handed back.
    const QVariant value = m_window->ReturnValue();
    m_window->hide();
    if (focus)
        focus->setFocus();
    return value;
}

} // namespace vobrowse
