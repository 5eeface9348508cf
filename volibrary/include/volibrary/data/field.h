#pragma once

#include <volibrary/volibrary_export.h>

#include <QString>

#include <cstdint>

namespace volibrary::data {

// Type numbers of the classic data-access layer; callers choose formats and alignments by them.
namespace AdoType {
inline constexpr int Empty = 0;
inline constexpr int SmallInt = 2;
inline constexpr int Integer = 3;
inline constexpr int Single = 4;
inline constexpr int Double = 5;
inline constexpr int Currency = 6;
inline constexpr int Date = 7;
inline constexpr int BSTR = 8;
inline constexpr int Boolean = 11;
inline constexpr int Decimal = 14;
inline constexpr int TinyInt = 16;
inline constexpr int UnsignedTinyInt = 17;
inline constexpr int UnsignedSmallInt = 18;
inline constexpr int UnsignedInt = 19;
inline constexpr int BigInt = 20;
inline constexpr int UnsignedBigInt = 21;
inline constexpr int Guid = 72;
inline constexpr int Binary = 128;
inline constexpr int Char = 129;
inline constexpr int WChar = 130;
inline constexpr int Numeric = 131;
inline constexpr int DBDate = 133;
inline constexpr int DBTime = 134;
inline constexpr int DBTimeStamp = 135;
inline constexpr int VarNumeric = 139;
inline constexpr int VarChar = 200;
inline constexpr int LongVarChar = 201;
inline constexpr int VarWChar = 202;
inline constexpr int LongVarWChar = 203;
inline constexpr int VarBinary = 204;
inline constexpr int LongVarBinary = 205;

// The types that hold numbers: integers of every width, floating point, currency and exact
// decimals. The one list every reader of field types goes by (alignment, formats, sorting).
constexpr bool IsNumber(int type)
{
    switch (type) {
    case SmallInt: case Integer: case Single: case Double: case Currency: case Decimal:
    case TinyInt: case UnsignedTinyInt: case UnsignedSmallInt: case UnsignedInt: case BigInt:
    case UnsignedBigInt: case Numeric: case VarNumeric:
        return true;
    default:
        return false;
    }
}

// The floating-point number types: their values carry about fifteen reliable digits, where the
// other number types carry every digit they show.
constexpr bool IsFloating(int type) { return type == Single || type == Double; }

// The types that hold dates, times or both.
constexpr bool IsDateTime(int type)
{
    return type == Date || type == DBDate || type == DBTime || type == DBTimeStamp;
}
} // namespace AdoType

// Longest defined size reported for a field; drivers report unbounded text as 65536 or more,
// which is no width anyone can use.
inline constexpr std::int64_t MaxDefinedSize = 8000;

// The description of one result column.
class VOLIBRARY_EXPORT Field
{
public:
    Field() = default;
    Field(QString name, int type, std::int64_t definedSize, int precision = 0, int numericScale = 0)
        : m_name(std::move(name)), m_type(type), m_definedSize(definedSize),
          m_precision(precision), m_numericScale(numericScale) {}

    const QString& Name() const { return m_name; }
    int Type() const { return m_type; }
    std::int64_t DefinedSize() const { return m_definedSize; }
    int Precision() const { return m_precision; }
    int NumericScale() const { return m_numericScale; }

    bool operator==(const Field&) const = default;

private:
    QString m_name;
    int m_type = AdoType::VarChar;
    std::int64_t m_definedSize = 0;
    int m_precision = 0;
    int m_numericScale = 0;
};

} // namespace volibrary::data
