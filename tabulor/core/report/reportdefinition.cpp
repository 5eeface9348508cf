/*
 * Holds one report's settings and normalises them on the way in. Connection texts are trimmed and
 * kept locked. Titles derive a file-safe query file name, and missing folders fall back. Time-outs
 * default to 30 seconds. Setting the base clauses or the prepared query also re-reads where that
 * query takes its rows from.
 */
#include "core/report/reportdefinition.h"

#include "core/report/programinfo.h"
#include "core/report/sessionstate.h"

#include <volibrary/data/datasource.h>
#include <volibrary/text/textscrambler.h>

namespace tabulor {

QString c_typReportDefinition::UntitledReport()
{
    return QStringLiteral("Untitled Report");
}

namespace {

// Trims first, so a value of only spaces is stored as an empty text and never passed to
// StringLock; Unlock mirrors this by returning empty for empty.
QString Lock(const QString& value)
{
    const QString trimmed = value.trimmed();
    return trimmed.isEmpty() ? QString() : volibrary::StringLock(trimmed);
}

QString Unlock(const QString& locked)
{
    return locked.isEmpty() ? QString() : volibrary::StringUnlock(locked);
}

} // namespace

QString c_typReportDefinition::strConnectionString() const
{
    return Unlock(m_connectionString);
}

void c_typReportDefinition::SetConnectionString(const QString& value)
{
    m_connectionString = Lock(value);
}

QString c_typReportDefinition::strDataSourceName() const
{
    return Unlock(m_dataSourceName);
}

void c_typReportDefinition::SetDataSourceName(const QString& value)
{
    m_dataSourceName = Lock(value);
}

QString c_typReportDefinition::ConnectionDataSource() const
{
    // Unlocks the name on every call and resolves it against the current query folder, so a later
    // SetQueryFolder changes the result.
    return volibrary::data::DataSource::Parse(strDataSourceName(), m_queryFolder).ConnectionText();
}

void c_typReportDefinition::SetReportTitle(const QString& title)
{
    m_reportTitle = title.trimmed();
    if (m_reportTitle.isEmpty())
        m_reportTitle = UntitledReport();
    // Starts from the already defaulted title, so the file name is never empty; e.g. "Sales:
    // Q1/Q2" becomes "Sales  Q1 Q2", with both spaces kept.
    m_queryFileName = m_reportTitle;
    for (const QChar c : QStringLiteral("\\/:*?<>|"))
        m_queryFileName.replace(c, QLatin1Char(' '));
}

QString c_typReportDefinition::WindowCaption() const
{
    return ProgramTitle() + QStringLiteral("   \"") + m_reportTitle + QLatin1Char('"');
}

void c_typReportDefinition::SetQueryFolder(const QString& folder)
{
    const QString trimmed = folder.trimmed();
    // An empty or non-existent folder falls back to SessionState::QueryFolder(), which is not
    // checked to exist here.
    m_queryFolder = SessionState::FolderExists(trimmed) ? trimmed : SessionState::QueryFolder();
}

void c_typReportDefinition::SetExportFilePath(const QString& folder)
{
    const QString trimmed = folder.trimmed();
    m_exportFilePath = SessionState::FolderExists(trimmed) ? trimmed : QString();
}

void c_typReportDefinition::SetExportFileName(const QString& name)
{
    // E.g. "Q1.[North]!" becomes "Q1  North  ", then "Q1 North " after the loop, then "Q1 North"
    // after the final trim.
    QString value = name.trimmed();
    for (const QChar c : QStringLiteral("!.[]"))
        value.replace(c, QLatin1Char(' '));
    // Repeat until no double space is left, so a run of any length ends as one space.
    while (value.contains(QLatin1String("  ")))
        value.replace(QLatin1String("  "), QLatin1String(" "));
    m_exportFileName = value.trimmed();
}

void c_typReportDefinition::SetDDETimeOut(long seconds)
{
    m_ddeTimeOut = seconds < 0 ? 0 : seconds;
}

int c_typReportDefinition::intQueryTimeOut()
{
    // Writes the default back, so this getter and the const overload agree afterwards.
    if (m_queryTimeOut <= 0)
        m_queryTimeOut = 30;
    return m_queryTimeOut;
}

int c_typReportDefinition::intConnectTimeOut()
{
    if (m_connectTimeOut <= 0)
        m_connectTimeOut = 30;
    return m_connectTimeOut;
}

QString c_typReportDefinition::BaseQuery() const
{
    return strSqlSelect + strSqlFrom + strSqlWhere + strSqlGroupBy + strSqlHaving + strSqlOrderBy;
}

void c_typReportDefinition::SetBaseClauses(const SqlClauses& clauses)
{
    strSqlSelect = clauses.select;
    strSqlFrom = clauses.from;
    strSqlWhere = clauses.where;
    strSqlGroupBy = clauses.groupBy;
    strSqlHaving = clauses.having;
    strSqlOrderBy = clauses.orderBy;
    // Goes through SetSqlQuery rather than a plain assignment, so QuerySource is re-parsed for the
    // joined text.
    SetSqlQuery(clauses.Joined());
}

void c_typReportDefinition::SetSqlQuery(const QString& text)
{
    m_sqlQuery = text;
    m_querySource = volibrary::data::DataSource::ParseQuery(text);
}

} // namespace tabulor
