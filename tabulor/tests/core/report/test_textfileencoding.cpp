/*
 * Runs DecodeTextFile over a table of byte inputs as one parameterised suite. Each case pairs raw
 * bytes with the expected text in UTF-8. The cases show that a leading byte order mark is dropped,
 * valid UTF-8 is kept, and each line that is not valid UTF-8 is read as Windows-1252 on its own,
 * whether lines end in CR LF, LF or CR.
 */
#include "core/report/textfileencoding.h"

#include <gtest/gtest.h>

using tabulor::DecodeTextFile;

namespace {

struct DecodeCase
{
    const char* name;
    QByteArray bytes;
    const char* expected; // UTF-8
};

// Failure messages show the case name rather than raw bytes.
void PrintTo(const DecodeCase& c, std::ostream* os) { *os << c.name; }

class TextFileDecoding : public ::testing::TestWithParam<DecodeCase>
{
};

TEST_P(TextFileDecoding, ValidUtf8IsNeverReinterpreted)
{
    const DecodeCase& c = GetParam();
    EXPECT_EQ(DecodeTextFile(c.bytes).toStdString(), std::string(c.expected));
}

const DecodeCase kCases[] = {
    {"PlainUtf8", QByteArray("Title=Zürich ✓\r\nSELECT 1\r\n"), "Title=Zürich ✓\r\nSELECT 1\r\n"},
    {"ByteOrderMarkDropped", QByteArray("\xEF\xBB\xBFTitle=Zürich\n"), "Title=Zürich\n"},
    {"WholeFileWindows1252", QByteArray("Caf\xE9 \x80 \x93q\x94\r\n"), "Café € “q”\r\n"},
    // One stray Windows-1252 line must not garble the UTF-8 lines around it.
    {"OneStrayLineCrLf", QByteArray("Title=Zürich ✓\r\nWHERE c='Caf\xE9'\r\nEnd=Ünïcödé\r\n"),
     "Title=Zürich ✓\r\nWHERE c='Café'\r\nEnd=Ünïcödé\r\n"},
    {"OneStrayLineLf", QByteArray("Zürich\nCaf\xE9\nZürich"), "Zürich\nCafé\nZürich"},
    {"OneStrayLineCr", QByteArray("Zürich\r\x80\rZürich\r"), "Zürich\r€\rZürich\r"},
    {"StrayLineWithBom", QByteArray("\xEF\xBB\xBFZürich\r\n\x93q\x94\r\n"), "Zürich\r\n“q”\r\n"},
    // A line that mixes both is not valid UTF-8: it is read as Windows-1252 as a whole.
    {"MixedLine", QByteArray("\xC3\xA9 \xE9\nZürich\n"), "Ã© é\nZürich\n"},
    {"TruncatedSequenceAtEnd", QByteArray("Zürich\n\xE2\x9C"), "Zürich\nâœ"},
    {"Empty", QByteArray(), ""},
};

// Each instance is named after its case, for example "PlainUtf8".
INSTANTIATE_TEST_SUITE_P(Cases, TextFileDecoding, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
