/*
 * Picks a voLibrary key filter for each data type and runs inserted text through it as if it were
 * typed.
 */
#include "core/filters/filterkeyrules.h"

#include <volibrary/text/keypressvalidator.h>

namespace tabulor {

int FilterKeyRules::KeyPressTypeFor(long dataType)
{
    switch (dataType) {
    case 14: case 6: case 5: case 4:
        return volibrary::int6_DecimalNumeric;
    case 11: case 2: case 3:
        return volibrary::int5_NumericOnly;
    case 7:
        return volibrary::int11_DateCapture;
    default:
        return volibrary::int9_ConvertCommaAndQuotes;
    }
}

QString FilterKeyRules::Accepted(const QString& head, const QString& inserted, const QString& tail, int keyPressType)
{
    QString accepted;
    for (const QChar c : inserted) {
        // Control characters are dropped before they reach the validator.
        if (c.unicode() < 32)
            continue;
        // Each character is checked against the text as it would read with the characters accepted
        // so far. An answer of 0 drops the character, and any other answer is inserted in its
        // place.
        const std::int16_t answer =
            volibrary::ValidateKeyPress(std::int16_t(c.unicode()), head + accepted + tail, keyPressType);
        if (answer != 0)
            accepted += QChar(char16_t(answer));
    }
    return accepted;
}

} // namespace tabulor
