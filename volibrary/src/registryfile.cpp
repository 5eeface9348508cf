/*
 * Reads and writes a text form of registry keys: bracketed key paths, each followed by name=value
 * lines holding quoted text, dword: hex numbers or other raw data. Parse decodes the bytes, walks
 * them line by line and passes each value through SetValue. Duplicate keys and names therefore
 * merge the same way as later edits do. Serialise writes keys and values back in stored order. Key
 * paths and value names compare without case, and a key counts as existing when it or any key
 * below it is stored.
 */
#include "registryfile_p.h"

#include <QStringDecoder>

namespace volibrary::Internal {

namespace {

// Used for both key paths and value names: "Software\App" and "SOFTWARE\app" are the same key.
bool SamePath(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// True only for proper descendants. "A\B" is below "A", but "AB" and "A" itself are not, because
// the character right after the ancestor must be a backslash. An empty ancestor stands for the
// root, so every non-empty path is below it.
bool IsBelow(const QString& path, const QString& ancestor)
{
    if (ancestor.isEmpty())
        return !path.isEmpty();
    return path.size() > ancestor.size() && path.at(ancestor.size()) == u'\\'
           && path.startsWith(ancestor, Qt::CaseInsensitive);
}

// Escapes backslash, quote, newline, carriage return and tab, so a text can never break its line.
// Unquote maps each escape back.
QString Quote(const QString& text)
{
    QString quoted;
    quoted.reserve(text.size() + 2);
    quoted += u'"';
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'\\': quoted += QLatin1String("\\\\"); break;
        case u'"': quoted += QLatin1String("\\\""); break;
        case u'\n': quoted += QLatin1String("\\n"); break;
        case u'\r': quoted += QLatin1String("\\r"); break;
        case u'\t': quoted += QLatin1String("\\t"); break;
        default: quoted += c; break;
        }
    }
    quoted += u'"';
    return quoted;
}

// Reads a quoted text starting at `pos` (on the opening quote); moves `pos` past the closing one.
std::optional<QString> Unquote(QStringView line, qsizetype& pos)
{
    if (pos >= line.size() || line[pos] != u'"')
        return std::nullopt;
    QString text;
    for (++pos; pos < line.size(); ++pos) {
        const QChar c = line[pos];
        if (c == u'"') {
            ++pos;
            return text;
        }
        if (c == u'\\' && pos + 1 < line.size()) {
            const QChar e = line[++pos];
            text += e == u'n' ? QChar(u'\n') : e == u'r' ? QChar(u'\r') : e == u't' ? QChar(u'\t') : e;
            continue;
        }
        text += c;
    }
    // A text with no closing quote before the line ends is rejected, not taken up to the end of
    // the line.
    return std::nullopt;
}

// Strict UTF-8 is tried first. A single invalid sequence makes the whole file read as Latin-1,
// where every byte maps to one character and decoding cannot fail.
QString DecodeText(const QByteArray& contents)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(contents);
    if (!utf8.hasError())
        return text;
    return QString::fromLatin1(contents); // files written by hand in a single-byte code page
}

} // namespace

// Turns slashes into backslashes and drops empty parts. For example, "/Software//App/" becomes
// "Software\App".
QString RegistryFile::NormaliseKeyPath(const QString& path)
{
    QStringList parts = QString(path).replace(u'/', u'\\').split(u'\\', Qt::SkipEmptyParts);
    return parts.join(u'\\');
}

RegistryFile RegistryFile::Parse(const QByteArray& contents)
{
    RegistryFile file;
    Key* current = nullptr;
    const QString text = DecodeText(contents);
    // A value cannot span lines. The carriage return of CRLF files is dropped before trimming.
    for (QStringView line : QStringView(text).split(u'\n')) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        const QStringView trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(u';') || trimmed.startsWith(u'#'))
            continue;
        // A later section whose path matches an earlier one, ignoring case, reuses that key, so
        // its values merge into it.
        if (trimmed.startsWith(u'[') && trimmed.endsWith(u']')) {
            const QString path = NormaliseKeyPath(trimmed.mid(1, trimmed.size() - 2).toString());
            current = file.FindKey(path);
            if (!current) {
                file.m_keys.push_back({path, {}});
                current = &file.m_keys.back();
            }
            continue;
        }
        if (!current)
            continue; // values before any section have no key: ignored
        Value value;
        qsizetype pos = 0;
        // "@" stands for the default value, whose name stays empty.
        if (trimmed.startsWith(u'@')) {
            pos = 1;
        } else {
            const auto name = Unquote(trimmed, pos);
            if (!name)
                continue;
            value.name = *name;
        }
        // The "=" must follow the name directly; a space between them makes the line skipped.
        if (pos >= trimmed.size() || trimmed[pos] != u'=')
            continue;
        ++pos;
        const QStringView data = trimmed.mid(pos);
        if (data.startsWith(u'"')) {
            qsizetype textPos = 0;
            const auto unquoted = Unquote(data, textPos);
            if (!unquoted)
                continue;
            value.type = Type::Text;
            value.text = *unquoted;
        } else if (data.startsWith(QLatin1String("dword:"), Qt::CaseInsensitive)) {
            bool ok = false;
            // The hex digits are read as unsigned 32 bits and then reinterpreted as signed, so
            // dword:ffffffff is stored as -1.
            const uint bits = data.mid(6).toUInt(&ok, 16);
            if (!ok)
                continue;
            value.type = Type::DWord;
            value.number = static_cast<qint32>(bits);
        } else {
            // Any other data is kept verbatim and written back unchanged by Serialise.
            value.type = Type::Other;
            value.text = data.toString();
        }
        // A name repeated within a key replaces the earlier value but keeps the first spelling.
        file.SetValue(current->path, std::move(value));
        current = file.FindKey(current->path); // SetValue may not move keys, but stay safe
    }
    return file;
}

QByteArray RegistryFile::Serialise(const QString& rootName) const
{
    QString out;
    out += QStringLiteral("; Registry values of %1, written by voLibrary.\n").arg(rootName);
    out += QStringLiteral(
        "; [key\\path], then \"name\"=\"text\" (REG_SZ) or \"name\"=dword:xxxxxxxx (REG_DWORD); @ is the default value.\n");
    for (const Key& key : m_keys) {
        out += u'\n';
        out += u'[' + key.path + QLatin1String("]\n");
        for (const Value& value : key.values) {
            out += value.name.isEmpty() ? QStringLiteral("@") : Quote(value.name);
            out += u'=';
            switch (value.type) {
            case Type::Text:
                out += Quote(value.text);
                break;
            case Type::DWord:
                // Eight zero-padded hex digits of the unsigned bits: -1 is written as
                // dword:ffffffff, which Parse reads back as -1.
                out += QStringLiteral("dword:%1").arg(static_cast<quint32>(value.number), 8, 16, QChar(u'0'));
                break;
            case Type::Other:
                out += value.text;
                break;
            }
            out += u'\n';
        }
    }
    // Output is always UTF-8, whichever encoding the file was read in.
    return out.toUtf8();
}

RegistryFile::Key* RegistryFile::FindKey(const QString& path)
{
    for (Key& key : m_keys)
        if (SamePath(key.path, path))
            return &key;
    return nullptr;
}

const RegistryFile::Key* RegistryFile::FindKey(const QString& path) const
{
    for (const Key& key : m_keys)
        if (SamePath(key.path, path))
            return &key;
    return nullptr;
}

// The empty path is the root, which always exists.
bool RegistryFile::KeyExists(const QString& path) const
{
    if (path.isEmpty() || FindKey(path))
        return true;
    // Parent keys exist implicitly when a key below them does.
    return HasSubKeys(path);
}

bool RegistryFile::HasSubKeys(const QString& path) const
{
    for (const Key& key : m_keys)
        if (IsBelow(key.path, path))
            return true;
    return false;
}

const RegistryFile::Value* RegistryFile::FindValue(const QString& path, const QString& name) const
{
    const Key* key = FindKey(path);
    if (!key)
        return nullptr;
    for (const Value& value : key->values)
        if (SamePath(value.name, name))
            return &value;
    return nullptr;
}

void RegistryFile::SetValue(const QString& path, Value value)
{
    Key* key = FindKey(path);
    if (!key) {
        // New keys are appended, so Serialise writes them after all existing ones.
        m_keys.push_back({path, {}});
        key = &m_keys.back();
    }
    for (Value& existing : key->values) {
        if (SamePath(existing.name, value.name)) {
            value.name = existing.name; // keep the first spelling
            existing = std::move(value);
            return;
        }
    }
    key->values.push_back(std::move(value));
}

bool RegistryFile::RemoveKey(const QString& path)
{
    // Removes only the stored entry with this path; keys stored below it remain.
    for (auto it = m_keys.begin(); it != m_keys.end(); ++it) {
        if (SamePath(it->path, path)) {
            m_keys.erase(it);
            return true;
        }
    }
    // A key that exists only because keys below it do cannot be removed on its own.
    return false;
}

} // namespace volibrary::Internal
