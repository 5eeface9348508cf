/*
 * Reads and writes a registry-like text file made of [key\path] sections followed by
 * "name"="text", "name"=dword:hex or @= default-value lines. Parse decodes the bytes, first as
 * UTF-8 and otherwise as Latin-1, and builds keys and values in file order, with case-folded
 * indexes for lookup. Lines it cannot read are kept in place, and Serialise writes them back
 * verbatim. Keys are found through m_keyIndex, which maps a folded path to its position in m_keys.
 */
#include "registryfile_p.h"

#include <QStringDecoder>

namespace volibrary::Internal {

namespace {

// The index form of a key path or value name: names compare ignoring case.
QString Folded(const QString& name) { return name.toCaseFolded(); }

// True only when the path is strictly below the ancestor. "A\\B" is below "a", but "AB" is not
// below "A" because the next character must be a backslash. An empty ancestor is the root, so
// every non-empty path is below it.
bool IsBelow(const QString& path, const QString& ancestor)
{
    if (ancestor.isEmpty())
        return !path.isEmpty();
    return path.size() > ancestor.size() && path.at(ancestor.size()) == u'\\'
           && path.startsWith(ancestor, Qt::CaseInsensitive);
}

// Escapes backslash, quote, newline, carriage return and tab; Unquote reverses each of these
// escapes.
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
        // Any other escaped character stands for itself, so \" yields a quote. A backslash that
        // ends the line gets no closing quote and fails below.
        if (c == u'\\' && pos + 1 < line.size()) {
            const QChar e = line[++pos];
            text += e == u'n' ? QChar(u'\n') : e == u'r' ? QChar(u'\r') : e == u't' ? QChar(u'\t') : e;
            continue;
        }
        text += c;
    }
    return std::nullopt;
}

QString DecodeText(const QByteArray& contents)
{
    // Stateless decoding, so any invalid byte sequence sets hasError. In that case the whole
    // content is read again as Latin-1, not just the bad part.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(contents);
    if (!utf8.hasError())
        return text;
    return QString::fromLatin1(contents); // files written by hand in a single-byte code page
}

} // namespace

QString RegistryFile::NormaliseKeyPath(const QString& path)
{
    // Forward slashes become backslashes and empty segments are dropped, so "/A//B/" becomes
    // "A\\B".
    QStringList parts = QString(path).replace(u'/', u'\\').split(u'\\', Qt::SkipEmptyParts);
    return parts.join(u'\\');
}

RegistryFile RegistryFile::Parse(const QByteArray& contents)
{
    RegistryFile file;
    Key* current = nullptr;
    const QString text = DecodeText(contents);
    // Lines are split on LF and any trailing CR is dropped, so files with CR LF endings parse the
    // same way.
    for (QStringView line : QStringView(text).split(u'\n')) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        const QStringView trimmed = line.trimmed();
        // The two comment lines that Serialise writes start with ';' and are skipped here, so they
        // do not pile up over repeated saves.
        if (trimmed.isEmpty() || trimmed.startsWith(u';') || trimmed.startsWith(u'#'))
            continue;
        if (trimmed.startsWith(u'[') && trimmed.endsWith(u']')) {
            // A repeated section header, in any case, reuses the existing key through KeyFor, so
            // the values of both sections merge.
            current = &file.KeyFor(NormaliseKeyPath(trimmed.mid(1, trimmed.size() - 2).toString()));
            continue;
        }
        std::optional<Value> value = ParseValue(trimmed);
        if (!value || !current) {
            // Kept as it stands, in its place: below its section, or above the first one (a value
            // there has no key to belong to).
            if (current)
                SetValueOf(*current, {QString(), Type::Unreadable, line.toString(), 0});
            else
                file.m_linesBeforeKeys.append(line.toString());
            continue;
        }
        // `current` stays valid: keys are only added when a section line starts one.
        SetValueOf(*current, std::move(*value));
    }
    return file;
}

// A name is a quoted text, or '@' for the default value with an empty name. '=' must follow
// immediately. Quoted data becomes Text, and anything after its closing quote is not kept.
// "dword:" plus hex becomes DWord, holding the bits as a signed 32-bit number, so dword:ffffffff
// gives -1. Any other data is kept raw as Other.
std::optional<RegistryFile::Value> RegistryFile::ParseValue(QStringView trimmed)
{
    Value value;
    qsizetype pos = 0;
    if (trimmed.startsWith(u'@')) {
        pos = 1;
    } else {
        const auto name = Unquote(trimmed, pos);
        if (!name)
            return std::nullopt;
        value.name = *name;
    }
    if (pos >= trimmed.size() || trimmed[pos] != u'=')
        return std::nullopt;
    ++pos;
    const QStringView data = trimmed.mid(pos);
    if (data.startsWith(u'"')) {
        qsizetype textPos = 0;
        const auto unquoted = Unquote(data, textPos);
        if (!unquoted)
            return std::nullopt;
        value.type = Type::Text;
        value.text = *unquoted;
    } else if (data.startsWith(QLatin1String("dword:"), Qt::CaseInsensitive)) {
        bool ok = false;
        const uint bits = data.mid(6).toUInt(&ok, 16);
        // Hex that does not convert fails the whole line, which Parse then keeps as an unreadable
        // line.
        if (!ok)
            return std::nullopt;
        value.type = Type::DWord;
        value.number = static_cast<qint32>(bits);
    } else {
        value.type = Type::Other;
        value.text = data.toString();
    }
    return value;
}

// Writes two comment lines, then the lines found before any key, then each key in insertion order
// with a blank line before its header. Values keep their order within a key.
QByteArray RegistryFile::Serialise(const QString& rootName) const
{
    QString out;
    out += QStringLiteral("; Registry values of %1, written by voLibrary.\n").arg(rootName);
    out += QStringLiteral(
        "; [key\\path], then \"name\"=\"text\" (REG_SZ) or \"name\"=dword:xxxxxxxx (REG_DWORD); @ is the default value.\n");
    for (const QString& line : m_linesBeforeKeys)
        out += line + u'\n';
    for (const Key& key : m_keys) {
        out += u'\n';
        out += u'[' + key.path + QLatin1String("]\n");
        for (const Value& value : key.values) {
            if (value.type == Type::Unreadable) {
                out += value.text + u'\n';
                continue;
            }
            out += value.name.isEmpty() ? QStringLiteral("@") : Quote(value.name);
            out += u'=';
            switch (value.type) {
            case Type::Text:
                out += Quote(value.text);
                break;
            case Type::DWord:
                // Always eight lower-case hex digits, zero-padded, so -1 is written as ffffffff
                // and 10 as 0000000a.
                out += QStringLiteral("dword:%1").arg(static_cast<quint32>(value.number), 8, 16, QChar(u'0'));
                break;
            case Type::Other:
            case Type::Unreadable:
                out += value.text;
                break;
            }
            out += u'\n';
        }
    }
    return out.toUtf8();
}

// Matches ignore case only; the path is not normalised here, so "A/B" does not find "A\\B".
RegistryFile::Key* RegistryFile::FindKey(const QString& path)
{
    const auto it = m_keyIndex.constFind(Folded(path));
    return it == m_keyIndex.constEnd() ? nullptr : &m_keys[*it];
}

const RegistryFile::Key* RegistryFile::FindKey(const QString& path) const
{
    const auto it = m_keyIndex.constFind(Folded(path));
    return it == m_keyIndex.constEnd() ? nullptr : &m_keys[*it];
}

RegistryFile::Key& RegistryFile::KeyFor(const QString& path)
{
    if (Key* key = FindKey(path))
        return *key;
    // The new key's position is the size of m_keys before the push, which is where push_back
    // places it.
    m_keyIndex.insert(Folded(path), m_keys.size());
    m_keys.push_back({path, {}, {}});
    return m_keys.back();
}

bool RegistryFile::KeyExists(const QString& path) const
{
    // The empty path is the root and always exists.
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
    const auto it = key->valueIndex.constFind(Folded(name));
    return it == key->valueIndex.constEnd() ? nullptr : &key->values[*it];
}

void RegistryFile::SetValue(const QString& path, Value value)
{
    SetValueOf(KeyFor(path), std::move(value));
}

// Replacing a value keeps both its position and the spelling of the first name seen, so "Name"
// followed by "NAME" is written back as "Name".
void RegistryFile::SetValueOf(Key& key, Value value)
{
    if (value.type == Type::Unreadable) {
        key.values.push_back(std::move(value)); // a kept line, not a value: no name to find it by
        return;
    }
    const QString folded = Folded(value.name);
    const auto it = key.valueIndex.constFind(folded);
    if (it != key.valueIndex.constEnd()) {
        Value& existing = key.values[*it];
        value.name = existing.name; // keep the first spelling
        existing = std::move(value);
        return;
    }
    key.valueIndex.insert(folded, key.values.size());
    key.values.push_back(std::move(value));
}

bool RegistryFile::RemoveKey(const QString& path)
{
    const auto it = m_keyIndex.constFind(Folded(path));
    // A key that exists only because keys below it do cannot be removed on its own.
    if (it == m_keyIndex.constEnd())
        return false;
    // The erase shifts every later key down by one, so the whole index is rebuilt from the new
    // positions.
    m_keys.erase(m_keys.begin() + std::ptrdiff_t(*it));
    m_keyIndex.clear();
    for (std::size_t i = 0; i < m_keys.size(); ++i)
        m_keyIndex.insert(Folded(m_keys[i].path), i);
    return true;
}

} // namespace volibrary::Internal
