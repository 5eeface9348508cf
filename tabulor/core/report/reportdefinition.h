#pragma once

#include "core/sql/sqlclauses.h"

#include <volibrary/data/datasource.h>

#include <QString>

namespace tabulor {

// The one report in memory: data source, title, the six clauses of the base query and the prepared
// query with what it reads from, time-outs, cache switches, export defaults, the open-resource
// command and the DDE link.
// Fields with a normalisation are reached through their setter; every setter trims.
class c_typReportDefinition
{
public:
    static QString UntitledReport();

    // Connection string handed over by a host program; when set, every connection uses it.
    QString strConnectionString() const;
    void SetConnectionString(const QString& value);

    // DataSourceName= of the query file: an ODBC data source name or a connection string.
    QString strDataSourceName() const;
    void SetDataSourceName(const QString& value);
    // What a connection should be opened with: the data source name with a relative SQLite
    // database path resolved against the folder of the report file (strQueryFolder); a server's
    // database name and every other source pass unchanged.
    QString ConnectionDataSource() const;

    QString strReportTitle() const { return m_reportTitle; }
    // An empty title becomes "Untitled Report"; also derives strQueryFileName.
    void SetReportTitle(const QString& title);
    QString strOriginalTitle() const { return m_originalTitle; }
    void SetOriginalTitle(const QString& title) { m_originalTitle = title.trimmed(); }
    // Default file name for Save: the title without characters a file name cannot hold.
    QString strQueryFileName() const { return m_queryFileName; }
    // Caption of the main window for the current title.
    QString WindowCaption() const;

    QString strQueryFolder() const { return m_queryFolder; }
    // A folder that does not exist is replaced by the program's query folder.
    void SetQueryFolder(const QString& folder);

    QString strExportFilePath() const { return m_exportFilePath; }
    // Emptied when the folder does not exist.
    void SetExportFilePath(const QString& folder);
    QString strExportFileName() const { return m_exportFileName; }
    // Each of ! . [ ] becomes a space and runs of spaces shrink to one.
    void SetExportFileName(const QString& name);

    long lngDDETimeOut() const { return m_ddeTimeOut; }
    // Seconds; a negative value is stored as 0.
    void SetDDETimeOut(long seconds);

    // Both read as 30 (and keep 30) while they are 0 or less.
    int intQueryTimeOut();
    int intConnectTimeOut();
    int intQueryTimeOut() const { return m_queryTimeOut > 0 ? m_queryTimeOut : 30; }
    int intConnectTimeOut() const { return m_connectTimeOut > 0 ? m_connectTimeOut : 30; }
    void SetQueryTimeOut(int seconds) { m_queryTimeOut = seconds; }
    void SetConnectTimeOut(int seconds) { m_connectTimeOut = seconds; }

    // The base query as its six clauses joined, each clause beginning with its keyword.
    QString BaseQuery() const;
    // Takes a split query as the base query; the prepared query becomes its clauses joined.
    void SetBaseClauses(const SqlClauses& clauses);

    // The prepared query: SQL for the report's connection, or the ".xml" file or http:/https:
    // address of an XML rowset. What it reads from is read once, as it is set (QuerySource).
    const QString& strSqlQuery() const { return m_sqlQuery; }
    void SetSqlQuery(const QString& text);
    // What the prepared query reads its rows from (DataSource::ParseQuery): an XML file or a web
    // address, or an empty source (Kind() Empty) for SQL, which runs on the report's connection.
    const volibrary::data::DataSource& QuerySource() const { return m_querySource; }

    bool blnViewSqlQuery = false;
    bool blnQueryFileFormat = false;
    bool blnSaveQueryLocal = false;
    QString strServerName;
    QString strDatabaseName;
    QString strDbUserName;
    QString strSqlSelect;
    QString strSqlFrom;
    QString strSqlWhere;
    QString strSqlGroupBy;
    QString strSqlHaving;
    QString strSqlOrderBy;
    long lngRecordCount = 0;
    QString strDDEProgram;
    QString strDDEServer;
    QString strDDETopic;
    QString strDDEItem;
    QString strDDECommand;
    QString strDDEColName;
    QString strDDEValueSeparator;
    long lngDDEValueColumn = -1;
    bool blnAutoDataSort = false;
    QString strOpenResourceCommand;
    // The cache's validity is not a field: it follows from what the cache file holds
    // (QueryExecutor::CacheValidFor).
    bool blnUseDataCache = false;

private:
    // Connection texts are held locked (volibrary::StringLock) so a password inside them is not
    // readable in a memory dump at a glance; the getters unlock.
    QString m_connectionString;
    QString m_dataSourceName;
    QString m_reportTitle = UntitledReport();
    QString m_originalTitle;
    QString m_queryFileName = UntitledReport();
    QString m_queryFolder;
    QString m_exportFilePath;
    QString m_exportFileName;
    QString m_sqlQuery;
    volibrary::data::DataSource m_querySource;
    long m_ddeTimeOut = 0;
    int m_queryTimeOut = 0;
    int m_connectTimeOut = 0;
};

} // namespace tabulor
