/*
 * Decides how a column is shown from its ADO field type and defined size, and writes that decision
 * into a column entry.
 */
#include "core/grid/columninfo.h"

#include <volibrary/data/field.h>

namespace tabulor {

namespace {

long TextLength(long definedSize)
{
    // Sizes 0 to 255 are kept, and negative or larger sizes give 255, so 100 stays 100 while 4000
    // or -1 become 255.
    return definedSize >= 0 && definedSize < 256 ? definedSize : 255;
}

} // namespace

ColumnKindRule ColumnKinds::ForAdoType(int adoType, long definedSize)
{
    namespace AdoType = volibrary::data::AdoType;
    ColumnKindRule rule;
    if (AdoType::IsNumber(adoType)) {
        rule.dataKind = DataKind::Number;
        rule.maxLength = 0;
        rule.defaultFormat = adoType == AdoType::Currency ? QStringLiteral("Currency")
                                                          : QStringLiteral("General Number");
        // Numbers get alignment 6; the other kinds keep 0.
        rule.alignment = 6;
        // Integers, exact decimals and currency keep every digit the database gives.
        rule.exactDigits = !AdoType::IsFloating(adoType);
    } else if (AdoType::IsDateTime(adoType)) {
        rule.dataKind = DataKind::Date;
        rule.maxLength = 0;
        rule.clearFormat = true;
    } else if (adoType == AdoType::Boolean) {
        rule.dataKind = DataKind::Text;
        // Boolean fields are shown as text of at most 10 characters.
        rule.maxLength = 10;
        rule.clearFormat = true;
    } else { // strings (BSTR, Char, WChar, VarChar to LongVarWChar) and every other type
        rule.dataKind = DataKind::Text;
        rule.maxLength = TextLength(definedSize);
        rule.clearFormat = true;
    }
    return rule;
}

void ColumnKinds::Apply(const ColumnKindRule& rule, c_typColumnInfo& info)
{
    info.dataKind = rule.dataKind;
    info.lngMaxLength = rule.maxLength;
    info.exactDigits = rule.exactDigits;
    if (rule.clearFormat) {
        // A non-empty format moves to strKeptFormat, while an empty one leaves any kept format as
        // it was, so applying the rule twice loses nothing.
        if (!info.strFormat.isEmpty())
            info.strKeptFormat = info.strFormat;
        info.strFormat.clear();
    }
    else if (info.strFormat.isEmpty())
        info.strFormat = rule.defaultFormat;
}

} // namespace tabulor
