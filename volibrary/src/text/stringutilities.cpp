/*
 * Small text helpers: trimming only spaces, keeping only printable ASCII, cutting out the text
 * between two markers, and replacing every case-insensitive match. StringSubstitute works on the
 * output of TrimSpaces, so its result never starts or ends with a space, even when nothing is
 * replaced.
 */
#include <volibrary/text/stringutilities.h>

namespace volibrary {

// Only spaces are trimmed: tabs and line breaks are content that callers substitute themselves.
QString TrimSpaces(const QString& text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text.at(first) == u' ')
        ++first;
    while (last > first && text.at(last - 1) == u' ')
        --last;
    return text.mid(first, last - first);
}

// Keeps only codes 32 to 126, so tabs, line breaks and every non-ASCII character are dropped, not
// replaced.
QString ClipString(const QString& p_strStringToClip)
{
    QString clipped;
    clipped.reserve(p_strStringToClip.size());
    for (const QChar ch : p_strStringToClip) {
        const char16_t code = ch.unicode();
        if (code >= 32 && code <= 126)
            clipped.append(ch);
    }
    return clipped;
}

// Returns empty when the text is empty or the start marker is absent. An empty or missing end
// marker takes the rest of the text, and an empty start marker matches at position 0.
QString GetSubString(const QString& p_strStringToAnalyse, const QString& p_strStartAfterString,
                     const QString& p_strEndBeforeString)
{
    if (p_strStringToAnalyse.isEmpty())
        return {};
    const qsizetype start = p_strStringToAnalyse.indexOf(p_strStartAfterString, 0, Qt::CaseSensitive);
    if (start < 0)
        return {};
    const qsizetype from = start + p_strStartAfterString.size();
    qsizetype end = p_strEndBeforeString.isEmpty()
                        ? -1
                        : p_strStringToAnalyse.indexOf(p_strEndBeforeString, from, Qt::CaseSensitive);
    if (end < 0)
        end = p_strStringToAnalyse.size();
    return p_strStringToAnalyse.mid(from, end - from);
}

QString StringSubstitute(const QString& p_strStringToRebuild, const QString& p_strFind,
                         const QString& p_strReplace)
{
    QString text = TrimSpaces(p_strStringToRebuild);
    if (text.isEmpty() || p_strFind.isEmpty())
        return text;

    qsizetype found = text.indexOf(p_strFind, 0, Qt::CaseInsensitive);
    if (found < 0)
        return text;

    // One pass building a new text: the search always resumes after the inserted replacement.
    QString rebuilt;
    rebuilt.reserve(text.size());
    qsizetype from = 0;
    // Matches are searched in the trimmed input, never in inserted replacements: "aXa" with find
    // "A" and replace "ab" gives "abXab".
    while (found >= 0) {
        rebuilt.append(QStringView(text).mid(from, found - from));
        rebuilt.append(p_strReplace);
        from = found + p_strFind.size();
        found = text.indexOf(p_strFind, from, Qt::CaseInsensitive);
    }
    rebuilt.append(QStringView(text).mid(from));
    return rebuilt;
}

} // namespace volibrary
