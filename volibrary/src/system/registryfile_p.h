#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace volibrary::Internal {

// One root key of the registry kept as a text file, in the layout of exported registry files:
//
//   ; comment
//   [Software\Tabulor]
//   "ColourText"=dword:000000ff        REG_DWORD: eight hex digits of the 32-bit value
//   "ExportFolder"="/home/u/Exports"   REG_SZ: quoted, with \\ \" \n \r \t escapes
//   @="..."                            the key's default (unnamed) value
//
// Sections are key paths below the root ("\" separated, no leading "\"; "[]" is the root itself).
// Key and value names compare ignoring case, as the registry does, and keep their first spelling.
// A value line of another type is kept as it stands and reads as its text. A line that reads as
// nothing (no "name"=data form, a broken quote or number, a value before any section) is kept
// unchanged where it stood, so writing the file never loses what someone put there by hand.
//
// Keys and values are found through hash indexes of their case-folded names, so parsing a file
// and every look-up take time in proportion to the text, whatever the number of keys.
class RegistryFile
{
public:
    // Unreadable: a line kept as it stood (text), not a value: never found by name.
    enum class Type { Text, DWord, Other, Unreadable };

    struct Value
    {
        QString name;
        Type type = Type::Text;
        QString text;       // Text: the text; Other: the data after "=" as written
        qint32 number = 0;  // DWord
    };

    struct Key
    {
        QString path;
        std::vector<Value> values;
        QHash<QString, std::size_t> valueIndex; // case-folded name -> position in values
    };

    static RegistryFile Parse(const QByteArray& contents);
    QByteArray Serialise(const QString& rootName) const;

    // Key paths are normalised by the caller (see NormaliseKeyPath).
    bool KeyExists(const QString& path) const;
    bool HasSubKeys(const QString& path) const;
    const Value* FindValue(const QString& path, const QString& name) const;
    void SetValue(const QString& path, Value value);
    // Removes the key itself (not its sub-keys, which the caller checks for); false if missing.
    bool RemoveKey(const QString& path);

    // "\Software//Tabulor\" -> "Software\Tabulor"; both separators accepted.
    static QString NormaliseKeyPath(const QString& path);

private:
    // A "name"=data or @=data line (trimmed); nothing when it does not read as one.
    static std::optional<Value> ParseValue(QStringView trimmed);
    Key* FindKey(const QString& path);
    const Key* FindKey(const QString& path) const;
    Key& KeyFor(const QString& path); // found or added
    static void SetValueOf(Key& key, Value value);

    std::vector<Key> m_keys;
    QStringList m_linesBeforeKeys; // unreadable lines above the first section
    QHash<QString, std::size_t> m_keyIndex; // case-folded path -> position in m_keys
};

} // namespace volibrary::Internal
