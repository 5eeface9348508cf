/*
 * Filters one typed key according to a validator kind. Filter returns the key unchanged, a
 * replacement key, or 0 to reject it, and some kinds also look at the text typed so far.
 * ValidateKeyPress passes the key, the text and the kind to Filter, ignores the format argument
 * and narrows the result to 16 bits.
 */
#include <volibrary/text/keypressvalidator.h>

namespace volibrary {

namespace {

// Only these two key codes count as control keys, which the restricting kinds let through.
constexpr int kBackspace = 8;
constexpr int kReturn = 13;

bool IsUpper(int key) { return key >= 'A' && key <= 'Z'; }
bool IsLower(int key) { return key >= 'a' && key <= 'z'; }
bool IsLetter(int key) { return IsUpper(key) || IsLower(key); }
bool IsDigit(int key) { return key >= '0' && key <= '9'; }
bool IsControl(int key) { return key == kBackspace || key == kReturn; }

// Matches the key against each character of a null-terminated list. Characters are read as
// unsigned so they compare like key codes.
bool OneOf(int key, const char* keys)
{
    for (const char* k = keys; *k; ++k)
        if (key == static_cast<unsigned char>(*k))
            return true;
    return false;
}

bool EndsWithDigit(const QString& text)
{
    return !text.isEmpty() && text.back() >= u'0' && text.back() <= u'9';
}

int Filter(int key, const QString& text, int kind)
{
    switch (kind) {
    case int0_AnyKeysAllowed:
        return key;
    case int1_AlphabetOnly:
        // Letters are ASCII only, so accented characters fail every letter-based kind.
        return IsControl(key) || key == ' ' || IsLetter(key) ? key : 0;
    case int2_AlphabetNoSpaces:
        return IsControl(key) || IsLetter(key) ? key : 0;
    case int3_AlphaNumeric:
        return IsControl(key) || OneOf(key, " -") || IsDigit(key) || IsLetter(key) ? key : 0;
    case int4_AlphaNumericNoSpaces:
        return IsControl(key) || OneOf(key, "#-_") || IsDigit(key) || IsLetter(key) ? key : 0;
    case int5_NumericOnly:
        return IsControl(key) || key == '-' || IsDigit(key) ? key : 0;
    case int6_DecimalNumeric:
        // A second decimal point is refused once the text holds one. The same rule keeps a single
        // ':' for time capture.
        if (key == '.')
            return text.contains(u'.') ? 0 : key;
        return IsControl(key) || key == '-' || IsDigit(key) ? key : 0;
    case int7_ConvertComma:
        // The converting kinds only swap characters: commas become semicolons and quotes become
        // backquotes, and no key is ever rejected.
        return key == ',' ? ';' : key;
    case int8_ConvertQuotes:
        return key == '"' || key == '\'' ? '`' : key;
    case int9_ConvertCommaAndQuotes:
        if (key == '"' || key == '\'')
            return '`';
        return key == ',' ? ';' : key;
    case int10_TimeCapture:
        if (key == ':')
            return text.contains(u':') ? 0 : key;
        return IsControl(key) || IsDigit(key) ? key : 0;
    case int11_DateCapture:
        return IsControl(key) || OneOf(key, "-/") || IsDigit(key) || IsLetter(key) ? key : 0;
    case int12_NumericDashSemiColonOnly:
        // A dash or semicolon is allowed only straight after a digit. "12-" is accepted, but "-"
        // and "12--" are not.
        if (key == '-' || key == ';')
            return EndsWithDigit(text) ? key : 0;
        return IsControl(key) || IsDigit(key) ? key : 0;
    case int13_AlphaNumericDashSlashOnly:
        return IsControl(key) || OneOf(key, "#-/_") || IsDigit(key) || IsLetter(key) ? key : 0;
    case int14_AlphaNumericDashSemiColonOnly:
        // Lowercase letters come back as the matching uppercase key.
        if (IsLower(key))
            return key - 'a' + 'A';
        // With text "A1", a ',' comes back as ';'. With text "A1-", all four of these keys are
        // refused. An empty text takes them as typed, comma included.
        if (OneOf(key, "#,-;")) {
            if (text.isEmpty())
                return key;
            if (text.endsWith(u'-') || text.endsWith(u';'))
                return 0;
            return key == ',' ? ';' : key;
        }
        return IsControl(key) || IsDigit(key) || IsUpper(key) ? key : 0;
    case int15_AlphaNumericExtendedNoSpaces:
        return IsControl(key) || OneOf(key, "#()*-./@[\\]_{|}") || IsDigit(key) || IsLetter(key)
                   ? key
                   : 0;
    case int16_DoubleQuoteToSingle:
        return key == '"' ? '\'' : key;
    case int17_PhoneNumber:
        return IsControl(key) || OneOf(key, " ()+-[]{}") || IsDigit(key) ? key : 0;
    // Unknown kinds reject every key.
    default:
        return 0;
    }
}

} // namespace

std::int16_t ValidateKeyPress(std::int16_t p_intKeyPress, const QString& p_strEntireTextString,
                              int p_intKeyPressType, const QString& p_strFormat)
{
    Q_UNUSED(p_strFormat);
    // The result fits in 16 bits because it is either the incoming key or one of the ASCII
    // characters listed above.
    return static_cast<std::int16_t>(Filter(p_intKeyPress, p_strEntireTextString, p_intKeyPressType));
}

} // namespace volibrary
