/*
 * Parses ODBC-style connection strings into key/value attributes and writes them back.
 * SplitAttributes is the one tokenizer; the public functions filter, look up or rewrite its
 * attributes, then JoinAttributes rejoins their raw text with ';'. Because joining uses each
 * attribute's raw segment, untouched attributes keep their spelling and braces; only
 * ResolveRelativeDatabase rebuilds a segment.
 */
#include "core/report/connectionstringtext.h"

#include <QDir>
#include <QList>

namespace tabulor {

namespace {

// Keeps the written form for rewriting beside the parsed key and value used for matching.
struct Attribute
{
    QString raw;   // the segment as written, without its ';'
    QString key;   // trimmed
    QString value; // trimmed, braces removed
};

// Splits at ';' outside braces; "}}" inside braces stands for one '}'.
QList<Attribute> SplitAttributes(const QString& text)
{
    QList<Attribute> result;
    QString raw;
    bool inBraces = false;
    // A segment that is blank after trimming, as from ";;" or a trailing ';', produces no
    // attribute.
    auto flush = [&] {
        if (!raw.trimmed().isEmpty()) {
            Attribute a;
            a.raw = raw;
            const qsizetype eq = raw.indexOf(QLatin1Char('='));
            // A segment without '=' becomes a key with an empty value.
            a.key = (eq < 0 ? raw : raw.left(eq)).trimmed();
            QString value = eq < 0 ? QString() : raw.mid(eq + 1).trimmed();
            // Only a value wrapped in braces at both ends is unwrapped: "{a;b}}c}" gives "a;b}c".
            if (value.startsWith(QLatin1Char('{')) && value.endsWith(QLatin1Char('}')) &&
                value.size() >= 2)
                value =
                    value.mid(1, value.size() - 2).replace(QLatin1String("}}"), QLatin1String("}"));
            a.value = value;
            result.append(a);
        }
        raw.clear();
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (inBraces) {
            raw.append(c);
            // Inside braces, "}}" is copied as two characters and the braces stay open; a single
            // '}' closes them.
            if (c == QLatin1Char('}')) {
                if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('}'))
                    raw.append(text.at(++i));
                else
                    inBraces = false;
            }
        } else if (c == QLatin1Char(';')) {
            flush();
        } else {
            // A '{' opens braces anywhere outside them, not only at the start of a value.
            if (c == QLatin1Char('{'))
                inBraces = true;
            raw.append(c);
        }
    }
    flush();
    return result;
}

bool IsPasswordKey(const QString& key)
{
    // Matches PWD exactly, or any key containing "password" in any case, such as "DbPassword".
    return key.compare(QLatin1String("PWD"), Qt::CaseInsensitive) == 0 ||
           key.contains(QLatin1String("password"), Qt::CaseInsensitive);
}

QString JoinAttributes(const QList<Attribute>& attributes)
{
    QStringList parts;
    for (const Attribute& a : attributes)
        parts.append(a.raw.trimmed());
    return parts.join(QLatin1Char(';'));
}

bool IsRelativePath(const QString& path)
{
    // SQLite's in-memory name and "file:" URIs are never treated as relative paths.
    return !path.isEmpty() && !QDir::isAbsolutePath(path) && path != QLatin1String(":memory:") &&
           !path.startsWith(QLatin1String("file:"), Qt::CaseInsensitive);
}

} // namespace

QString RemovePasswords(const QString& connectionString)
{
    // Without '=' there is no attribute to drop, so a bare data source name comes back as given.
    if (!connectionString.contains(QLatin1Char('=')))
        return connectionString;
    QList<Attribute> attributes = SplitAttributes(connectionString);
    attributes.removeIf([](const Attribute& a) { return IsPasswordKey(a.key); });
    return JoinAttributes(attributes);
}

QString ConnectionAttribute(const QString& connectionString, const QString& key)
{
    // When a key repeats, the first matching attribute wins.
    for (const Attribute& a : SplitAttributes(connectionString)) {
        if (a.key.compare(key, Qt::CaseInsensitive) == 0)
            return a.value;
    }
    return {};
}

QString DataSourceNameForSaving(const QString& dataSourceName, const QString& extendedProperties)
{
    const QString dsn = dataSourceName.trimmed();
    // A plain name without '=' is returned trimmed.
    if (!dsn.isEmpty() && !dsn.contains(QLatin1Char('=')))
        return dsn;
    // A connection string in either place: its DSN when it names one, else the whole string.
    const QString text = dsn.isEmpty() ? extendedProperties.trimmed() : dsn;
    // For example, "DSN=Sales;PWD=x" saves "Sales", and "Driver=X;PWD=x" saves "Driver=X".
    const QString named = ConnectionAttribute(text, QStringLiteral("DSN"));
    if (!named.isEmpty())
        return named;
    return RemovePasswords(text);
}

QString ResolveRelativeDatabase(const QString& dataSource, const QString& baseFolder)
{
    // Without a base folder nothing is resolved.
    if (baseFolder.isEmpty())
        return dataSource;
    if (!dataSource.contains(QLatin1Char('='))) {
        const QString path = dataSource.trimmed();
        // A bare path resolves only when it ends in .sqlite or .db, in any case. For example,
        // "../a.db" against "/r/q" becomes "/r/a.db" after cleanPath.
        const bool sqliteFile = path.endsWith(QLatin1String(".sqlite"), Qt::CaseInsensitive) ||
                                path.endsWith(QLatin1String(".db"), Qt::CaseInsensitive);
        if (sqliteFile && IsRelativePath(path))
            return QDir::cleanPath(QDir(baseFolder).absoluteFilePath(path));
        return dataSource;
    }
    QList<Attribute> attributes = SplitAttributes(dataSource);
    bool changed = false;
    for (Attribute& a : attributes) {
        if (a.key.compare(QLatin1String("Database"), Qt::CaseInsensitive) == 0 &&
            IsRelativePath(a.value)) {
            const QString absolute = QDir::cleanPath(QDir(baseFolder).absoluteFilePath(a.value));
            // The segment is rebuilt from the key and the absolute path. If the path holds ';', it
            // is braced with '}' doubled, so SplitAttributes reads it back as one value.
            a.raw = a.key + QLatin1Char('=') +
                    (absolute.contains(QLatin1Char(';'))
                         ? QLatin1Char('{') +
                               QString(absolute).replace(QLatin1String("}"), QLatin1String("}}")) +
                               QLatin1Char('}')
                         : absolute);
            changed = true;
        }
    }
    // When nothing changed, the input comes back untouched, spacing included.
    return changed ? JoinAttributes(attributes) : dataSource;
}

} // namespace tabulor
