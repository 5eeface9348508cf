#pragma once

#include "gridtools/gridtoolscontext.h"

#include <QString>
#include <QStringView>
#include <cstdint>
#include <optional>

namespace tabulor {

// A grid cell named the way formulas name it: "R" + grid row + "C" + (grid column + 1), so the
// first data cell is R1C1 and the header row is row 0.
struct CellReference
{
    int row = 0;
    int col = 0; // zero-based grid column

    QString Text() const;
    // "R12C3" -> row 12, column 2; nothing for a malformed text or a row or column number of 0.
    static std::optional<CellReference> Parse(QStringView text);
};

// The formula engine behind the formula bar: applies a value or a formula to one cell, pastes a
// formula into other cells with its references moved along, marks the cells a formula refers to
// and clears formula results. A formula is evaluated once; only its result stays in the grid.
class CellFormula
{
public:
    explicit CellFormula(GridToolsContext& context) : m_ctx(context) {}

    // The cell's text, numbers of a loaded number column in plain "General Number" form; empty
    // for a malformed reference.
    QString GetCellValue(QStringView cellRef) const;

    // Writes a plain value (formatted with the column's format) or the result of a formula
    // ("=" first) into the cell and colours it as a formula result. On an error the cell shows
    // "=" and the formula and, unless silent, the error lines are shown. True when written
    // without error. `errorsOut` receives the error lines when given.
    bool ApplyCellFormula(int row, int col, const QString& formula, bool silent,
                          QString* errorsOut = nullptr);

    // Gives every cell the text refers to the colours and text style given (-1: leave as is).
    bool MarkFormulaCells(QStringView text, long foreColor, long backColor, int textStyle);

    // Applies the formula written for (originRow, originCol) to every empty cell of the grid's
    // selection, its references moved by the target's distance from the origin. Targets whose
    // moved reference leaves the grid get "Error - invalid row ref." / "Error - invalid col ref.".
    void PasteCellFormula(int originRow, int originCol, const QString& formula);

    // Empties the selected cells that carry the formula colours. True when any was cleared.
    bool ClearFormulaCells();

    // The formula bar's marking of the cell being edited: the formula colours, and the cell's
    // own colours put back when the edit is abandoned.
    void PaintFormulaColours(int row, int col);
    void RestoreColours(int row, int col, std::uint32_t foreColor, std::uint32_t backColor);

private:
    void ColourAsResult(int row, int col, bool bold);

    GridToolsContext& m_ctx;
};

} // namespace tabulor
