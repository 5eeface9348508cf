#pragma once

#include <QString>
#include <cstdint>

namespace tabulor {

class ResultsGrid;
class c_typGridSettings;
struct ColourPair;

// Writes function results into the grid the one way both engines do: the kind's colour pair,
// bold, right-aligned; the cells of a function row that carry no result are painted light grey.
// Also finds (and widens) the function label column.
class FunctionRowPainter
{
public:
    FunctionRowPainter(ResultsGrid& grid, const c_typGridSettings& settings);

    // The colour pair of a function row kind (data rows and roll-up rows: the text pair).
    static ColourPair Colours(const c_typGridSettings& settings, long kind);

    // The right-most column marked as the function label column, widened to 1200 twips when it
    // is narrower; -1 when there is none.
    int FindAndWidenLabelColumn();
    int LabelColumn() const { return m_labelCol; }

    // Marks `row` as a function row of `kind` and writes its label.
    void MarkRow(int row, long kind);

    // One result cell: text, kind colours, bold, alignment 7.
    void WriteResult(int row, int col, const QString& text, long kind);

    // Paints the cells of `row` still on the grid's own back colour light grey.
    void FillRest(int row);

private:
    ResultsGrid& m_grid;
    const c_typGridSettings& m_settings;
    int m_labelCol = -1;
};

} // namespace tabulor
