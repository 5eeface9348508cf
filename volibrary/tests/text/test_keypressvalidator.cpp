/*
 * Tests ValidateKeyPress, which takes a key code, the text already in the box, a filter kind and
 * an optional format, and returns the key to insert, a replacement key, or 0 to swallow the key.
 * The first test sweeps key codes 1 to 255 against each filter with fixed text. It builds each
 * expected answer from a string of passing keys plus a map of changed keys. The second test covers
 * keys whose outcome depends on the text, and the third shows that the format argument does not
 * change the result.
 */
#include <volibrary/text/keypressvalidator.h>

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

using namespace volibrary;

namespace {

const std::string kUpper = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
const std::string kLower = "abcdefghijklmnopqrstuvwxyz";
const std::string kLetters = kUpper + kLower;
const std::string kDigits = "0123456789";
// Backspace and carriage return, which each restrictive filter below accepts in addition to its
// own characters.
const std::string kControl = "\b\r";

// Holds the key codes 1 to 255 as chars. Codes above 127 become negative where char is signed, so
// the test converts them back through unsigned char. Key 0 is left out because 0 is the swallowed
// result.
std::string AllKeys()
{
    std::string keys;
    for (int k = 1; k < 256; ++k)
        keys.push_back(char(k));
    return keys;
}

// Maps each lowercase code to its uppercase code, for example 'c' (99) to 99 - 97 + 65 = 67, which
// is 'C'.
std::map<int, int> LowerToUpper()
{
    std::map<int, int> changes;
    for (char c : kLower)
        changes[c] = c - 'a' + 'A';
    return changes;
}

} // namespace

// For each filter, over every key 1..255 typed into a box holding "5": the keys that pass
// unchanged, the keys that are changed, and every other key swallowed.
TEST(ValidateKeyPress, EveryFilterLetsThroughExactlyItsKeys)
{
    // passes lists the keys returned unchanged, and changes overrides single keys with their
    // replacement. Any key in neither is expected to come back as 0.
    struct Case
    {
        int kind;
        std::string passes;
        std::map<int, int> changes;
    };
    const std::map<int, int> quotesToBacktick{{'"', '`'}, {'\'', '`'}};
    std::map<int, int> lowerUpperAndComma = LowerToUpper();
    // For int14, a comma becomes a semicolon on top of the upper-casing. Only kUpper appears in
    // its passes, because lowercase keys only come back changed.
    lowerUpperAndComma[','] = ';';
    // Kinds 18 and -1 are outside the named filters, and they expect every key to be swallowed.
    const Case cases[] = {
        {int0_AnyKeysAllowed, AllKeys(), {}},
        {int1_AlphabetOnly, kControl + " " + kLetters, {}},
        {int2_AlphabetNoSpaces, kControl + kLetters, {}},
        {int3_AlphaNumeric, kControl + " -" + kDigits + kLetters, {}},
        {int4_AlphaNumericNoSpaces, kControl + "#-_" + kDigits + kLetters, {}},
        {int5_NumericOnly, kControl + "-" + kDigits, {}},
        {int6_DecimalNumeric, kControl + "-." + kDigits, {}},
        {int7_ConvertComma, AllKeys(), {{',', ';'}}},
        {int8_ConvertQuotes, AllKeys(), quotesToBacktick},
        {int9_ConvertCommaAndQuotes, AllKeys(), {{',', ';'}, {'"', '`'}, {'\'', '`'}}},
        {int10_TimeCapture, kControl + ":" + kDigits, {}},
        {int11_DateCapture, kControl + "-/" + kDigits + kLetters, {}},
        {int12_NumericDashSemiColonOnly, kControl + "-;" + kDigits, {}},
        {int13_AlphaNumericDashSlashOnly, kControl + "#-/_" + kDigits + kLetters, {}},
        {int14_AlphaNumericDashSemiColonOnly, kControl + "#-;" + kDigits + kUpper, lowerUpperAndComma},
        {int15_AlphaNumericExtendedNoSpaces, kControl + "#()*-./@[\\]_{|}" + kDigits + kLetters, {}},
        {int16_DoubleQuoteToSingle, AllKeys(), {{'"', '\''}}},
        {int17_PhoneNumber, kControl + " ()+-[]{}" + kDigits, {}},
        {18, "", {}},
        {-1, "", {}},
    };
    for (const Case& c : cases) {
        // Built through unsigned char so that high keys match the int loop. Key 200 is stored as
        // -56 in a signed char, and inserted raw it would never match 200.
        std::set<int> unsignedPasses;
        for (char k : c.passes)
            unsignedPasses.insert(static_cast<unsigned char>(k));
        for (int key = 1; key < 256; ++key) {
            // A change entry wins over passes: for int7, ',' is in AllKeys, yet ';' is expected.
            int expected = unsignedPasses.count(key) ? key : 0;
            if (const auto change = c.changes.find(key); change != c.changes.end())
                expected = change->second;
            // The text is "5" throughout, so conditional keys such as '.' for int6 and '-' for
            // int12 are expected to pass.
            EXPECT_EQ(ValidateKeyPress(std::int16_t(key), "5", c.kind), expected)
                << "kind " << c.kind << " key " << key;
        }
    }
}

TEST(ValidateKeyPress, ConditionalKeysDependOnTheText)
{
    struct Case { int kind; const char* text; char key; int expected; };
    // A second '.' or ':' is swallowed. For int12, '-' is refused on empty text, after ';' or
    // after a letter. For int14, ',' turns into ';' once there is text.
    const Case cases[] = {
        {int6_DecimalNumeric, "12", '.', '.'},
        {int6_DecimalNumeric, "1.2", '.', 0},        // a second "." is swallowed
        {int10_TimeCapture, "12", ':', ':'},
        {int10_TimeCapture, "12:3", ':', 0},
        {int12_NumericDashSemiColonOnly, "", '-', 0},
        {int12_NumericDashSemiColonOnly, "12", ';', ';'},
        {int12_NumericDashSemiColonOnly, "12;", '-', 0},
        {int12_NumericDashSemiColonOnly, "1a", '-', 0},
        {int14_AlphaNumericDashSemiColonOnly, "", ',', ','},   // empty text: unchanged
        {int14_AlphaNumericDashSemiColonOnly, "", '#', '#'},
        {int14_AlphaNumericDashSemiColonOnly, "AB-", ',', 0},
        {int14_AlphaNumericDashSemiColonOnly, "AB;", '-', 0},
        {int14_AlphaNumericDashSemiColonOnly, "AB", ',', ';'},
        {int14_AlphaNumericDashSemiColonOnly, "AB", '#', '#'},
        {int14_AlphaNumericDashSemiColonOnly, "AB-", 'x', 'X'},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ValidateKeyPress(c.key, c.text, c.kind), c.expected)
            << "kind " << c.kind << " text \"" << c.text << "\" key " << c.key;
}

// The fourth argument changes nothing: under int5, 'a' is still swallowed and '7' still passes,
// whatever the format string.
TEST(ValidateKeyPress, FormatArgumentIsIgnored)
{
    EXPECT_EQ(ValidateKeyPress('a', "", int5_NumericOnly, "0.00"), 0);
    EXPECT_EQ(ValidateKeyPress('7', "", int5_NumericOnly, "anything"), '7');
}
