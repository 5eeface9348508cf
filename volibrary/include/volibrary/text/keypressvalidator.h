#pragma once

#include <volibrary/volibrary_export.h>

#include <QString>

#include <cstdint>

namespace volibrary {

// The key filters input boxes apply in their key-press handlers.
enum enuKeyPressTypes : int {
    int0_AnyKeysAllowed = 0,
    int1_AlphabetOnly = 1,
    int2_AlphabetNoSpaces = 2,
    int3_AlphaNumeric = 3,
    int4_AlphaNumericNoSpaces = 4,
    int5_NumericOnly = 5,
    int6_DecimalNumeric = 6,
    int7_ConvertComma = 7,
    int8_ConvertQuotes = 8,
    int9_ConvertCommaAndQuotes = 9,
    int10_TimeCapture = 10,
    int11_DateCapture = 11,
    int12_NumericDashSemiColonOnly = 12,
    int13_AlphaNumericDashSlashOnly = 13,
    int14_AlphaNumericDashSemiColonOnly = 14,
    int15_AlphaNumericExtendedNoSpaces = 15,
    int16_DoubleQuoteToSingle = 16,
    int17_PhoneNumber = 17,
};

// The key code to let through for a key typed into a box holding p_strEntireTextString: the
// code itself, a replacement (for example "," becoming ";"), or 0 to swallow the key.
// Backspace (8) and Enter (13) pass every filter but the unknown ones; an unknown filter kind
// swallows every key. p_strFormat is accepted for callers that pass one and is not used.
//   ValidateKeyPress('.', "1.5", int6_DecimalNumeric) == 0
VOLIBRARY_EXPORT std::int16_t ValidateKeyPress(std::int16_t p_intKeyPress,
                                               const QString& p_strEntireTextString,
                                               int p_intKeyPressType,
                                               const QString& p_strFormat = QString());

} // namespace volibrary
