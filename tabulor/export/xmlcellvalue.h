#pragma once

#include "core/grid/datakind.h"

#include <string>
#include <string_view>

namespace volibrary {
class CellTextCodec;
}

namespace tabulor {

// A cell's value in the XML exports, encoded with XmlEncoder::AppendXmlText:
//   numbers as plain numbers ("." decimals, no grouping), a cell that is no number (empty, a
//   label) as the number it starts with, else 0;
//   dates and times as "YYYY-MM-DD HH:NN:SS" (with "T" in place of the space for XML Schema's
//   dateTime), a cell that is no date as its text;
//   texts as they are.
class XmlCellValue
{
public:
    enum class DateForm { Space, Schema };
    // Returns false when a date column's cell holds no date (Schema form only: nothing is
    // appended, so the element can be left out).
    static bool Append(std::string& out, const volibrary::CellTextCodec& codec, DataKind kind,
                       std::string_view cell, DateForm dateForm);
};

} // namespace tabulor
