#pragma once

namespace tabulor {

// What a grid column holds, as every part that treats columns differently sees it: numbers
// (right-aligned, summed, sorted and searched by value, exported as numbers), dates and times
// (sorted by date, exported as dates) and texts (everything else, the function label column
// included). A column's kind follows from its field's type (ColumnKinds::ForAdoType) and is
// neither saved with a report nor sent anywhere.
enum class DataKind : unsigned char
{
    Number,
    Date,
    Text,
};

} // namespace tabulor
