#include "export/databasefilewriter.h"

#include "core/grid/resultsgrid.h"
#include "export/typedexportvalue.h"

#include <volibrary/text/celltextcodec.h>
#include <volibrary/system/prompter.h>
#include <volibrary/system/replacementfile.h>
#include <volibrary/text/stringutilities.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <set>

namespace tabulor {

namespace {

QString Quoted(const QString& identifier)
{
    QString quoted = identifier;
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

QString SqlType(DataKind kind)
{
    switch (kind) {
    case DataKind::Number:
        return QStringLiteral("REAL");
    case DataKind::Date:
        return QStringLiteral("DATETIME");
    default:
        return QStringLiteral("TEXT");
    }
}

// One open database, closed on every way out.
class Database
{
public:
    Database() = default;
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;
    ~Database() { Close(); }
    bool Close()
    {
        if (m_statement)
            sqlite3_finalize(m_statement);
        m_statement = nullptr;
        const bool closed = !m_db || sqlite3_close(m_db) == SQLITE_OK;
        m_db = nullptr;
        return closed;
    }
    // `noFollow`: a link anywhere in the name is refused, never followed.
    bool Open(const QString& path, bool noFollow)
    {
        const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &m_db,
                                       SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | (noFollow ? SQLITE_OPEN_NOFOLLOW : 0),
                                       nullptr);
        return rc == SQLITE_OK;
    }
    bool Exec(const QString& sql)
    {
        return sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    QString Error() const { return m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QStringLiteral("out of memory"); }
    sqlite3* Handle() const { return m_db; }
    sqlite3_stmt*& Statement() { return m_statement; }

private:
    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_statement = nullptr;
};

// The table's name as stored (any letter case) and its columns, in lower case; empty name when
// there is no such table.
QString ExistingTable(sqlite3* db, const QString& table, std::set<QString>& columns)
{
    QString stored;
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type = 'table' AND name = ?1 COLLATE NOCASE",
                           -1, &statement, nullptr) != SQLITE_OK)
        return stored;
    const QByteArray name = table.toUtf8();
    sqlite3_bind_text(statement, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
    if (sqlite3_step(statement) == SQLITE_ROW)
        stored = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
    sqlite3_finalize(statement);
    if (stored.isEmpty())
        return stored;
    const QByteArray info = ("PRAGMA table_info(" + Quoted(stored) + ")").toUtf8();
    if (sqlite3_prepare_v2(db, info.constData(), -1, &statement, nullptr) == SQLITE_OK) {
        while (sqlite3_step(statement) == SQLITE_ROW)
            columns.insert(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 1))).toLower());
        sqlite3_finalize(statement);
    }
    return stored;
}

} // namespace

QString DatabaseFileWriter::TableExistsText(const QString& table, const QString& database)
{
    const QString crlf = QStringLiteral("\r\n");
    return QStringLiteral("TABLE:\t\"") + table + QStringLiteral("\" already exists in Access database...")
           + crlf + crlf + u'\t' + u'"' + database + u'"' + crlf + crlf + crlf
           + QStringLiteral("OPTIONS:\tPlease select one of the following buttons...") + crlf + crlf
           + QStringLiteral("     [ OK ]\t\t=  ADD to existing information (default)") + crlf
           + QStringLiteral("     [ Cancel ]\t=  CANCEL the exporting process") + crlf + crlf;
}

bool DatabaseFileWriter::HasTable(const QString& path, const QString& table)
{
    if (!QFileInfo(path).isFile())
        return false;
    sqlite3* db = nullptr;
    const bool opened = sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY,
                                        nullptr) == SQLITE_OK;
    std::set<QString> columns;
    const bool found = opened && !ExistingTable(db, table.trimmed(), columns).isEmpty();
    sqlite3_close(db);
    return found;
}

ExportResult DatabaseFileWriter::Write(const ExportSource& source, const QString& path,
                                       const Options& options, const ExportProgress& progress)
{
    ExportResult result;
    const QString table = options.tableName.trimmed();
    if (table.isEmpty()) {
        result.error = QStringLiteral("no table name");
        return result;
    }
    // A new database is built in a new file beside the target that replaces it at the end; an
    // existing one is changed in a transaction. A link in the target's place is not an existing
    // database: it is replaced like any other file, never followed. The database library resolves
    // links in file names, so the new file gets a (hidden) name of its own rather than none.
    const QFileInfo target(path);
    const bool exists = target.exists() && !target.isSymLink();
    // The folder's own links resolved, so that refusing links (below) concerns the file alone:
    // a link put in its place after this look is refused rather than followed.
    QString workPath = exists ? target.dir().canonicalPath() + u'/' + target.fileName() : path;
    std::unique_ptr<volibrary::ReplacementFile> temporary;
    if (!exists) {
        temporary = std::make_unique<volibrary::ReplacementFile>(path, volibrary::ReplacementFile::Kind::Named);
        if (!temporary->open(QIODevice::WriteOnly)) {
            result.error = temporary->errorString();
            return result;
        }
        workPath = temporary->WorkPath();
    }
    Database db;
    // The new file's journal stays in memory: a killed export leaves no journal file behind, and
    // the new file is dropped on any failure anyway.
    if (!db.Open(workPath, !temporary) || (temporary && !db.Exec(QStringLiteral("PRAGMA journal_mode=MEMORY")))
        || !db.Exec(QStringLiteral("BEGIN IMMEDIATE"))) {
        result.error = db.Error();
        return result;
    }
    auto fail = [&](ExportResult r) {
        r.error = db.Error();
        db.Exec(QStringLiteral("ROLLBACK"));
        return r;
    };

    // Columns with a name; a second column of the same name (any letter case) is left out, as a
    // table cannot hold it twice.
    std::vector<ExportColumn> columns;
    std::set<QString> seen;
    for (ExportColumn& column : source.Columns(true)) {
        column.name = column.name.trimmed();
        if (!column.name.isEmpty() && seen.insert(column.name.toLower()).second)
            columns.push_back(std::move(column));
    }
    if (columns.empty()) {
        result.error = QStringLiteral("no column to export");
        db.Exec(QStringLiteral("ROLLBACK"));
        return result;
    }

    std::set<QString> existing;
    QString stored = ExistingTable(db.Handle(), table, existing);
    if (!stored.isEmpty()) {
        using ExistingTable = Options::ExistingTable;
        volibrary::MessageResult answer = options.existingTable == ExistingTable::Append
                                              ? volibrary::MessageResult::Ok
                                              : volibrary::MessageResult::Cancel;
        if (options.existingTable == ExistingTable::Ask && options.prompter) {
            answer = options.prompter->Message(
                {options.dialogCaption + QStringLiteral("  -  Table already exists..."),
                 TableExistsText(table, QFileInfo(path).absoluteFilePath()),
                 volibrary::MessageIcon::Exclamation, volibrary::MessageButtons::OkCancel, 0});
        }
        if (answer != volibrary::MessageResult::Ok) {
            db.Exec(QStringLiteral("ROLLBACK"));
            if (options.existingTable == ExistingTable::Refuse)
                result.error = QStringLiteral("table \"%1\" already exists").arg(stored);
            else
                result.cancelled = true;
            return result;
        }
        for (const ExportColumn& column : columns) {
            if (existing.count(column.name.toLower()))
                continue;
            if (!db.Exec(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3")
                             .arg(Quoted(stored), Quoted(column.name), SqlType(column.kind))))
                return fail(result);
        }
    } else {
        stored = table;
        QStringList fields;
        for (const ExportColumn& column : columns)
            fields << Quoted(column.name) + u' ' + SqlType(column.kind);
        if (!db.Exec(QStringLiteral("CREATE TABLE %1 (%2)").arg(Quoted(stored), fields.join(QStringLiteral(", ")))))
            return fail(result);
    }
    if (options.tableReady)
        options.tableReady();

    QStringList names;
    QStringList marks;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        names << Quoted(columns[i].name);
        marks << QStringLiteral("?%1").arg(i + 1);
    }
    const QByteArray insert = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                  .arg(Quoted(stored), names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")))
                                  .toUtf8();
    sqlite3_stmt*& statement = db.Statement();
    if (sqlite3_prepare_v2(db.Handle(), insert.constData(), int(insert.size()), &statement, nullptr) != SQLITE_OK)
        return fail(result);

    const ResultsGrid& grid = source.Grid();
    const volibrary::CellTextCodec& codec = grid.TextCodec();
    std::string number;
    for (int row = 1; row < source.Rows(); ++row) {
        if (!source.IsDataRow(row) || grid.RowData(row) != 0)
            continue;
        for (std::size_t i = 0; i < columns.size(); ++i) {
            const int index = int(i) + 1;
            const std::string_view cell = grid.TextUtf8(row, columns[i].col);
            if (columns[i].kind == DataKind::Number) {
                switch (TypedExportValue::OfNumberCell(codec, cell, number)) {
                case TypedExportValue::Kind::Number:
                    sqlite3_bind_double(statement, index, TypedExportValue::Value(number));
                    break;
                case TypedExportValue::Kind::Empty: sqlite3_bind_null(statement, index); break;
                case TypedExportValue::Kind::Text: // kept as the text it is rather than lost
                    sqlite3_bind_text(statement, index, cell.data(), int(cell.size()), SQLITE_TRANSIENT);
                    break;
                }
            } else if (columns[i].kind == DataKind::Date) {
                const auto date = codec.ReadDate(cell);
                if (date && date->date.isValid()) {
                    const QByteArray iso = (date->date.toString(QStringLiteral("yyyy-MM-dd"))
                                            + (date->HasTime() ? date->time.toString(QStringLiteral(" HH:mm:ss")) : QString()))
                                               .toLatin1();
                    sqlite3_bind_text(statement, index, iso.constData(), int(iso.size()), SQLITE_TRANSIENT);
                } else {
                    sqlite3_bind_text(statement, index, "", 0, SQLITE_STATIC);
                }
            } else {
                // Texts are stored without the spaces around them. (An empty text binds as "":
                // a null data pointer would be stored as NULL.)
                const QByteArray text =
                    volibrary::TrimSpaces(QString::fromUtf8(cell.data(), qsizetype(cell.size()))).toUtf8();
                sqlite3_bind_text(statement, index, text.isEmpty() ? "" : text.constData(), int(text.size()),
                                  SQLITE_TRANSIENT);
            }
        }
        if (sqlite3_step(statement) != SQLITE_DONE)
            return fail(result);
        sqlite3_reset(statement);
        ++result.count;
        if (progress && result.count % 20 == 0 && !progress(row, result.count)) {
            db.Exec(QStringLiteral("ROLLBACK"));
            result.cancelled = true;
            return result;
        }
    }
    sqlite3_finalize(statement);
    statement = nullptr;
    if (!db.Exec(QStringLiteral("COMMIT")))
        return fail(result);
    if (temporary) {
        // Closed before the rename so every byte is on disk.
        if (!db.Close()) {
            result.error = QStringLiteral("cannot close the database file");
            return result;
        }
        if (!temporary->Commit()) {
            result.error = temporary->errorString();
            return result;
        }
    }
    result.complete = true;
    return result;
}

} // namespace tabulor
