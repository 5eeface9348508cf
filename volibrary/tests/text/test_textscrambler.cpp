/*
 * Tests reversible text encodings. StringLock and StringLockWithSalt produce a string of digits
 * and letters that StringUnlock turns back into the text, and SecureString scrambles or
 * unscrambles depending on an option. The tests cover round trips over all thousand three-digit
 * salts, non-ASCII and long texts, the exact layout for tiny inputs, padding to a requested
 * length, and unlocking of unrelated input.
 */
#include <volibrary/text/textscrambler.h>

#include "support/qtprinters.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

using namespace volibrary;

namespace {

// Codes 32 + (i*7) % 95 stay within 32..126. Because 7 and 95 share no factor, any 95 consecutive
// i give each printable character once: i = 0, 1, 2 give ' ', '\'', '.'.
QString PrintableAscii(int length)
{
    QString text;
    for (int i = 0; i < length; ++i)
        text += QChar(32 + (i * 7) % 95);
    return text;
}

} // namespace

TEST(StringLock, EverySaltRoundTrips)
{
    // Includes characters whose codes are below the subtracted salt digit (tab, NUL, bytes < 10)
    // and a text of every printable character.
    const QString texts[] = {
        QStringLiteral("a"), QStringLiteral("Sales 2024; UID=x"), QString(QChar(0)) + "\t\x01x",
        PrintableAscii(95),
    };
    // ASSERT stops at the first failing salt, so a broken encoding reports one salt rather than
    // thousands of failures.
    for (int salt = 0; salt < 1000; ++salt) {
        for (const QString& text : texts) {
            const QString locked = StringLockWithSalt(text, 0, salt);
            ASSERT_EQ(StringUnlock(locked), text) << "salt " << salt;
        }
    }
}

TEST(StringLock, NonAsciiTextRoundTrips)
{
    const QString texts[] = {
        QString::fromUtf8("caf\u00e9 cr\u00e8me br\u00fbl\u00e9e"), QString::fromUtf8("\u20ac 1.234,50"),
        QString::fromUtf8("\u65e5\u672c\u8a9e\u306e\u30c6\u30ad\u30b9\u30c8"),
        QString::fromUtf8("\U0001F600 emoji"), QStringLiteral("line1\r\nline2"),
    };
    for (const QString& text : texts) {
        const QString locked = StringLock(text, 0);
        EXPECT_EQ(StringUnlock(locked), text);
        // Every locked form, even for accented, CJK, emoji or CR LF text, must consist only of
        // ASCII digits and letters.
        EXPECT_TRUE(QRegularExpression("^[0-9A-Za-z]+$").match(locked).hasMatch()) << locked.toStdString();
    }
}

TEST(StringLock, LongTextsUseTheWideHeaderAndStillRoundTrip)
{
    for (int length : {300, 333, 334, 400, 2000}) {
        const QString text = PrintableAscii(length);
        const QString locked = StringLock(text, 0);
        EXPECT_EQ(StringUnlock(locked), text) << length;
    }
    // At 2000 characters the lock begins with "000", which is the wide-header form the test name
    // refers to.
    EXPECT_TRUE(StringLock(PrintableAscii(2000), 0).startsWith("000"));
}

// The first three digits give the length of what follows: "1230B" is 5 characters, so the lock
// starts with "005".
TEST(StringLock, LayoutSaltFoldingAndPadding)
{
    // Salt 123, "A" (65): group 065 + 1 = 066, body "123066"; "66" folds into "B".
    EXPECT_EQ(StringLockWithSalt("A", 0, 123), "0051230B");
    // Salt 000, "AB": body "000065066" folds "65" into "A" first, then "66" into "B".
    EXPECT_EQ(StringLockWithSalt("AB", 0, 0), "0070000A0B");
    // A salt below 100 keeps its leading zeros: "!" (33) with salt 3 is "003" + "033".
    EXPECT_EQ(StringLockWithSalt("!", 0, 3), "006003033");
    EXPECT_EQ(StringUnlock("006003033"), "!");

    EXPECT_EQ(StringLock("", 40), "");
    EXPECT_EQ(StringUnlock(""), "");
    // With a length of 40 the lock is padded to exactly 40 characters and still unlocks to "abc".
    // An empty text stays empty despite the length.
    const QString padded = StringLock("abc", 40);
    EXPECT_EQ(padded.size(), 40);
    EXPECT_EQ(StringUnlock(padded), "abc");
    EXPECT_TRUE(QRegularExpression("^[0-9A-Za-z]+$").match(padded).hasMatch());
}

TEST(StringLock, UnlockOfForeignTextGivesNothingHarmful)
{
    // Text that StringLock did not produce unlocks to empty text.
    EXPECT_EQ(StringUnlock("hello"), "");
    EXPECT_EQ(StringUnlock("00"), "");
    EXPECT_EQ(StringUnlock("999123"), ""); // declared body longer than the text: no crash
}

TEST(SecureString, RoundTripsAnyTextAndPads)
{
    const QString texts[] = {
        QStringLiteral("x"), QStringLiteral("password with spaces"), PrintableAscii(95),
        QString::fromUtf8("\u00e9t\u00e9 \u20ac \U0001F600"), PrintableAscii(1200),
    };
    for (const QString& text : texts) {
        // Each scrambled form differs from its input, is at least 21 characters long, and uses
        // only code points up to 255, even for emoji input.
        const QString scrambled = SecureString(text, vbScramble);
        EXPECT_NE(scrambled, text);
        EXPECT_GE(scrambled.size(), 21);
        for (const QChar c : scrambled)
            ASSERT_LE(c.unicode(), 255);
        EXPECT_EQ(SecureString(scrambled, vbUnScramble), text);
    }
    EXPECT_EQ(SecureString("ab", vbScramble, 50).size(), 51); // minimum + 1, as always
    EXPECT_EQ(SecureString("ab", vbScramble, 5).size(), 21);   // at least 20
}

TEST(SecureString, EmptyTextOrUnknownOptionGivesEmpty)
{
    EXPECT_EQ(SecureString("", vbScramble), "");
    EXPECT_EQ(SecureString("", vbUnScramble), "");
    // Any option other than vbScramble or vbUnScramble, such as 0 or 3, gives empty text.
    EXPECT_EQ(SecureString("abc", 0), "");
    EXPECT_EQ(SecureString("abc", 3), "");
}
