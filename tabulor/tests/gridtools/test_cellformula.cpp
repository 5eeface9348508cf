/*
 * Tests formula evaluation at two levels. FormulaExpression::EvaluateWithBrackets is tested on
 * bare arithmetic text under a given CellTextCodec. CellFormula is tested applying, pasting,
 * clearing and marking formulas on a grid held by GridToolsFixture. The expression tests pass the
 * text with an errors string and compare both the returned text and every error line. Most failing
 * inputs hand back their text unchanged, while division by zero yields 0 along with its error. The
 * grid tests load a small fixture, mark it loaded, and then check the written cell text, its look,
 * the grid tag, and the prompts recorded by the fixture's prompter.
 */
#include "gridtools/cellformula.h"
#include "gridtools/formulaexpression.h"
#include "support/gridtoolsfixture.h"

#include <volibrary/text/celltextcodec.h>

#include <gtest/gtest.h>

using namespace tabulor;
using tabulor::testing::GridToolsFixture;

namespace {

// --- the arithmetic alone -----------------------------------------------------------------------

struct ExpressionCase
{
    // The name becomes the test's suffix through the lambda at the end of the instantiation, so
    // each name must be unique and usable as an identifier.
    const char* name;
    const char* expression;
    const char* result;
    const char* errors; // empty: none
};

class Expression : public ::testing::TestWithParam<ExpressionCase>
{
};

// The case passes only if the returned text and the whole error text both match, so an extra or
// missing error line fails it.
TEST_P(Expression, EvaluatesAsTheFormulaBarShowsIt)
{
    const ExpressionCase& c = GetParam();
    // The C locale writes '.' as the decimal point, so every row of the table below uses dots; the
    // German test further down shows the same sums with commas.
    const volibrary::CellTextCodec codec(QLocale::c());
    QString errors;
    const QString body = QString::fromUtf8(c.expression);
    const QString result = FormulaExpression(codec).EvaluateWithBrackets(body, errors);
    EXPECT_EQ(result, QString::fromUtf8(c.result));
    EXPECT_EQ(errors, QString::fromUtf8(c.errors));
}

// Worked rows: "2+3*2" takes 3*2=6 first and then 2+6=8. "10/3*3" rounds 10/3 to 3.333333 before
// multiplying, giving 9.999999. "10/4/1000000*1000000" passes through 2.5E-06 and reads it back to
// reach 2.5. "5/0" uses 0 as the result and still reports the error. Syntax errors return the
// input unchanged.
INSTANTIATE_TEST_SUITE_P(
    Table, Expression,
    ::testing::Values(
        ExpressionCase{"MultiplyBeforeAdd", "2+3*2", "8", ""},
        ExpressionCase{"BracketsFirst", "(2+3)*2", "10", ""},
        ExpressionCase{"SubtractLeftToRight", "10-2-3", "5", ""},
        ExpressionCase{"DivideLeftToRight", "8/2/2", "2", ""},
        ExpressionCase{"SixDecimalsFromSeven", "10/3", "3.333333", ""},
        ExpressionCase{"ShortDecimalsKept", "1/4", "0.25", ""},
        // Each step is rounded as it would be shown, so the chain does not get 10 back.
        ExpressionCase{"StepsRoundAsShown", "10/3*3", "9.999999", ""},
        ExpressionCase{"LeadingSign", "-2*2", "-4", ""},
        ExpressionCase{"SignAfterOperator", "2*-3", "-6", ""},
        ExpressionCase{"MinusMinus", "2--3", "5", ""},
        ExpressionCase{"NegativeIntermediate", "3-5*2+1", "-6", ""},
        ExpressionCase{"NestedBrackets", "((1+2)*(3+4))/7", "3", ""},
        ExpressionCase{"LastOpenedFirst", "(1)+(2)", "3", ""},
        ExpressionCase{"SingleNumberUnchanged", "42", "42", ""},
        ExpressionCase{"Empty", "", "", ""},
        // Results too large or too small for plain digits keep their exponent form, and the
        // next step reads that form back as one number.
        ExpressionCase{"LargeKeepsItsExponent", "100000000000*100000000000", "1E+22", ""},
        ExpressionCase{"TinyKeepsItsExponent", "1/100000000000", "1E-11", ""},
        ExpressionCase{"SmallKeepsItsDigits", "0.0000025*1", "2.5E-06", ""},
        ExpressionCase{"SmallIsNotZero", "0.0000001*1", "1E-07", ""},
        ExpressionCase{"ExponentFormIsNeverCut", "1/3000000", "3.33333333333333E-07", ""},
        ExpressionCase{"ExponentReadBack", "10/4/1000000*1000000", "2.5", ""},
        ExpressionCase{"LargeExponentReadBack", "100000000000*100000000000/1000000000000", "10000000000", ""},
        ExpressionCase{"ExponentThenAdd", "1/1000000*2+1", "1.000002", ""},
        ExpressionCase{"FourthPlaceStaysPlain", "1/10000", "0.0001", ""},
        ExpressionCase{"DivisionByZeroUsesZero", "5/0", "0", "   - Division by zero (0) not allowed\n"},
        ExpressionCase{"StartsWithOperator", "*2", "*2", "   - Expression must not start with...*\n"},
        ExpressionCase{"EndsWithOperator", "2+", "2+", "   - Expression must not end with...+\n"},
        ExpressionCase{"TwoOperators", "2*/3", "2*/3",
                       "   - Operators must be separated by a number... (*/)\n"},
        ExpressionCase{"NotANumber", "abc+1", "abc+1", "   - Not a number... (abc)\n"},
        ExpressionCase{"CloseBeforeOpen", ")1+2(", ")1+2(",
                       "   - Braces are incorrectly positioned... formula position: 5\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Expression, OverflowIsAnErrorAndKeepsTheText)
{
    // The table above only checks the error; the text handed back must be the input.
    const volibrary::CellTextCodec codec(QLocale::c());
    QString errors;
    // Each factor is 1 followed by 300 zeros, so their product of about 1E+600 is beyond the range
    // of a double.
    const QString text = QStringLiteral("1") + QString(300, u'0') + QStringLiteral("*1") + QString(300, u'0');
    EXPECT_EQ(FormulaExpression(codec).EvaluateWithBrackets(text, errors), text);
    EXPECT_EQ(errors, "   - Number too large for a formula result...\n");
}

TEST(Expression, DeepNestingAndLongFormulasFinish)
{
    const volibrary::CellTextCodec codec(QLocale::c());
    // Ten thousand brackets on each side of "1+1"; the case must still return "2" with no error.
    const int depth = 10000;
    QString nested = QString(depth, u'(') + QStringLiteral("1+1") + QString(depth, u')');
    QString errors;
    EXPECT_EQ(FormulaExpression(codec).EvaluateWithBrackets(nested, errors), "2");
    EXPECT_TRUE(errors.isEmpty());

    // About a megabyte of additions: evaluated in one pass, not one rescan per operator.
    QString flat;
    // 250000 copies of "1+" and a final "1" add 250001 ones, so the expected sum is "250001".
    for (int i = 0; i < 250000; ++i)
        flat += QStringLiteral("1+");
    flat += u'1';
    // The same errors string is reused from the nested case; it must still be empty because
    // neither call may add a line.
    EXPECT_EQ(FormulaExpression(codec).EvaluateWithBrackets(flat, errors), "250001");
    EXPECT_TRUE(errors.isEmpty());
}

TEST(Expression, FollowsTheLocalesDecimalPoint)
{
    // The German locale reads and writes ',' as the decimal point. "1,5*2+10/3" is 3 plus
    // 3,333333, giving "6,333333", and the exponent form keeps the comma as in "2,5E-06".
    const volibrary::CellTextCodec codec{QLocale(QLocale::German, QLocale::Germany)};
    QString errors;
    EXPECT_EQ(FormulaExpression(codec).EvaluateWithBrackets(QStringLiteral("1,5*2+10/3"), errors),
              "6,333333");
    EXPECT_TRUE(errors.isEmpty());
    EXPECT_EQ(FormulaExpression(codec).EvaluateWithBrackets(QStringLiteral("0,0000025*1"), errors),
              "2,5E-06");
    EXPECT_EQ(FormulaExpression(codec).EvaluateWithBrackets(QStringLiteral("10/4/1000000*1000000"), errors),
              "2,5");
    EXPECT_TRUE(errors.isEmpty());
}

// --- formulas on a grid ---------------------------------------------------------------------

class FormulaGrid : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Columns map to references as R<row>C<col>, with col counted from 1; R4C3 is grid cell
        // (4,2), which holds "text". Grid row 3 has no value in column a, and row 4 has none in
        // column b.
        f.Load({{"a", DataKind::Number, "General Number"},
                {"b", DataKind::Number, "#,##0.00"},
                {"c", DataKind::Text}},
               {{"2", "1,000.50", ""}, {"3", "4.00", ""}, {"", "5.00", ""}, {"7", "", "text"}});
        // Every grid test sets this flag after Load and before calling CellFormula.
        f.settings.blnGridLoaded = true;
    }
    // Passes true as the fourth argument and collects the error lines in errors. The colour test
    // below calls with false and no errors string, and one prompt is shown instead.
    bool Apply(int row, int col, const char* formula, QString* errors = nullptr)
    {
        return CellFormula(f.ctx).ApplyCellFormula(row, col, QString::fromUtf8(formula), true, errors);
    }
    GridToolsFixture f;
};

// Every case writes into grid row 3; col is the grid column index, and written is the text the
// cell must hold afterwards.
struct ApplyCase
{
    const char* name;
    const char* formula;
    int col;
    const char* written;
    const char* errors;
};

class ApplyFormula : public FormulaGrid, public ::testing::WithParamInterface<ApplyCase>
{
};

TEST_P(ApplyFormula, WritesTheResultOrTheFormulaWithItsErrors)
{
    const ApplyCase& c = GetParam();
    QString errors;
    const bool ok = Apply(3, c.col, c.formula, &errors);
    // On failure the cell holds the formula with its spaces removed, for example "= R1C1 / 0"
    // becomes "=R1C1/0".
    EXPECT_EQ(f.grid.TextMatrix(3, c.col), QString::fromUtf8(c.written));
    EXPECT_EQ(errors, QString::fromUtf8(c.errors));
    // The return value is true exactly when no error text was produced.
    EXPECT_EQ(ok, errors.isEmpty());
    // The grid is tagged Modified whether the formula succeeded or failed.
    EXPECT_EQ(f.grid.Tag(), "Modified");
}

// Worked rows: "Precedence" reads R1C1=2 and R2C1=3, so 2+3*2=8. "ColumnFormatApplied" adds
// 1,000.50 and 4.00 and writes 1004.5 as "1,004.50" in column b's format. "R1C12" is read as
// column 12, not as column 1 followed by a 2. A leading or trailing operator reports both the
// expression's line and the formula's own line. Text without '=' is written as a plain value.
INSTANTIATE_TEST_SUITE_P(
    Table, ApplyFormula,
    ::testing::Values(
        ApplyCase{"Precedence", "= R1C1 + R2C1 * 2", 2, "8", ""},
        ApplyCase{"Brackets", "= (R1C1 + R2C1) * 2", 2, "10", ""},
        ApplyCase{"ColumnFormatApplied", "= R1C2 + R2C2", 1, "1,004.50", ""},
        ApplyCase{"LeadingMinus", "= -R1C1 * 2", 2, "-4", ""},
        ApplyCase{"TextCellIsNoNumber", "= R1C1 + R4C3", 2, "=R1C1+R4C3",
                  "   - Not a number... (text)\n"},
        ApplyCase{"DivisionByZero", "= R1C1 / 0", 2, "=R1C1/0", "   - Division by zero (0) not allowed\n"},
        ApplyCase{"MoreLeft", "= ((R1C1 + 1)", 2, "=((R1C1+1)", "   - More LEFT braces than right ((( ).\n"},
        ApplyCase{"MoreRight", "= (R1C1 + 1))", 2, "=(R1C1+1))", "   - More RIGHT braces than left ( ))).\n"},
        ApplyCase{"NoOperator", "= R1C1 R2C1", 2, "=R1C1R2C1",
                  "   - No numeric operators (+ - * /) specified in formula.\n"},
        ApplyCase{"EmptyCell", "= R3C1 + 1", 2, "=R3C1+1", "   - Empty cell... (R3C1)\n"},
        ApplyCase{"HeaderRowReadsEmpty", "= R0C1 + R1C1", 2, "=R0C1+R1C1", "   - Empty cell... (R0C1)\n"},
        ApplyCase{"TwoDigitColumn", "= R1C1 + R1C12", 2, "=R1C1+R1C12", "   - Empty cell... (R1C12)\n"},
        ApplyCase{"EndsWithOperator", "= R1C1 +", 2, "=R1C1+",
                  "   - Expression must not end with...+\n   - Formula must not end with operator (+).\n"},
        ApplyCase{"StartsWithOperator", "= * R1C1", 2, "=*R1C1",
                  "   - Expression must not start with...*\n   - Formula must not start with operator (*).\n"},
        ApplyCase{"SmallResultInGeneralNumber", "= 0.0000025 * 1", 0, "2.5E-06", ""},
        ApplyCase{"TinyResultInGeneralNumber", "= 0.0000001 * 1", 0, "1E-07", ""},
        ApplyCase{"ExponentStepInGeneralNumber", "= 10 / 4 / 1000000 * 1000000", 0, "2.5", ""},
        ApplyCase{"PlainValueFormatted", "1234.5", 1, "1,234.50", ""},
        ApplyCase{"PlainTextKept", "hello", 2, "hello", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FormulaGrid, ResultsAreBoldInTheFormulaColoursAndErrorsAreShown)
{
    ASSERT_TRUE(Apply(3, 2, "= R1C1 + 1"));
    // The result's foreground must equal the configured formula colour.
    const ColourPair colours = f.settings.Colours(CellKind::Formula);
    EXPECT_EQ(f.grid.CellForeColorAt(3, 2), colours.fore);
    EXPECT_NE(f.grid.CellBackColorAt(3, 2), 0u) << "a black background must not read as the grid's own";
    EXPECT_TRUE(f.grid.CellFontAt(3, 2).bold);

    // Passing false with no errors string makes the failure show one prompt carrying the heading
    // and the error lines.
    EXPECT_FALSE(CellFormula(f.ctx).ApplyCellFormula(3, 2, QStringLiteral("= R1C1 / 0"), false));
    ASSERT_EQ(f.prompter.Prompts().size(), 1u);
    EXPECT_EQ(f.prompter.Prompts()[0].title, "Tabulor formula error...");
    EXPECT_EQ(f.prompter.Prompts()[0].text,
              "An error occurred while processing your formula. \n"
              "The item(s) listed below may help you fix the problem...\n\n"
              "   - Division by zero (0) not allowed\n");
}

TEST_F(FormulaGrid, GetCellValueNormalisesNumberColumnsOnly)
{
    const CellFormula formula(f.ctx);
    // A number column's "1,000.50" comes back as "1000.5", without its separator and trailing
    // zero; text cells come back as they are.
    EXPECT_EQ(formula.GetCellValue(u"R1C2"), "1000.5");
    EXPECT_EQ(formula.GetCellValue(u"R4C3"), "text");
    // Each malformed reference gives "": row 0, column 0, a missing part, reversed parts, a
    // non-digit row, or a row number too large for an int.
    for (const char16_t* bad : {u"R0C1", u"R1C0", u"R1", u"C1R1", u"RxC1", u"R99999999999C1", u""})
        EXPECT_EQ(formula.GetCellValue(bad), "") << QString::fromUtf16(bad).toStdString();
    // Row 99 is past the four loaded rows, so it reads as empty.
    EXPECT_EQ(formula.GetCellValue(u"R99C1"), "");
}

TEST_F(FormulaGrid, PasteMovesReferencesAndSkipsFilledCells)
{
    // Formula written for R1C3 pasted down the column: R2C3.. get their own rows' references.
    f.Load({{"a", DataKind::Number}, {"b", DataKind::Number}, {"c", DataKind::Number}},
           {{"1", "10", ""}, {"2", "20", ""}, {"3", "30", "keep"}, {"4", "40", ""}});
    f.settings.blnGridLoaded = true;
    // Rows 1 to 4 of column 2 are the target; the first two arguments of PasteCellFormula give the
    // cell the formula was written for.
    f.grid.SetRow(1);
    f.grid.SetRowSel(4);
    f.grid.SetCol(2);
    CellFormula(f.ctx).PasteCellFormula(1, 2, QStringLiteral("= R1C1 + R1C2"));
    // Each row gets its own R<r>C1+R<r>C2: 1+10=11, 2+20=22, 4+40=44. Row 3 already holds "keep"
    // and is left as it is.
    EXPECT_EQ(f.Column(2), QStringList({"11", "22", "keep", "44"}));
    EXPECT_EQ(f.grid.Row(), 1);

    // One row up from row 1 leaves the grid; a column to the right of the last one as well.
    f.grid.SetRow(1);
    f.grid.SetCol(0);
    f.grid.SetTextMatrix(1, 0, QString());
    // The formula written for row 2 moves up one row to row 1, so R1C2 would become R0C2.
    CellFormula(f.ctx).PasteCellFormula(2, 0, QStringLiteral("= R1C2"));
    EXPECT_EQ(f.grid.TextMatrix(1, 0), "Error - invalid row ref.");
    f.grid.SetTextMatrix(2, 2, QString());
    f.grid.SetRow(2);
    f.grid.SetCol(2);
    // The target is two columns right of the source column, so R2C3 would become R2C5, past the
    // last column.
    CellFormula(f.ctx).PasteCellFormula(2, 0, QStringLiteral("= R2C3 * 2"));
    EXPECT_EQ(f.grid.TextMatrix(2, 2), "Error - invalid col ref.");
}

TEST_F(FormulaGrid, ClearTakesOnlyFormulaCells)
{
    // Only (3,2) holds a formula result; the other cells in the selection hold loaded values.
    ASSERT_TRUE(Apply(3, 2, "= R1C1 + 1"));
    f.grid.SetRow(1);
    f.grid.SetRowSel(4);
    f.grid.SetCol(0);
    f.grid.SetColSel(2);
    const int rows = f.grid.Rows();
    // Clearing empties the formula cell only, keeps "text" at (4,2) and the value at (1,0), and
    // removes no rows.
    EXPECT_TRUE(CellFormula(f.ctx).ClearFormulaCells());
    EXPECT_EQ(f.grid.TextMatrix(3, 2), "");
    EXPECT_EQ(f.grid.TextMatrix(4, 2), "text");
    EXPECT_EQ(f.grid.TextMatrix(1, 0), "2");
    EXPECT_EQ(f.grid.Rows(), rows);
    // With no formula cells left, the second call returns false.
    EXPECT_FALSE(CellFormula(f.ctx).ClearFormulaCells());
}

TEST_F(FormulaGrid, MarkRaisesReferencedCellsAndRestoresThem)
{
    CellFormula formula(f.ctx);
    // Style 1 is applied to each referenced cell inside the grid: R1C1 is (1,0) and R2C2 is (2,1).
    // R99C1 is outside the grid and is skipped without failing.
    formula.MarkFormulaCells(u"=R1C1+(R2C2*3)-R99C1", -1, -1, 1);
    EXPECT_EQ(f.grid.CellTextStyleAt(1, 0), 1);
    EXPECT_EQ(f.grid.CellTextStyleAt(2, 1), 1);
    EXPECT_EQ(f.grid.CellTextStyleAt(1, 1), 0);
    // Calling again with style 0 on the same references puts the cells back to style 0.
    formula.MarkFormulaCells(u"=R1C1+(R2C2*3)", -1, -1, 0);
    EXPECT_EQ(f.grid.CellTextStyleAt(1, 0), 0);
    EXPECT_EQ(f.grid.CellTextStyleAt(2, 1), 0);
}

TEST(FormulaLocale, DecimalCommaUnderGerman)
{
    GridToolsFixture f;
    // The codec is set on the grid before Load, so loaded texts are read with German separators.
    f.grid.SetTextCodec(volibrary::CellTextCodec(QLocale(QLocale::German, QLocale::Germany)));
    f.Load({{"a", DataKind::Number, "#,##0.00"}, {"b", DataKind::Number}},
           {{"1.000,50", ""}, {"2,25", ""}});
    f.settings.blnGridLoaded = true;
    QString errors;
    EXPECT_TRUE(CellFormula(f.ctx).ApplyCellFormula(1, 1, QStringLiteral("= R1C1 + R2C1 / 2"), true, &errors))
        << errors.toStdString();
    // "1.000,50" reads as 1000.5 and "2,25"/2 as 1.125, so the sum 1001.625 is written as
    // "1001,625". Column b has no format string, so no thousands separator is added.
    EXPECT_EQ(f.grid.TextMatrix(1, 1), "1001,625");
}

} // namespace
