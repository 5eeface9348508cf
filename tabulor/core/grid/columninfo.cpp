#include "core/grid/columninfo.h"

namespace tabulor {

namespace {

long TextLength(long definedSize)
{
    return definedSize >= 0 && definedSize < 256 ? definedSize : 255;
}

} // namespace

ColumnKindRule ColumnKinds::ForAdoType(int adoType, long definedSize)
{
    ColumnKindRule rule;
    switch (adoType) {
    case 2: case 3: case 16: case 17: case 18: case 19: case 20: case 21: case 131: case 139:
    case 14:
        rule.exactDigits = true;
        [[fallthrough]];
    case 4: case 5:
        rule.dataKind = 7;
        rule.maxLength = 0;
        rule.defaultFormat = QStringLiteral("General Number");
        rule.alignment = 6;
        break;
    case 6:
        rule.dataKind = 7;
        rule.maxLength = 0;
        rule.defaultFormat = QStringLiteral("Currency");
        rule.alignment = 6;
        rule.exactDigits = true;
        break;
    case 7: case 133: case 134: case 135:
        rule.dataKind = 8;
        rule.maxLength = 0;
        rule.clearFormat = true;
        break;
    case 11:
        rule.dataKind = 10;
        rule.maxLength = 10;
        rule.clearFormat = true;
        break;
    default: // strings (8, 129, 130, 200 to 203) and every other type
        rule.dataKind = 10;
        rule.maxLength = TextLength(definedSize);
        rule.clearFormat = true;
        break;
    }
    return rule;
}

void ColumnKinds::Apply(const ColumnKindRule& rule, c_typColumnInfo& info)
{
    info.intDataKind = rule.dataKind;
    info.lngMaxLength = rule.maxLength;
    info.exactDigits = rule.exactDigits;
    if (rule.clearFormat) {
        if (!info.strFormat.isEmpty())
            info.strKeptFormat = info.strFormat;
        info.strFormat.clear();
    }
    else if (info.strFormat.isEmpty())
        info.strFormat = rule.defaultFormat;
}

} // namespace tabulor
