#pragma once

#include <QString>

namespace tabulor {

// The key rules of a filter's text box: which voLibrary key filter its data type uses, and what
// is left of a text once it has passed that filter one character at a time, as if typed. Typed
// keys, pasted text and a value picked from a look-up all go through here.
class FilterKeyRules
{
public:
    // 14, 6, 5, 4 -> decimal numeric; 11, 2, 3 -> numeric only; 7 -> date capture; anything
    // else -> commas and quotes converted.
    static int KeyPressTypeFor(long dataType);
    // The characters of `inserted` that the filter lets through (or their replacements), typed
    // between `head` and `tail`. Control characters are dropped.
    static QString Accepted(const QString& head, const QString& inserted, const QString& tail, int keyPressType);
};

} // namespace tabulor
