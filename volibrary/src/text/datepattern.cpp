/*
 * Formats dates through custom patterns in two stages. Tokenise splits a pattern into letter runs,
 * literal text and am/pm designators, then marks which m runs mean minutes. FormatDatePattern
 * walks those tokens, appending each part and turning / and : in literal text into the
 * conventions' separators. FormatDatePattern and IsDatePattern both take their tokens from a
 * per-thread cache of the last pattern seen.
 */
#include "datepattern_p.h"

#include "textconventions_p.h"

#include <vector>

namespace volibrary::Internal {

namespace {

// A literal has a null letter and only text; letter a marks an am/pm designator whose text keeps
// its written spelling; any other letter is a run repeated count times.
struct Token
{
    QChar letter;    // lower-case pattern letter, or null for a literal
    int count = 0;   // run length of the letter
    QString text;    // literal text, or the am/pm designator as written
    // Set only for m runs of one or two letters that the second pass of Tokenise reads as minutes.
    bool minute = false;
};

// Case-insensitive; a is left out because designators are matched as whole words before this test.
bool IsDateLetter(QChar c)
{
    switch (c.toLower().unicode()) {
    case u'd': case u'w': case u'm': case u'q': case u'y': case u'h': case u'n': case u's':
    case u't': case u'c':
        return true;
    default:
        return false;
    }
}

// Am/pm designators, longest first; the case of the written designator picks the output case.
const char* const kDesignators[] = {"am/pm", "a/p", "ampm"};

std::vector<Token> Tokenise(const QString& pattern)
{
    std::vector<Token> tokens;
    const auto literal = [&tokens](const QString& text) {
        if (!tokens.empty() && tokens.back().letter.isNull())
            tokens.back().text += text;
        else
            tokens.push_back({QChar(), 0, text});
    };
    for (qsizetype i = 0; i < pattern.size();) {
        const QChar c = pattern.at(i);
        // An unclosed quote takes the rest of the pattern as literal text; i then lands past the
        // closing quote or past the end.
        if (c == u'"') {
            const qsizetype end = pattern.indexOf(u'"', i + 1);
            const qsizetype stop = end < 0 ? pattern.size() : end;
            literal(pattern.mid(i + 1, stop - i - 1));
            i = stop + 1;
            continue;
        }
        // A trailing backslash with nothing after it is dropped.
        if (c == u'\\') {
            if (i + 1 < pattern.size())
                literal(QString(pattern.at(i + 1)));
            i += 2;
            continue;
        }
        bool designator = false;
        for (const char* d : kDesignators) {
            const QLatin1StringView name(d);
            if (QStringView(pattern).mid(i).startsWith(name, Qt::CaseInsensitive)) {
                tokens.push_back({QChar(u'a'), 1, pattern.mid(i, name.size())});
                i += name.size();
                designator = true;
                break;
            }
        }
        if (designator)
            continue;
        // Letters of one kind join across case, so "Yyyy" is one y run of count 4.
        if (IsDateLetter(c)) {
            const QChar lower = c.toLower();
            qsizetype j = i;
            while (j < pattern.size() && pattern.at(j).toLower() == lower)
                ++j;
            tokens.push_back({lower, int(j - i), {}});
            i = j;
            continue;
        }
        literal(QString(c));
        ++i;
    }
    // "m" means minutes right after an hour or right before seconds (literals between allowed).
    int previous = -1;
    // previous holds the last letter token, literals skipped: in "h:mm" the m run follows h, in
    // "mm:ss" it precedes s, and in "dd/mm/yy" neither holds, so mm stays the month.
    for (size_t k = 0; k < tokens.size(); ++k) {
        Token& token = tokens[k];
        if (token.letter.isNull())
            continue;
        if (token.letter == u'm' && token.count <= 2) {
            bool afterHour = previous >= 0 && tokens[size_t(previous)].letter == u'h';
            bool beforeSecond = false;
            for (size_t n = k + 1; n < tokens.size(); ++n) {
                if (tokens[n].letter.isNull())
                    continue;
                beforeSecond = tokens[n].letter == u's';
                break;
            }
            token.minute = afterHour || beforeSecond;
        }
        previous = int(k);
    }
    return tokens;
}

// Pads with leading zeros but never cuts: Padded(5, 2) is "05", Padded(2024, 2) stays "2024".
QString Padded(int number, int width)
{
    QString text = QString::number(number);
    if (text.size() < width)
        text.prepend(QString(width - text.size(), u'0'));
    return text;
}

// Grids format every cell of a column with the same pattern: keep the last one tokenised.
const std::vector<Token>& CachedTokens(const QString& pattern)
{
    // The returned reference is replaced when the same thread asks for another pattern, so it must
    // not be held across such a call.
    thread_local QString cachedPattern;
    thread_local std::vector<Token> cachedTokens;
    thread_local bool filled = false;
    if (!filled || cachedPattern != pattern) {
        cachedTokens = Tokenise(pattern);
        cachedPattern = pattern;
        filled = true;
    }
    return cachedTokens;
}

// For am/pm and a/p the halves of the written text come back as written, so "AM/PM" gives "AM" or
// "PM"; only ampm uses the conventions' texts, lower-cased unless its first letter is upper case.
QString Designator(const QString& written, bool pm, const TextConventions& conventions)
{
    const QString lower = written.toLower();
    const bool upperCase = written.at(0).isUpper();
    QString text;
    if (lower == u"am/pm") {
        text = pm ? written.mid(3) : written.left(2);
        return text;
    }
    if (lower == u"a/p")
        return pm ? written.mid(2) : written.left(1);
    text = pm ? conventions.PmText() : conventions.AmText();
    return upperCase ? text : text.toLower();
}

QString QtFormat(const DateTimeValue& value, const QString& format, const TextConventions& conventions)
{
    return conventions.Locale().toString(QDateTime(value.date, value.time), format);
}

} // namespace

// Also fills the token cache, so a following FormatDatePattern with the same pattern reuses it.
bool IsDatePattern(const QString& pattern)
{
    for (const Token& token : CachedTokens(pattern))
        if (!token.letter.isNull())
            return true;
    return false;
}

QString FormatGeneralDate(const DateTimeValue& value, const TextConventions& conventions)
{
    const QLocale& locale = conventions.Locale();
    // HasDate is false for an invalid date and for the serial day 0, so a time alone prints only
    // the long time.
    if (!value.HasDate())
        return locale.toString(value.time, conventions.LongTimeFormat());
    const QString date = locale.toString(value.date, conventions.ShortDateFormat());
    if (!value.HasTime())
        return date;
    return date + u' ' + locale.toString(value.time, conventions.LongTimeFormat());
}

QString FormatDatePattern(const DateTimeValue& value, const QString& pattern,
                          const TextConventions& conventions)
{
    const std::vector<Token>& tokens = CachedTokens(pattern);
    // A designator anywhere in the pattern switches every h run to the 12-hour clock.
    bool twelveHour = false;
    for (const Token& token : tokens)
        if (token.letter == u'a')
            twelveHour = true;

    const QLocale& locale = conventions.Locale();
    const QDate& date = value.date;
    const QTime& time = value.time;
    QString text;
    for (const Token& token : tokens) {
        if (token.letter.isNull()) {
            for (const QChar c : token.text) {
                if (c == u'/')
                    text += conventions.DateSeparator();
                else if (c == u':')
                    text += conventions.TimeSeparator();
                else
                    text += c;
            }
            continue;
        }
        const int n = token.count;
        switch (token.letter.unicode()) {
        case u'd':
            // Five d's give the short date and six or more the long date, both through Qt formats.
            if (n == 1)
                text += QString::number(date.day());
            else if (n == 2)
                text += Padded(date.day(), 2);
            else if (n == 3)
                text += locale.dayName(date.dayOfWeek(), QLocale::ShortFormat);
            else if (n == 4)
                text += locale.dayName(date.dayOfWeek(), QLocale::LongFormat);
            else if (n == 5)
                text += QtFormat(value, conventions.ShortDateFormat(), conventions);
            else
                text += QtFormat(value, conventions.LongDateFormat(), conventions);
            break;
        case u'w':
            // Qt numbers Monday 1 to Sunday 7, so % 7 + 1 makes Sunday 1. ww counts Sunday-started
            // weeks with week 1 holding 1 January: in 2024, 1 January a Monday, 6 January gives (5
            // + 1) / 7 + 1 = 1 and Sunday 7 January (6 + 1) / 7 + 1 = 2.
            if (n == 1)
                text += QString::number(date.dayOfWeek() % 7 + 1);
            else
                text += QString::number((date.dayOfYear() - 1 + QDate(date.year(), 1, 1).dayOfWeek() % 7) / 7 + 1);
            break;
        // A minute run wins over the month; mmm gives the conventions' abbreviation and four or
        // more m's the long month name.
        case u'm':
            if (token.minute)
                text += n == 1 ? QString::number(time.minute()) : Padded(time.minute(), 2);
            else if (n == 1)
                text += QString::number(date.month());
            else if (n == 2)
                text += Padded(date.month(), 2);
            else if (n == 3)
                text += conventions.MonthAbbreviation(date.month());
            else
                text += locale.monthName(date.month(), QLocale::LongFormat);
            break;
        case u'q':
            // May gives (5 - 1) / 3 + 1 = 2.
            text += QString::number((date.month() - 1) / 3 + 1);
            break;
        case u'y':
            // One y is the day of the year, yy the last two digits (2005 gives "05"), and three or
            // more the four-digit year.
            if (n == 1)
                text += QString::number(date.dayOfYear());
            else if (n == 2)
                text += Padded(date.year() % 100, 2);
            else
                text += Padded(date.year(), 4);
            break;
        case u'h': {
            int hour = time.hour();
            // Hour 0 becomes 12 and 13 becomes 1; 12 stays 12.
            if (twelveHour) {
                hour %= 12;
                if (hour == 0)
                    hour = 12;
            }
            text += n == 1 ? QString::number(hour) : Padded(hour, 2);
            break;
        }
        case u'n':
            text += n == 1 ? QString::number(time.minute()) : Padded(time.minute(), 2);
            break;
        case u's':
            text += n == 1 ? QString::number(time.second()) : Padded(time.second(), 2);
            break;
        case u't':
            // "ttttt" is the long time; shorter runs are not letters of the syntax.
            if (n >= 5)
                text += locale.toString(time, conventions.LongTimeFormat());
            else
                text += QString(n, u't');
            break;
        case u'c':
            text += FormatGeneralDate(value, conventions);
            break;
        case u'a':
            // Hours from 12 on are pm, so noon takes the pm text.
            text += Designator(token.text, time.hour() >= 12, conventions);
            break;
        default:
            break;
        }
    }
    return text;
}

} // namespace volibrary::Internal
