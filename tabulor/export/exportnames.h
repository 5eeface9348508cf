#pragma once

#include <QString>

namespace tabulor {

// The cleaning rules for the names an export is given.
class ExportNames
{
public:
    // A table name: each of ! . [ ] becomes a space, then each pair of spaces becomes one (one
    // left-to-right pass). "Sales [2003].Q1" gives "Sales 2003 Q1".
    static QString CleanTableName(const QString& name);
    // A file name without extension: each of / . * ? becomes a space, then pairs of spaces one.
    // "Sales.2003/04" gives "Sales 2003 04". A "\\" (a path separator here) is cleaned the same way.
    static QString CleanFileName(const QString& name);
};

} // namespace tabulor
