#pragma once

#include <QDate>
#include <QLocale>
#include <QString>

namespace tabulor {

// Turns filter values into the texts that replace their placeholders, with the filter's
// ValueFormat (a display pattern) when it has one. SQL literals only: they keep "." decimals
// whatever the user's locale; grid cells are written by the grid's text codec instead.
class FilterValueFormat
{
public:
    // A date with the pattern, or "Short Date" when the pattern is empty.
    static QString Date(const QDate& date, const QString& pattern);
    // The number the text holds, typed in `typed`'s way (read by the number parser, so only a
    // number can come out), with the pattern when there is one, otherwise plainly with "." as
    // decimal separator.
    static QString Number(const QString& text, const QString& pattern, const QLocale& typed);
    // A text, formatted by the pattern when there is one (a text that is no number or date comes
    // back as it is).
    static QString Text(const QString& text, const QString& pattern);
};

} // namespace tabulor
