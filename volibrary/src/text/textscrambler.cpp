/*
 * Reversible text locking in two schemes. StringLockWithSalt first writes the salt. It then turns
 * each UTF-8 byte into a three-digit group, shifted by one of the salt's three digits, and folds
 * digit runs that spell letter codes into those letters. Last it adds a length header and random
 * padding. StringUnlock reads the header, expands the letters back to their codes and undoes the
 * shifts. SecureString instead shifts each byte of a length-headed, padded UTF-8 text by
 * kSecureOffset. Both readers stop at the header's length, which is why the padding can be random.
 */
#include <volibrary/text/textscrambler.h>

#include <volibrary/text/stringutilities.h>

#include "textscrambler_p.h"

#include <QByteArray>
#include <QRandomGenerator>
#include <QStringDecoder>
#include <QTime>

namespace volibrary {

namespace Internal {

namespace {

// The letters, in the order the folding visits them.
constexpr int kFoldRanges[2][2] = {{65, 90}, {97, 122}};

// The class picks the kind of character: multiples of 3 give a digit, other even values an
// uppercase letter, the rest a lowercase letter.
QChar RandomPaddingChar(int klass)
{
    QRandomGenerator* random = QRandomGenerator::global();
    if (klass % 3 == 0)
        return QChar(u'0' + random->bounded(10));
    if (klass % 2 == 0)
        return QChar(u'A' + random->bounded(26));
    return QChar(u'a' + random->bounded(26));
}

// Adds minLength minus the current size characters, and none when the text is already long enough.
// Each character's class is drawn from k..k+missing, so the kind of each character is random.
void AppendPadding(QString& text, int minLength)
{
    const int missing = minLength - int(text.size());
    for (int k = 1; k <= missing; ++k)
        text += RandomPaddingChar(int(QRandomGenerator::global()->bounded(k, k + missing + 1)));
}

// Header: "nnn" for bodies up to 999 characters, else "000" + nine digits.
QString LengthHeader(qsizetype length)
{
    if (length <= 999)
        return QStringLiteral("%1").arg(length, 3, 10, QChar(u'0'));
    return QStringLiteral("000%1").arg(length, 9, 10, QChar(u'0'));
}

// Reads the header; returns the body's length and moves `pos` past the header, or -1.
qsizetype ReadLengthHeader(QStringView text, qsizetype& pos)
{
    const auto digits = [&text](qsizetype from, qsizetype count) -> qsizetype {
        if (from + count > text.size())
            return -1;
        qsizetype value = 0;
        for (qsizetype i = from; i < from + count; ++i) {
            // Accepts only ASCII digits, because isDigit alone would also pass digits from other
            // scripts.
            if (!text[i].isDigit() || text[i].unicode() > u'9')
                return -1;
            value = value * 10 + (text[i].unicode() - u'0');
        }
        return value;
    };
    qsizetype length = digits(0, 3);
    pos = 3;
    // Three zeros mark the long form: nine more digits follow, and the body then starts at
    // position 12.
    if (length == 0) {
        length = digits(3, 9);
        pos = 12;
    }
    return length;
}

// Text from decoded bytes: UTF-8 when valid, else the single-byte reading (texts locked by
// programs that worked in a single-byte code page).
QString FromBytes(const QByteArray& bytes)
{
    // Stateless, so hasError reflects only this buffer. Invalid UTF-8 falls back to reading each
    // byte as Latin-1.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    return QString::fromLatin1(bytes);
}

} // namespace

int ClockSalt()
{
    const int centiseconds = QTime::currentTime().msecsSinceStartOfDay() / 10;
    // Always 0 to 999, the range a salt is reduced to.
    return centiseconds % 1000;
}

} // namespace Internal

QString StringLockWithSalt(const QString& text, std::int16_t minLength, int salt)
{
    if (text.isEmpty())
        return {};
    // Brings any salt into 0..999, negatives included: -5 becomes 995.
    salt = ((salt % 1000) + 1000) % 1000;
    const int d1 = salt / 100;
    const int d2 = salt / 10 % 10;
    const int d3 = salt % 10;
    const QByteArray bytes = text.toUtf8();

    // The salt is written as the first three digits, so the unlock can read d1, d2 and d3 back.
    QString body = QStringLiteral("%1").arg(salt, 3, 10, QChar(u'0'));
    body.reserve(3 + bytes.size() * 3);
    for (qsizetype index = 0; index < bytes.size(); ++index) {
        const qsizetype position = index + 1;
        const int c = static_cast<unsigned char>(bytes.at(index));
        int group;
        // Positions are 1-based: multiples of 3 add d3, other odd positions add d1, and other even
        // positions subtract d2.
        if (position % 3 == 0)
            group = c + d3;
        else if (position % 2 == 1)
            group = c + d1;
        else
            group = c - d2;
        // Codes below the subtracted salt digit wrap to 991..999, which no other group can be
        // (the largest is 255 + 9), so unlocking undoes them exactly.
        group = (group + 1000) % 1000;
        body += QStringLiteral("%1").arg(group, 3, 10, QChar(u'0'));
    }
    // Each decimal code from 65..90, then from 97..122, is replaced by its letter wherever it
    // occurs, across group borders too. The unlock expands each letter back to exactly those
    // digits. Example with salt 123 and text "A": byte 65 at position 1 becomes 066, the body is
    // "123066", and "66" folds to "B", giving "1230B".
    for (const auto& range : Internal::kFoldRanges)
        for (int code = range[0]; code <= range[1]; ++code)
            body = StringSubstitute(body, QString::number(code), QString(QChar(code)));

    // The header counts the folded body, so "1230B" gets "005". Padding goes after the body and is
    // skipped by the unlock.
    QString locked = Internal::LengthHeader(body.size()) + body;
    Internal::AppendPadding(locked, minLength);
    return locked;
}

QString StringLock(const QString& p_strStringToLock, std::int16_t p_intMinLength)
{
    // The clock salt and the random padding make repeated locks of the same text differ.
    return StringLockWithSalt(p_strStringToLock, p_intMinLength, Internal::ClockSalt());
}

QString StringUnlock(const QString& p_strStringToUnlock)
{
    if (p_strStringToUnlock.isEmpty())
        return {};
    qsizetype pos = 0;
    const qsizetype length = Internal::ReadLengthHeader(p_strStringToUnlock, pos);
    if (length <= 0)
        return {};
    // Only as many characters as the header counts are read, so padding and anything beyond it are
    // ignored.
    const QStringView folded = QStringView(p_strStringToUnlock).mid(pos, length);

    std::string digits;
    digits.reserve(size_t(folded.size()) * 3);
    for (const QChar c : folded) {
        const char16_t code = c.unicode();
        if ((code >= u'A' && code <= u'Z') || (code >= u'a' && code <= u'z'))
            digits += std::to_string(int(code));
        else if (code >= u'0' && code <= u'9')
            digits.push_back(char(code));
        // anything else cannot come from a lock and is skipped
    }
    if (digits.size() < 3)
        return {};
    const int d1 = digits[0] - '0';
    const int d2 = digits[1] - '0';
    const int d3 = digits[2] - '0';
    QByteArray bytes;
    bytes.reserve(qsizetype(digits.size() / 3));
    // Groups are counted from 1, as the lock counted positions, so each group undoes the same
    // shift. Trailing digits fewer than three are dropped. In the example, "123066" gives salt
    // digits 1, 2 and 3, and group 066 at k 1 gives 66 - 1 = 65, "A".
    for (size_t start = 3, k = 1; start + 3 <= digits.size(); start += 3, ++k) {
        const int group = std::stoi(digits.substr(start, 3));
        int code;
        if (k % 3 == 0)
            code = group - d3;
        else if (k % 2 == 1)
            code = group - d1;
        else
            code = group + d2;
        // Undoes the lock's wrap: group 998 at an even k with d2 5 gives 1003, then 3.
        code = (code + 1000) % 1000;
        if (code > 255)
            continue; // not a lock of ours: leave the character out
        bytes.append(char(code));
    }
    return Internal::FromBytes(bytes);
}

QString SecureString(const QString& p_strStringValue, int p_intSecureOption,
                     std::int16_t p_intMinStringLen)
{
    using Internal::kSecureOffset;
    if (p_strStringValue.isEmpty())
        return {};
    if (p_intSecureOption == vbScramble) {
        // The plain form is the byte-count header, then the UTF-8 bytes. When it is shorter than
        // the minimum (at least 20), uppercase letters are added up to one past that minimum.
        const int minimum = std::max<int>(p_intMinStringLen, 20);
        const QByteArray bytes = p_strStringValue.toUtf8();
        QByteArray plain = Internal::LengthHeader(bytes.size()).toLatin1() + bytes;
        if (plain.size() < minimum) {
            QRandomGenerator* random = QRandomGenerator::global();
            for (qsizetype i = plain.size(); i <= minimum; ++i)
                plain.append(char('A' + random->bounded(26)));
        }
        QString scrambled;
        scrambled.reserve(plain.size());
        for (const char byte : plain) {
            // Example: "hi" gets the header "002", so '0' becomes '7' and 'h' becomes 'o'.
            const int code = static_cast<unsigned char>(byte) + kSecureOffset;
            if (code <= 255) // never dropped for UTF-8, whose bytes stop at 0xF4
                scrambled += QChar(code);
        }
        return scrambled;
    }
    if (p_intSecureOption == vbUnScramble) {
        QString plain;
        plain.reserve(p_strStringValue.size());
        for (const QChar c : p_strStringValue) {
            // Characters whose shifted code falls outside 0..255 are dropped before the header is
            // read.
            const int code = c.unicode() - kSecureOffset;
            if (code >= 0 && code <= 255)
                plain += QChar(code);
        }
        qsizetype pos = 0;
        const qsizetype length = Internal::ReadLengthHeader(plain, pos);
        if (length <= 0)
            return {};
        // The header counted UTF-8 bytes and each character here holds one byte, so toLatin1
        // restores the bytes before decoding.
        return Internal::FromBytes(plain.mid(pos, length).toLatin1());
    }
    // Any other option gives an empty string.
    return {};
}

} // namespace volibrary
