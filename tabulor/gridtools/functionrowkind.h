#pragma once

#include <QString>

namespace tabulor {

// What a grid row is, kept in the row's RowData: 0 for data rows, 1 to 8 for the rows the report
// functions add. The values are stored with reports and read by every part that skips function
// rows, so they never change.
enum c_enuFunctionRow : long
{
    vbFuncNone = 0,
    vbFuncAverage = 1,
    vbFuncSum = 2,
    vbFuncSubTotal = 3,
    vbFuncGrandTotal = 4,
    vbFuncMin = 5,
    vbFuncMax = 6,
    vbFuncCount = 7,
    vbFuncRollUp = 8,
};

// The text written into the function label column for a row of this kind ("" for none/roll-up).
QString FunctionRowLabel(long kind);

// Column marks kept in ColData.
inline constexpr long kColDataData = 0;
inline constexpr long kColDataFunctionLabel = 1;
inline constexpr long kColDataTemporary = -1;

// The column name that every report function skips (the function label column's name).
inline constexpr char kFunctionColumnName[] = "Function";

// The label column is widened to this when it is narrower, so the labels show.
inline constexpr int kFunctionLabelWidth = 1200;

// Painted behind the cells of a function row that carry no result.
inline constexpr unsigned kFunctionRowFillColour = 0xF0F0F0; // RGB(240,240,240)

// Cell alignment of result cells: right, vertically centred.
inline constexpr int kResultCellAlignment = 7;

} // namespace tabulor
