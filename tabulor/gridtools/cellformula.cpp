/*
 * Evaluates and places cell formulas on the results grid held by GridToolsContext. A formula has
 * its spaces removed and is split by SplitReferences into literal text and R#C# references. Each
 * reference is replaced with its cell's value from GetCellValue, and the resulting expression goes
 * to FormulaExpression. The result is written back as plain text and marked by the formula colours
 * from the settings. ClearFormulaCells later finds formula cells only by those colours, so every
 * writer passes them through StoredColour so the comparison holds. PasteCellFormula shifts the
 * references for each target cell and calls ApplyCellFormula in silent mode.
 */
#include "gridtools/cellformula.h"

#include "core/grid/resultsgrid.h"
#include "core/report/gridsettings.h"
#include "core/report/reportdefinition.h"
#include "gridtools/formulaexpression.h"
#include "gridtools/functionrowkind.h"

#include <volibrary/text/celltextcodec.h>
#include <volibrary/system/prompter.h>

#include <vector>

namespace tabulor {

namespace {

// This is the codec format name used to bring numbers to one plain form before they are read or
// substituted.
const QString kGeneralNumber = QStringLiteral("General Number");

// Only ASCII digits count, so other Unicode digits never form part of a reference.
bool IsDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// A cell's stored look keeps 0 for "the grid's colour", so a black cell colour is kept as the
// nearest colour that is not 0; otherwise the formula colours' black background would show as
// the grid's white one, under white text.
std::uint32_t StoredColour(std::uint32_t ole) { return ole == 0 ? 0x000001u : ole; }

// One piece of a formula: text to keep as it is, or a cell reference.
struct FormulaPiece
{
    // For a reference, this is its spelling exactly as written; otherwise it is the literal text.
    QString text;
    bool isReference = false;
    // This is meaningful only when isReference is true.
    CellReference ref;
};

// Splits a formula (spaces already removed) into its references and the text between them. A
// reference is "R", digits, "C", digits, taken as long as the digits go, so "R1C1R2C1" holds two
// and "R1C12" one.
std::vector<FormulaPiece> SplitReferences(QStringView formula)
{
    std::vector<FormulaPiece> pieces;
    QString literal;
    const qsizetype n = formula.size();
    // Returns the index of the first non-digit at or after `from`, or n.
    auto digitsEnd = [&](qsizetype from) {
        while (from < n && IsDigit(formula[from]))
            ++from;
        return from;
    };
    qsizetype i = 0;
    while (i < n) {
        if (formula[i] == u'R') {
            const qsizetype rowEnd = digitsEnd(i + 1);
            // There must be at least one row digit and a 'C' directly after them; "RC1" and a bare
            // "R12" stay literal text.
            if (rowEnd > i + 1 && rowEnd < n && formula[rowEnd] == u'C') {
                const qsizetype colEnd = digitsEnd(rowEnd + 1);
                // Row 0 or column 0 is still a reference: it reads as an empty cell.
                const qsizetype rowDigits = rowEnd - i - 1;
                const qsizetype colDigits = colEnd - rowEnd - 1;
                // Capping both parts at nine digits keeps toInt within int range; a longer run is
                // left as literal text.
                if (colDigits > 0 && rowDigits <= 9 && colDigits <= 9) {
                    // The column is stored zero-based: "R2C3" gives row 2 and col 2. "C0" gives
                    // col -1.
                    const CellReference ref{formula.mid(i + 1, rowDigits).toInt(),
                                            formula.mid(rowEnd + 1, colDigits).toInt() - 1};
                    if (!literal.isEmpty())
                        pieces.push_back({literal, false, {}});
                    literal.clear();
                    // The original spelling is kept, so "R01C1" reaches GetCellValue unchanged.
                    pieces.push_back({formula.mid(i, colEnd - i).toString(), true, ref});
                    i = colEnd;
                    continue;
                }
            }
        }
        // Any other character, including an 'R' that starts no reference, joins the pending
        // literal.
        literal += formula[i];
        ++i;
    }
    if (!literal.isEmpty())
        pieces.push_back({literal, false, {}});
    return pieces;
}

} // namespace

QString CellReference::Text() const
{
    // This is the inverse of Parse: {4, 2} gives "R4C3".
    return QStringLiteral("R%1C%2").arg(row).arg(col + 1);
}

std::optional<CellReference> CellReference::Parse(QStringView text)
{
    // "R1C1" is the shortest possible form.
    if (text.size() < 4 || text[0] != u'R')
        return std::nullopt;
    const qsizetype c = text.indexOf(u'C');
    // The first 'C' needs at least one row digit before it and at least one character after it.
    if (c < 2 || c == text.size() - 1)
        return std::nullopt;
    // Too many digits or any non-digit yields 0, which the check below rejects along with a
    // literal 0. For example, "R1C2C" fails because "2C" is not all digits.
    auto number = [](QStringView digits) -> int {
        if (digits.size() > 9)
            return 0;
        int value = 0;
        for (QChar d : digits) {
            if (!IsDigit(d))
                return 0;
            value = value * 10 + (d.unicode() - u'0');
        }
        return value;
    };
    const int row = number(text.mid(1, c - 1));
    const int col = number(text.mid(c + 1));
    if (row <= 0 || col <= 0)
        return std::nullopt;
    return CellReference{row, col - 1};
}

QString CellFormula::GetCellValue(QStringView cellRef) const
{
    const std::optional<CellReference> ref = CellReference::Parse(cellRef);
    if (!ref)
        return QString();
    const QString text = m_ctx.grid.TextMatrix(ref->row, ref->col);
    // Text comes back raw when the grid is not loaded or the column is not numeric.
    if (!m_ctx.settings.blnGridLoaded || m_ctx.ColumnKind(ref->col) != DataKind::Number)
        return text;
    const volibrary::CellTextCodec& codec = m_ctx.grid.TextCodec();
    // The text is formatted as General Number and read back; if it reads as a number it is
    // returned in General Number form, otherwise the raw text is returned.
    const std::optional<double> value =
        codec.ReadNumber(QStringView(codec.Format(text, kGeneralNumber)));
    return value ? codec.Format(*value, kGeneralNumber) : text;
}

void CellFormula::ColourAsResult(int row, int col, bool bold)
{
    ResultsGrid& grid = m_ctx.grid;
    GridCellStyle style = grid.StyleAt(row, col);
    // Both flags are cleared and BoldSet is always set, so the cell states its weight explicitly
    // either way.
    style.fontFlags &= ~(GridCellStyle::BoldSet | GridCellStyle::Bold);
    style.fontFlags |= GridCellStyle::BoldSet | (bold ? GridCellStyle::Bold : 0);
    if (bold) {
        const ColourPair colours = m_ctx.settings.Colours(CellKind::Formula);
        style.foreColor = StoredColour(colours.fore);
        style.backColor = StoredColour(colours.back);
    } else {
        style.foreColor = grid.ForeColor();
        style.backColor = grid.BackColor();
    }
    grid.SetStyleAt(row, col, style);
}

bool CellFormula::ApplyCellFormula(int row, int col, const QString& formula, bool silent,
                                   QString* errorsOut)
{
    ResultsGrid& grid = m_ctx.grid;
    const volibrary::CellTextCodec& codec = grid.TextCodec();
    // The grid cursor moves to the target cell before it is written.
    grid.SetRow(row);
    grid.SetCol(col);
    const QString text = formula.trimmed();
    const QString format = m_ctx.Format(col);
    const bool formatted = m_ctx.settings.blnGridLoaded && !format.isEmpty();

    QString errors;
    QString written;
    // Text without a leading '=' is a plain value and is only formatted.
    if (!text.startsWith(u'=')) {
        written = formatted ? codec.Format(text, format) : text;
    } else {
        QString body = text;
        // Spaces go before splitting, so "R1C1 + 2" parses and "R1 C1" also reads as a reference.
        body.remove(u' ');
        body = body.mid(1).trimmed();
        // On any error the cell gets "=" plus this copy back, so the user's formula is not lost.
        const QString copy = body;

        // References are replaced by their cells' values; the brackets and operators are counted
        // on the way.
        int opening = 0;
        int closing = 0;
        int operators = 0;
        int references = 0;
        QString expression;
        expression.reserve(body.size());
        for (const FormulaPiece& piece : SplitReferences(body)) {
            if (!piece.isReference) {
                for (QChar c : piece.text) {
                    // Brackets and operators are counted only in literal text; substituted values
                    // add none.
                    opening += c == u'(';
                    closing += c == u')';
                    operators += FormulaExpression::IsOperator(c);
                }
                expression += piece.text;
                continue;
            }
            ++references;
            const QString value = codec.Format(GetCellValue(piece.text), kGeneralNumber);
            // An empty value is an error; the reference stays in the expression, but the
            // expression is not written.
            if (value.trimmed().isEmpty()) {
                errors += QStringLiteral("   - Empty cell... (%1)\n").arg(piece.text);
                expression += piece.text;
            } else {
                expression += value.trimmed();
            }
        }

        const FormulaExpression evaluator(codec);
        QString result = expression;
        // Evaluation runs only with balanced brackets; otherwise the brace error alone decides the
        // outcome.
        if (opening == closing)
            result = evaluator.EvaluateWithBrackets(expression, errors);
        else if (closing > opening)
            errors += QStringLiteral("   - More RIGHT braces than left ( ))).\n");
        else
            errors += QStringLiteral("   - More LEFT braces than right ((( ).\n");

        // Several references with nothing between them, as in "R1C1R2C1", are rejected; a single
        // "=R1C1" simply copies the value.
        if (references > 1 && operators == 0)
            errors += QStringLiteral("   - No numeric operators (+ - * /) specified in formula.\n");
        const QString trimmed = result.trimmed();
        if (!trimmed.isEmpty()) {
            const QChar first = trimmed.front();
            const QChar last = trimmed.back();
            // A leading '-' is allowed as a sign.
            if (first == u'+' || first == u'*' || first == u'/')
                errors += QStringLiteral("   - Formula must not start with operator (%1).\n").arg(first);
            if (FormulaExpression::IsOperator(last))
                errors += QStringLiteral("   - Formula must not end with operator (%1).\n").arg(last);
        }
        // For example, "= R1C1 + " fails the trailing-operator test, and the cell shows "=R1C1+".
        written = !errors.isEmpty() ? QStringLiteral("=") + copy
                                    : (formatted ? codec.Format(result, format) : result);
    }

    // The cell is written and the grid tagged Modified even when there are errors.
    grid.SetTextMatrix(row, col, written);
    grid.SetTag(QStringLiteral("Modified"));
    // The caller's string is overwritten on success as well, then with an empty text.
    if (errorsOut)
        *errorsOut = errors;
    if (!errors.isEmpty()) {
        // Without a prompter the errors are only returned.
        if (!silent && m_ctx.prompter) {
            volibrary::MessageRequest request;
            request.title = QStringLiteral("Tabulor formula error...");
            request.text = QStringLiteral("An error occurred while processing your formula. \n"
                                          "The item(s) listed below may help you fix the problem...\n\n")
                + errors;
            request.icon = volibrary::MessageIcon::Exclamation;
            m_ctx.prompter->Message(request);
        }
        return false;
    }
    // Result colours are applied only on success; an empty written value gets the plain colours.
    ColourAsResult(row, col, !written.isEmpty());
    // Silent callers such as PasteCellFormula refresh the record count themselves, once.
    if (!silent)
        m_ctx.SetRecordCount(m_ctx.report.lngRecordCount);
    return true;
}

void CellFormula::PaintFormulaColours(int row, int col)
{
    const ColourPair colours = m_ctx.settings.Colours(CellKind::Formula);
    GridCellStyle style = m_ctx.grid.StyleAt(row, col);
    // StoredColour is used so ClearFormulaCells matches these cells exactly.
    style.foreColor = StoredColour(colours.fore);
    style.backColor = StoredColour(colours.back);
    m_ctx.grid.SetStyleAt(row, col, style);
}

void CellFormula::RestoreColours(int row, int col, std::uint32_t foreColor, std::uint32_t backColor)
{
    GridCellStyle style = m_ctx.grid.StyleAt(row, col);
    // These colours are stored exactly as passed, and the text style is reset to 0.
    style.foreColor = foreColor;
    style.backColor = backColor;
    style.textStyle = 0;
    m_ctx.grid.SetStyleAt(row, col, style);
}

bool CellFormula::MarkFormulaCells(QStringView text, long foreColor, long backColor, int textStyle)
{
    ResultsGrid& grid = m_ctx.grid;
    // These characters separate tokens; each token between them is tried as a reference.
    auto ends = [](QChar c) {
        return c == u' ' || c == u'=' || c == u'(' || c == u')' || c == u'+' || c == u'-'
            || c == u'*' || c == u'/' || c == u'%' || c == u'.';
    };
    qsizetype start = 0;
    // Running i up to size flushes the last token. For "=R1C1+R2C3" the tokens are "", "R1C1" and
    // "R2C3"; the empty one fails Parse.
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i < text.size() && !ends(text[i]))
            continue;
        const std::optional<CellReference> ref = CellReference::Parse(text.mid(start, i - start));
        start = i + 1;
        // References beyond the grid's rows or columns are skipped; Parse already rules out 0 and
        // negative values.
        if (!ref || ref->row >= grid.Rows() || ref->col >= grid.Cols())
            continue;
        GridCellStyle style = grid.StyleAt(ref->row, ref->col);
        // A negative argument leaves that attribute untouched.
        if (foreColor >= 0)
            style.foreColor = StoredColour(std::uint32_t(foreColor));
        if (backColor >= 0)
            style.backColor = StoredColour(std::uint32_t(backColor));
        if (textStyle >= 0)
            style.textStyle = std::int8_t(textStyle);
        grid.SetStyleAt(ref->row, ref->col, style);
    }
    return true;
}

void CellFormula::PasteCellFormula(int originRow, int originCol, const QString& formula)
{
    ResultsGrid& grid = m_ctx.grid;
    const int firstRow = grid.SelFirstRow();
    const int lastRow = grid.SelLastRow();
    const int firstCol = grid.SelFirstCol();
    const int lastCol = grid.SelLastCol();
    const QString activity = QStringLiteral("Applying formula...");
    m_ctx.ShowActivity(activity);
    // The hourglass is shown only for selections spanning more than 100 rows.
    if (lastRow - firstRow > 100)
        m_ctx.HourGlass(activity);

    QString body = formula.trimmed();
    body.remove(u' ');
    // The formula is split once and reused for every target cell.
    const std::vector<FormulaPiece> pieces = SplitReferences(body);
    const ColourPair colours = m_ctx.settings.Colours(CellKind::Formula);
    const int lastGridRow = grid.Rows() - 1;
    const int lastGridCol = grid.Cols() - 1;

    QString shifted;
    for (int col = firstCol; col <= lastCol; ++col) {
        for (int row = firstRow; row <= lastRow; ++row) {
            // Cells that already hold text are never overwritten.
            if (!grid.TextMatrix(row, col).trimmed().isEmpty())
                continue;
            QString invalid;
            shifted.clear();
            for (const FormulaPiece& piece : pieces) {
                if (!piece.isReference) {
                    shifted += piece.text;
                    continue;
                }
                // The offset is taken from the origin. With origin (2, 1), reference "R1C1" (row
                // 1, col 0) and target (5, 3), the new reference is row 4, col 2, written "R4C3".
                const int newRow = row + (piece.ref.row - originRow);
                const int newCol = col + (piece.ref.col - originCol);
                // Row 0 is the header, so a shifted reference may not land there.
                if (newRow < 1 || newRow > lastGridRow) {
                    invalid = QStringLiteral("Error - invalid row ref.");
                    // The first reference that falls out of range stops the target; no formula is
                    // applied to it.
                    break;
                }
                if (newCol < 0 || newCol > lastGridCol) {
                    invalid = QStringLiteral("Error - invalid col ref.");
                    break;
                }
                shifted += CellReference{newRow, newCol}.Text();
            }
            if (invalid.isEmpty()) {
                // Silent, so a selection of many cells raises no dialog per cell; a failed cell
                // shows its "=" formula instead.
                ApplyCellFormula(row, col, shifted, true);
            } else {
                grid.SetTextMatrix(row, col, invalid);
                // Error cells get the formula colours so that ClearFormulaCells can empty them
                // later.
                grid.SetCellForeColorAt(row, col, StoredColour(colours.fore));
                grid.SetCellBackColorAt(row, col, StoredColour(colours.back));
                grid.SetTag(QStringLiteral("Modified"));
            }
            // Events are processed after each cell so the window stays responsive during long
            // pastes.
            m_ctx.ProcessEvents();
        }
    }
    m_ctx.HidePopup();
    grid.SetRow(firstRow);
    grid.SetCol(firstCol);
    m_ctx.SetRecordCount(m_ctx.report.lngRecordCount);
    m_ctx.FocusGrid();
}

bool CellFormula::ClearFormulaCells()
{
    ResultsGrid& grid = m_ctx.grid;
    const ColourPair colours = m_ctx.settings.Colours(CellKind::Formula);
    const std::uint32_t fore = StoredColour(colours.fore);
    const std::uint32_t back = StoredColour(colours.back);
    bool cleared = false;
    for (int col = grid.SelFirstCol(); col <= grid.SelLastCol(); ++col) {
        for (int row = grid.SelFirstRow(); row <= grid.SelLastRow(); ++row) {
            // Cells are recognised only by both colours matching the stored formula colours, so
            // any cell coloured that way is cleared.
            if (grid.CellForeColorAt(row, col) != fore || grid.CellBackColorAt(row, col) != back)
                continue;
            GridCellStyle style = grid.StyleAt(row, col);
            style.foreColor = grid.ForeColor();
            // A positive RowData marks a function row, which keeps its own fill instead of the
            // grid's back colour.
            style.backColor = grid.RowData(row) > 0 ? kFunctionRowFillColour : grid.BackColor();
            grid.SetStyleAt(row, col, style);
            grid.SetTextMatrix(row, col, QString());
            cleared = true;
        }
    }
    // The grid is tagged Modified only when something was cleared.
    if (cleared)
        grid.SetTag(QStringLiteral("Modified"));
    return cleared;
}

} // namespace tabulor
