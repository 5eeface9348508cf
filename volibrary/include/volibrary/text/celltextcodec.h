#pragma once

#include <volibrary/text/datetext.h>
#include <volibrary/volibrary_export.h>

#include <QCollator>
#include <QLocale>
#include <QString>
#include <QStringView>

#include <memory>
#include <optional>
#include <string>
#include <string_view>

class QVariant;

namespace volibrary {

namespace Internal {
class TextConventions;
}

// The one place where numbers and dates become cell text and cell text becomes numbers and
// dates. Built once with the display locale (the user's locale for a session); cells are written
// in that locale and read back with it, so loading, totals, sorting and alignment agree on what a
// cell holds. SQL literals are not cell text and do not go through here.
//
//   const CellTextCodec codec(QLocale());     // the display locale
//   codec.Format(1234.5, "#,##0.00")        // de-DE "1.234,50", en-US "1,234.50"
//   codec.ReadNumber(u"1.234,50")           // de-DE 1234.5; "05.01.2024" and "0.5" are no numbers
//   codec.FormatStored("1234.5", "General Number", CellTextCodec::Digits::Double, out)
//
// Cheap to copy (the locale's resolved conventions are shared). Patterns are those of
// FormatValue (formatvalue.h), which is this codec built for a given locale.
class VOLIBRARY_EXPORT CellTextCodec
{
public:
    explicit CellTextCodec(const QLocale& locale);

    const QLocale& Locale() const { return m_locale; }
    QChar DecimalPoint() const;
    QChar MinusSign() const;

    // A cell text (in this locale) with a pattern: numbers and dates are rewritten, other texts
    // come back as they are.
    QString Format(const QString& text, const QString& pattern) const;
    QString Format(double value, const QString& pattern) const;
    QString Format(const DateTimeValue& value, const QString& pattern) const;
    QString FormatVariant(const QVariant& value, const QString& pattern) const;

    // Stored values, as the data layer writes them ("-12", "1234.5", "1e+20", "12.50": "."
    // decimals, no grouping), become cell text. Integer and exact decimal columns keep every
    // digit they have (Exact: "General Number" never switches them to an exponent); floating
    // columns show at most 15 significant digits (Double). Returns false, leaving `out` alone,
    // when the stored text is no number of that form.
    enum class Digits { Double, Exact };
    bool FormatStored(std::string_view stored, const QString& pattern, Digits digits,
                      std::string& out) const;

    // A number's "General Number" form as UTF-8, the very text Format(value, "General Number")
    // gives, written into `out` (GeneralNumberCapacity bytes) without allocating: for code that
    // compares the forms of many cells. Returns the length (0 for a value that is no finite
    // number, whose form is empty).
    static constexpr std::size_t GeneralNumberCapacity = 48;
    std::size_t GeneralNumberUtf8(double value, char* out) const;

    // Cell text (UTF-8 or UTF-16) as a number: the locale's decimal point, thousands separators
    // only before groups of exactly three digits, its currency symbol, a sign or brackets.
    // Dates, words and empty texts give nothing.
    std::optional<double> ReadNumber(QStringView text) const;
    std::optional<double> ReadNumber(std::string_view utf8) const;
    bool LooksNumeric(QStringView text) const { return ReadNumber(text).has_value(); }
    bool LooksNumeric(std::string_view utf8) const { return ReadNumber(utf8).has_value(); }

    // A number cell as files outside the program want it: "." decimals, no grouping, no currency,
    // a leading "-" for brackets ("1.234,50" in de-DE and "1,234.50" in en-US both give
    // "1234.5"). A cell without grouping or symbols keeps its digits as they are ("12,50" in
    // de-DE gives "12.50"); other cells are written from their value with the shortest text that
    // reads back the same. Returns false,
    // leaving `out` empty, when the cell is no number.
    bool PlainNumber(std::string_view utf8, std::string& out) const;

    // Cell text as a date, a date and time, or a time (see ParseDateText).
    std::optional<DateTimeValue> ReadDate(QStringView text) const;
    // The same for UTF-8 cell bytes; the ISO forms the load writes ("2024-01-05",
    // "2024-01-05 14:30:15") are read without a detour through UTF-16 (exports read every cell).
    std::optional<DateTimeValue> ReadDate(std::string_view utf8) const;

    // Text order of the locale, ignoring case: sorts take one key per distinct text and compare
    // keys; texts whose keys compare equal sort and group as equal.
    QCollatorSortKey SortKey(const QString& text) const;
    int CompareText(const QString& a, const QString& b) const;

private:
    QLocale m_locale;
    std::shared_ptr<const Internal::TextConventions> m_conventions;
};

} // namespace volibrary
