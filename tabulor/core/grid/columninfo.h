#pragma once

#include "core/grid/datakind.h"

#include <QString>

#include <vector>

namespace tabulor {

// What the program knows of one grid column besides its cells. One entry per grid column; the
// last entry describes the hidden "(Function)" column.
struct c_typColumnInfo
{
    QString strColumnName;
    QString strFormat;
    // A format the report file gave a column whose kind shows no format (dates, texts): not
    // applied, but written back when the report is saved, so a save never loses it.
    QString strKeptFormat;
    DataKind dataKind = DataKind::Text;
    long lngMaxLength = 0;
    bool blnHideDuplicates = false;
    // Integer and exact decimal columns: their stored texts carry every digit the database has,
    // and the cells keep them (no 15-digit rounding, no exponent under "General Number").
    bool exactDigits = false;
};

using ColumnInfoList = std::vector<c_typColumnInfo>;

// How a field of a given ADO type number is shown.
struct ColumnKindRule
{
    DataKind dataKind = DataKind::Text;
    long maxLength = 0;
    // Format to use when the column has none; empty with clearFormat means "no format".
    QString defaultFormat;
    bool clearFormat = false;
    int alignment = 0; // grid column alignment
    bool exactDigits = false;
};

class ColumnKinds
{
public:
    static ColumnKindRule ForAdoType(int adoType, long definedSize);
    // Applies the rule to a column entry: kind, maximum length and format.
    static void Apply(const ColumnKindRule& rule, c_typColumnInfo& info);
};

} // namespace tabulor
