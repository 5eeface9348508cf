// How a field's type decides its column: kind, width, default format, alignment and whether the
// cells keep every digit.

#include "core/grid/columninfo.h"

#include <gtest/gtest.h>
#include <volibrary/data/field.h>

using namespace tabulor;
namespace AdoType = volibrary::data::AdoType;

namespace {

struct KindCase
{
    int adoType;
    DataKind kind;
    long maxLength; // for a defined size of 40
    const char* defaultFormat;
    int alignment;
    bool exactDigits;
};

class ColumnKindRules : public ::testing::TestWithParam<KindCase>
{
};

TEST_P(ColumnKindRules, FollowTheFieldType)
{
    const KindCase& c = GetParam();
    // Every case passes a defined size of 40, so text kinds expect 40 while number and date kinds
    // expect 0 whatever the size.
    const ColumnKindRule rule = ColumnKinds::ForAdoType(c.adoType, 40);
    EXPECT_EQ(rule.dataKind, c.kind) << c.adoType;
    EXPECT_EQ(rule.maxLength, c.maxLength) << c.adoType;
    EXPECT_EQ(rule.defaultFormat, QString::fromLatin1(c.defaultFormat)) << c.adoType;
    // clearFormat is derived from the kind rather than stored per case: it is false only for
    // numbers, so dates and texts must expect true.
    EXPECT_EQ(rule.clearFormat, c.kind != DataKind::Number) << c.adoType;
    EXPECT_EQ(rule.alignment, c.alignment) << c.adoType;
    EXPECT_EQ(rule.exactDigits, c.exactDigits) << c.adoType;
    // Only the number types are numbers to every reader of field types (voBrowse aligns by it).
    EXPECT_EQ(AdoType::IsNumber(c.adoType), c.kind == DataKind::Number) << c.adoType;
}

// One-letter aliases for the kinds keep each table row on one line.
constexpr DataKind N = DataKind::Number;
constexpr DataKind D = DataKind::Date;
constexpr DataKind T = DataKind::Text;

// Each KindCase becomes its own run of FollowTheFieldType, so a wrong row reports just that type.
INSTANTIATE_TEST_SUITE_P(
    Types, ColumnKindRules,
    ::testing::Values(
        KindCase{AdoType::SmallInt, N, 0, "General Number", 6, true},
        KindCase{AdoType::Integer, N, 0, "General Number", 6, true},
        KindCase{AdoType::Single, N, 0, "General Number", 6, false},
        KindCase{AdoType::Double, N, 0, "General Number", 6, false},
        KindCase{AdoType::Currency, N, 0, "Currency", 6, true},
        KindCase{AdoType::Decimal, N, 0, "General Number", 6, true},
        KindCase{AdoType::TinyInt, N, 0, "General Number", 6, true},
        KindCase{AdoType::UnsignedTinyInt, N, 0, "General Number", 6, true},
        KindCase{AdoType::UnsignedSmallInt, N, 0, "General Number", 6, true},
        KindCase{AdoType::UnsignedInt, N, 0, "General Number", 6, true},
        KindCase{AdoType::BigInt, N, 0, "General Number", 6, true},
        KindCase{AdoType::UnsignedBigInt, N, 0, "General Number", 6, true},
        KindCase{AdoType::Numeric, N, 0, "General Number", 6, true},
        KindCase{AdoType::VarNumeric, N, 0, "General Number", 6, true},
        KindCase{AdoType::Date, D, 0, "", 0, false}, KindCase{AdoType::DBDate, D, 0, "", 0, false},
        KindCase{AdoType::DBTime, D, 0, "", 0, false},
        KindCase{AdoType::DBTimeStamp, D, 0, "", 0, false},
        KindCase{AdoType::Boolean, T, 10, "", 0, false},
        KindCase{AdoType::BSTR, T, 40, "", 0, false}, KindCase{AdoType::Char, T, 40, "", 0, false},
        KindCase{AdoType::WChar, T, 40, "", 0, false},
        KindCase{AdoType::VarChar, T, 40, "", 0, false},
        KindCase{AdoType::LongVarWChar, T, 40, "", 0, false},
        KindCase{AdoType::Empty, T, 40, "", 0, false}, KindCase{AdoType::Guid, T, 40, "", 0, false},
        KindCase{AdoType::Binary, T, 40, "", 0, false},
        KindCase{AdoType::LongVarBinary, T, 40, "", 0, false}),
    [](const ::testing::TestParamInfo<KindCase>& info) {
        // Names come from the numeric type value, so two rows with the same adoType would give
        // duplicate test names, which GoogleTest rejects.
        return "Type" + std::to_string(info.param.adoType);
    });

// Text widths are capped at 255: a size of 255 stays, while 256 and 65536 are both cut to 255.
TEST(ColumnKinds, TextWidthsStayWithinAGridColumn)
{
    EXPECT_EQ(ColumnKinds::ForAdoType(AdoType::VarWChar, 255).maxLength, 255);
    EXPECT_EQ(ColumnKinds::ForAdoType(AdoType::VarWChar, 256).maxLength, 255);
    EXPECT_EQ(ColumnKinds::ForAdoType(AdoType::LongVarChar, 65536).maxLength, 255);
    // A negative defined size also gives the full 255.
    EXPECT_EQ(ColumnKinds::ForAdoType(AdoType::VarChar, -1).maxLength, 255);
    // A zero size is kept as 0 rather than raised.
    EXPECT_EQ(ColumnKinds::ForAdoType(AdoType::Char, 0).maxLength, 0);
}

TEST(ColumnKinds, ApplyKeepsAFormatTheKindDoesNotShow)
{
    c_typColumnInfo number;
    // An empty column info takes the rule's default format on the first Apply.
    ColumnKinds::Apply(ColumnKinds::ForAdoType(AdoType::Double, 8), number);
    EXPECT_EQ(number.dataKind, DataKind::Number);
    EXPECT_EQ(number.strFormat, QStringLiteral("General Number"));
    number.strFormat = QStringLiteral("#,##0.00");
    // A second Apply for the same number kind must not overwrite the format a user set in between.
    ColumnKinds::Apply(ColumnKinds::ForAdoType(AdoType::Double, 8), number);
    EXPECT_EQ(number.strFormat, QStringLiteral("#,##0.00"));

    c_typColumnInfo date;
    date.strFormat = QStringLiteral("dd-mm-yyyy");
    // For a date rule the format is cleared from strFormat but kept in strKeptFormat, so it is not
    // lost.
    ColumnKinds::Apply(ColumnKinds::ForAdoType(AdoType::DBTimeStamp, 19), date);
    EXPECT_EQ(date.dataKind, DataKind::Date);
    EXPECT_TRUE(date.strFormat.isEmpty());
    EXPECT_EQ(date.strKeptFormat, QStringLiteral("dd-mm-yyyy"));
}

} // namespace
