#pragma once

#include <volibrary/volibrary_export.h>

#include <QString>

#include <cstdint>

namespace volibrary {

enum enuPrinterOrientation { vbPortrait = 1, vbLandscape = 2 };

// A font as the print service draws it: a family name and a size in points plus the four styles.
struct PrintFont
{
    QString name;
    double size = 8.25;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeThrough = false;

    bool operator==(const PrintFont&) const = default;
};

// What the print service reads of a results grid. Sizes are twips; colours are OLE colours
// (0xBBGGRR) with the grid's own defaults already resolved, so the service never has to know how
// the grid stores them. Row 0 holds the column headings. A row or column of 50 twips or less is
// hidden: it is neither printed nor given room.
class VOLIBRARY_EXPORT PrintGridSource
{
public:
    virtual ~PrintGridSource();

    virtual int Rows() const = 0;
    virtual int Cols() const = 0;
    virtual int ColWidth(int col) const = 0;
    virtual int RowHeight(int row) const = 0;
    virtual QString Text(int row, int col) const = 0;
    // Flex-grid alignment codes: 0-2 left, 3-5 centre, 6-8 right, 9 general (right for numbers).
    virtual int CellAlignment(int row, int col) const = 0;
    virtual int HeadingAlignment(int col) const = 0;
    virtual PrintFont CellFont(int row, int col) const = 0;
    virtual std::uint32_t CellForeColor(int row, int col) const = 0;
    virtual std::uint32_t CellBackColor(int row, int col) const = 0;
    // The grid's own font (headings, footers and the criteria block take its name and size).
    virtual PrintFont Font() const = 0;
    // Whether a text counts as a number for the general alignment; by default the user's locale
    // decides, with currency symbols, thousands separators and brackets accepted.
    virtual bool IsNumeric(const QString& text) const;
};

// What the print service reads of a list in report style (the error window's list, look-up
// lists, the information window). Widths are twips.
class VOLIBRARY_EXPORT PrintListSource
{
public:
    enum Alignment { AlignLeft = 0, AlignRight = 1, AlignCentre = 2 };

    virtual ~PrintListSource();

    virtual int ColumnCount() const = 0;
    virtual QString Heading(int col) const = 0;
    virtual int ColumnWidth(int col) const = 0;
    virtual int ColumnAlignment(int col) const = 0;
    virtual int RowCount() const = 0;
    virtual QString Text(int row, int col) const = 0;
    // The colour of the row's first column (OLE colour).
    virtual std::uint32_t RowForeColor(int row) const { (void)row; return 0; }
    virtual PrintFont Font() const = 0;
};

} // namespace volibrary
