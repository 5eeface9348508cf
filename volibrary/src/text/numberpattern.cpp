/*
 * Formats numbers with a custom digit pattern. FormatNumberPattern gets the pattern's parsed
 * sections from a per-thread cache, filled by SplitSections and ParseSection, and picks the
 * positive, negative or zero section. RenderSection shifts the decimal point for percent and
 * thousands scaling and rounds with RoundToSignificant and RoundToFixed. It then joins the outputs
 * of RenderWhole, RenderFraction and RenderExponent, using the conventions' minus sign, decimal
 * point and group separator. ParseSection stores each section as token lists for the whole,
 * fraction, exponent and suffix parts, merging adjacent literals through AddLiteral.
 */
#include "numberpattern_p.h"

#include "decimaldigits_p.h"
#include "textconventions_p.h"

#include <QStringList>

#include <vector>

namespace volibrary::Internal {

namespace {

// One pattern element: a "0" or "#" digit placeholder, or a run of literal text held in text.
struct Token
{
    enum class Kind { Zero, Hash, Literal };
    Kind kind = Kind::Literal;
    QString text;

    bool IsPlaceholder() const { return kind != Kind::Literal; }
};

struct Section
{
    std::vector<Token> whole;     // before the decimal point
    std::vector<Token> fraction;  // after the decimal point (up to the exponent)
    std::vector<Token> exponentDigits;
    std::vector<Token> suffix;    // literals after the exponent
    bool hasPoint = false;
    // grouping is set by a comma between two whole placeholders. scaleThousands counts the commas
    // right before the point or at the end, each dividing by 1000. exponentLetter keeps the case
    // written.
    bool grouping = false;
    int scaleThousands = 0;
    bool percent = false;
    bool scientific = false;
    bool exponentPlus = false;
    QString exponentLetter;
};

// Splits at ";" outside quotes and escapes.
QStringList SplitSections(const QString& pattern)
{
    QStringList sections;
    QString current;
    bool quoted = false;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern.at(i);
        // Quote marks toggle quoting and are kept, so ParseSection sees them again. Inside quotes,
        // a backslash or ';' is a plain character.
        if (c == u'"')
            quoted = !quoted;
        // An escaped pair is copied whole, so "0\;0;-0" splits into "0\;0" and "-0".
        if (!quoted && c == u'\\' && i + 1 < pattern.size()) {
            current += c;
            current += pattern.at(++i);
            continue;
        }
        if (!quoted && c == u';') {
            sections << current;
            current.clear();
            continue;
        }
        current += c;
    }
    // The last section is always added, so "0;" yields two sections, the second empty.
    sections << current;
    return sections;
}

void AddLiteral(std::vector<Token>& tokens, const QString& text)
{
    if (!tokens.empty() && tokens.back().kind == Token::Kind::Literal)
        tokens.back().text += text;
    else
        tokens.push_back({Token::Kind::Literal, text});
}

Section ParseSection(const QString& text)
{
    Section section;
    // target is the list receiving the next tokens. It only moves forward: whole, fraction,
    // exponent digits, suffix.
    std::vector<Token>* target = &section.whole;
    int pendingCommas = 0; // commas seen after a whole-part placeholder, not yet followed by one
    bool wholePlaceholderSeen = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'"') {
            // An unclosed quote runs to the end of the section.
            const qsizetype end = text.indexOf(u'"', i + 1);
            const qsizetype stop = end < 0 ? text.size() : end;
            AddLiteral(*target, text.mid(i + 1, stop - i - 1));
            i = stop;
            continue;
        }
        if (c == u'\\') {
            if (i + 1 < text.size())
                AddLiteral(*target, QString(text.at(++i)));
            continue;
        }
        if (c == u'0' || c == u'#') {
            // Once the exponent's suffix has started, digit characters are plain text.
            if (target == &section.suffix) {
                AddLiteral(*target, QString(c));
                continue;
            }
            if (target == &section.whole) {
                // In "#,##0", the comma after the first '#' waits here and turns into grouping
                // when the next placeholder comes. Commas before any whole placeholder are
                // dropped.
                if (pendingCommas > 0)
                    section.grouping = true;
                pendingCommas = 0;
                wholePlaceholderSeen = true;
            }
            target->push_back({c == u'0' ? Token::Kind::Zero : Token::Kind::Hash, {}});
            continue;
        }
        if (c == u',' && target == &section.whole) {
            if (wholePlaceholderSeen)
                ++pendingCommas;
            continue;
        }
        if (c == u'.' && target == &section.whole) {
            section.hasPoint = true;
            // Commas still pending at the point scale instead of grouping. "#,##0,.00" both groups
            // and divides by 1000.
            section.scaleThousands = pendingCommas;
            pendingCommas = 0;
            target = &section.fraction;
            continue;
        }
        // "E" starts an exponent only when a sign follows it directly, so a bare "E" stays
        // literal. The sign only decides whether positive exponents show a "+".
        if ((c == u'E' || c == u'e') && i + 1 < text.size()
            && (text.at(i + 1) == u'+' || text.at(i + 1) == u'-') && target != &section.suffix
            && target != &section.exponentDigits) {
            section.scientific = true;
            section.exponentLetter = QString(c);
            section.exponentPlus = text.at(i + 1) == u'+';
            ++i;
            target = &section.exponentDigits;
            continue;
        }
        // "%" sets the flag and also stays as a literal, so it prints where it was written.
        if (c == u'%')
            section.percent = true;
        // The first literal after the exponent digits ends them, and everything after it goes to
        // the suffix.
        if (target == &section.exponentDigits)
            target = &section.suffix;
        AddLiteral(*target, QString(c));
    }
    // Commas at the end of a pattern with no point also scale, so "0," divides by 1000.
    if (target == &section.whole)
        section.scaleThousands = pendingCommas;
    return section;
}

QString Grouped(const std::string& digits, QChar separator)
{
    QString text;
    const int n = int(digits.size());
    for (int i = 0; i < n; ++i) {
        // Puts a separator before each run of three digits counted from the right: "1234567" gives
        // "1,234,567". There is never a leading separator.
        if (i > 0 && (n - i) % 3 == 0)
            text += separator;
        text += QChar(digits[size_t(i)]);
    }
    return text;
}

int CountPlaceholders(const std::vector<Token>& tokens, Token::Kind kind)
{
    int count = 0;
    for (const Token& token : tokens)
        if (token.kind == kind)
            ++count;
    return count;
}

int CountPlaceholders(const std::vector<Token>& tokens)
{
    return CountPlaceholders(tokens, Token::Kind::Zero) + CountPlaceholders(tokens, Token::Kind::Hash);
}

// The whole part: digits fill the placeholders from the right; extra digits go into the first.
QString RenderWhole(const Section& section, std::string digits, const TextConventions& conventions)
{
    const int placeholders = CountPlaceholders(section.whole);
    const int zeros = CountPlaceholders(section.whole, Token::Kind::Zero);
    QString text;
    if (placeholders == 0) {
        // No whole placeholders (".00"): the whole digits still show, right before the point.
        for (const Token& token : section.whole)
            text += token.text;
        return text + QString::fromLatin1(digits.c_str());
    }
    if (section.grouping) {
        // Grouped: the literals before the first and after the last placeholder stay.
        if (int(digits.size()) < zeros)
            digits.insert(digits.begin(), size_t(zeros) - digits.size(), '0');
        // Grouping implies at least one placeholder, so both scans stop. Literals between
        // placeholders are dropped in this mode.
        size_t first = 0;
        while (!section.whole[first].IsPlaceholder())
            ++first;
        size_t last = section.whole.size() - 1;
        while (!section.whole[last].IsPlaceholder())
            --last;
        for (size_t i = 0; i < first; ++i)
            text += section.whole[i].text;
        text += Grouped(digits, conventions.GroupSeparator());
        for (size_t i = last + 1; i < section.whole.size(); ++i)
            text += section.whole[i].text;
        return text;
    }
    // Ungrouped: assign digits to placeholders right to left, literals keep their places.
    std::vector<QString> filled(section.whole.size());
    // With "0-00" and digits "12345", the two right placeholders take '5' and '4' and the first
    // takes "123", giving "123-45". With digits "7", the result is "0-07".
    int digitIndex = int(digits.size()) - 1;
    int remaining = placeholders;
    for (int i = int(section.whole.size()) - 1; i >= 0; --i) {
        const Token& token = section.whole[size_t(i)];
        if (!token.IsPlaceholder()) {
            filled[size_t(i)] = token.text;
            continue;
        }
        --remaining;
        if (remaining == 0 && digitIndex >= 0) {
            filled[size_t(i)] = QString::fromLatin1(digits.c_str(), digitIndex + 1);
            digitIndex = -1;
        } else if (digitIndex >= 0) {
            filled[size_t(i)] = QChar(digits[size_t(digitIndex--)]);
        } else if (token.kind == Token::Kind::Zero) {
            filled[size_t(i)] = QStringLiteral("0");
        }
    }
    for (const QString& part : filled)
        text += part;
    return text;
}

QString RenderFraction(const Section& section, const std::string& digits)
{
    // Trailing zeros under "#" placeholders are dropped.
    std::vector<int> placeholderIndex;
    // The k-th fraction digit belongs to the k-th placeholder. RoundToFixed was called with the
    // placeholder count, so there is one digit per placeholder.
    for (size_t i = 0; i < section.fraction.size(); ++i)
        if (section.fraction[i].IsPlaceholder())
            placeholderIndex.push_back(int(i));
    int shown = int(digits.size());
    // With ".0#" and fraction "50", the '0' under "#" is dropped, giving ".5". Digits under "0"
    // are always kept.
    while (shown > 0 && digits[size_t(shown - 1)] == '0'
           && section.fraction[size_t(placeholderIndex[size_t(shown - 1)])].kind == Token::Kind::Hash)
        --shown;
    QString text;
    int k = 0;
    for (const Token& token : section.fraction) {
        if (!token.IsPlaceholder()) {
            text += token.text;
            continue;
        }
        if (k < shown)
            text += QChar(digits[size_t(k)]);
        ++k;
    }
    return text;
}

QString RenderExponent(const Section& section, int exponent)
{
    QString text = section.exponentLetter;
    // A negative exponent always shows '-'. '+' shows only for "E+" patterns.
    if (exponent < 0)
        text += u'-';
    else if (section.exponentPlus)
        text += u'+';
    QString digits = QString::number(std::abs(exponent));
    // Only "0" placeholders set a minimum width: "E+00" shows 5 as "E+05" and 123 as "E+123".
    const int zeros = CountPlaceholders(section.exponentDigits, Token::Kind::Zero);
    if (digits.size() < zeros)
        digits.prepend(QString(zeros - digits.size(), u'0'));
    text += digits;
    for (const Token& token : section.suffix)
        text += token.text;
    return text;
}

QString RenderSection(const Section& section, DecimalDigits number, bool withMinus,
                      const TextConventions& conventions)
{
    // Scaling moves the decimal point of the digits, so no digit is lost on the way.
    number.negative = false;
    if (!number.IsZero()) {
        // 0.256 with "0%" has pointPos 0, which becomes 2, meaning 25.6. It rounds to "26" and is
        // followed by the "%" literal.
        if (section.percent)
            number.pointPos += 2;
        number.pointPos -= 3 * section.scaleThousands;
    }
    const int decimals = CountPlaceholders(section.fraction);
    int exponent = 0;
    if (section.scientific && !number.IsZero()) {
        // For 12345 with "0.00E+00", rounding to 3 significant digits gives "123" with pointPos 5.
        // The point is then fixed after 1 whole digit, leaving exponent 4 and the output
        // "1.23E+04".
        const int wholeDigits = std::max(CountPlaceholders(section.whole), 1);
        number = RoundToSignificant(number, wholeDigits + decimals);
        exponent = number.pointPos - wholeDigits;
        number.pointPos = wholeDigits;
    }
    const FixedDigits fixed = RoundToFixed(number, decimals);

    QString text;
    // A value that rounds to zero prints without a minus: -0.004 with "0.00" gives "0.00".
    if (withMinus && !fixed.IsZero())
        text += conventions.MinusSign();
    text += RenderWhole(section, fixed.whole, conventions);
    if (section.hasPoint)
        text += conventions.DecimalPoint();
    text += RenderFraction(section, fixed.fraction);
    if (section.scientific)
        text += RenderExponent(section, exponent);
    return text;
}

} // namespace

bool IsNumberPattern(const QString& pattern)
{
    bool quoted = false;
    // Uses the same quote and escape rules as SplitSections, so an escaped or quoted 0 does not
    // count.
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern.at(i);
        if (c == u'"')
            quoted = !quoted;
        else if (!quoted && c == u'\\')
            ++i;
        else if (!quoted && (c == u'0' || c == u'#'))
            return true;
    }
    return false;
}

namespace {

// Grids format thousands of cells with the same pattern: keep the last one parsed per thread.
const std::vector<Section>& ParsedSections(const QString& pattern)
{
    // One pattern is cached per thread. The returned reference is only valid until the same thread
    // asks for a different pattern.
    thread_local QString cachedPattern;
    thread_local std::vector<Section> cachedSections;
    // The empty check forces a parse on the first call, when an empty pattern would otherwise
    // match the default cached string.
    if (cachedSections.empty() || cachedPattern != pattern) {
        cachedSections.clear();
        for (const QString& section : SplitSections(pattern))
            cachedSections.push_back(ParseSection(section));
        cachedPattern = pattern;
    }
    return cachedSections;
}

bool IsEmptySection(const Section& section)
{
    // A section counts as empty only when it produced no token, point or exponent, such as the
    // middle one of "0;;0". A section holding only literal text is not empty.
    return section.whole.empty() && section.fraction.empty() && !section.hasPoint
           && !section.scientific;
}

} // namespace

QString FormatNumberPattern(double value, const QString& pattern, const TextConventions& conventions)
{
    return FormatNumberPattern(ToDecimalDigits(value), pattern, conventions);
}

QString FormatNumberPattern(const DecimalDigits& number, const QString& pattern,
                            const TextConventions& conventions)
{
    const std::vector<Section>& sections = ParsedSections(pattern);
    // Section choice follows the classic rules: an empty negative or zero section falls back to
    // the first one; only the first section writes its own minus sign.
    if (number.negative && sections.size() >= 2 && !IsEmptySection(sections[1]))
        return RenderSection(sections[1], number, false, conventions);
    // A zero uses the third section only when the value is not also negative and a non-empty third
    // section exists.
    if (number.IsZero() && sections.size() >= 3 && !IsEmptySection(sections[2]))
        return RenderSection(sections[2], number, false, conventions);
    return RenderSection(sections[0], number, number.negative, conventions);
}

} // namespace volibrary::Internal
