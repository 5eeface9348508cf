#pragma once

#include <QString>

namespace tabulor {

// Reads a finished workbook back to see that its first worksheet is whole. The spreadsheet
// library writes the rows to work files of its own and does not notice when those writes fail
// (a full disk, a file-size limit): it then closes "successfully" with rows missing. The sheet
// says how far its cells reach (its dimension); a whole sheet's last row is that row and ends
// cleanly. Empty when whole, else why not.
class XlsxSheetCheck
{
public:
    static QString Check(const QString& path);
};

} // namespace tabulor
