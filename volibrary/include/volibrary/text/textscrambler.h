#pragma once

#include <volibrary/volibrary_export.h>

#include <QString>

#include <cstdint>

namespace volibrary {

// Two reversible scramblers for keeping texts out of plain sight (grid cells, values held in
// memory). They hide texts from a casual look; they are not encryption.

enum vbSecureOptions : int { vbScramble = 1, vbUnScramble = 2 };

// Locks a text: "nnn" (the body's length), the body, then random padding up to p_intMinLength.
// The body is three salt digits from the clock followed by one three-digit group per byte of the
// text's UTF-8 form, with digit runs that spell a letter's code folded into that letter.
// The salt always has three digits (zero-padded), so every lock can be undone, and any text
// round-trips, not only printable ASCII. A body longer than 999 characters is written after the
// header "000" with its length as nine digits (a normal header is never "000").
//   StringUnlock(StringLock(t)) == t
VOLIBRARY_EXPORT QString StringLock(const QString& p_strStringToLock, std::int16_t p_intMinLength = 0);
VOLIBRARY_EXPORT QString StringUnlock(const QString& p_strStringToUnlock);

// StringLock with a chosen salt (0..999) instead of the clock's, for reproducible locks.
VOLIBRARY_EXPORT QString StringLockWithSalt(const QString& p_strStringToLock,
                                            std::int16_t p_intMinLength, int salt);

// Scrambles (vbScramble) or unscrambles (vbUnScramble) a text by shifting every byte of
// "nnn" + the text's UTF-8 form + random capitals (up to p_intMinStringLen, at least 20) by a fixed
// offset; the scrambled text holds characters U+0000..U+00FF. An empty text or another option
// gives an empty text.
VOLIBRARY_EXPORT QString SecureString(const QString& p_strStringValue, int p_intSecureOption,
                                      std::int16_t p_intMinStringLen = 0);

} // namespace volibrary
