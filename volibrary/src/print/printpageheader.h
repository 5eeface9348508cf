#pragma once

#include <QString>

namespace volibrary {

class PrintGridSource;
class PrintListSource;
class TwipsPainter;

// The head of every printed page: the title in large bold type, the date and the user on the
// right, a rule across the page and, for a grid or a list, the column headings. The painter's
// font and colour are left as they were found.
class PrintPageHeader
{
public:
    // Grid: headings of the visible columns first..last (last 0 = every column); no grid and no
    // list prints only the title, date and user.
    static void Print(TwipsPainter& printer, const QString& title, const QString& userName,
                      const PrintGridSource* grid, const PrintListSource* list, int first, int last,
                      double margin);

    // The date and time as the header shows it.
    static QString DateText();
    // A heading or cell text on one line: line breaks become spaces, runs of spaces one space.
    static QString OneLine(const QString& text);
    // Flex alignment to the side: -1 left, 0 centre, 1 right ("general" by the numeric test).
    static int Side(int alignment, bool numeric);
};

} // namespace volibrary
