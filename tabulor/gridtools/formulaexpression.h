#pragma once

#include <QString>
#include <QStringView>

namespace volibrary {
class CellTextCodec;
}

namespace tabulor {

// Arithmetic of the cell formulas: numbers in the grid's notation, + - * /, multiplication and
// division before addition and subtraction, left to right, a "-" at the start or right after an
// operator being a sign. Every intermediate result is written as text the way the formula would
// show it (up to 15 significant digits, six decimals once it has seven or more, an exponent for
// the very small and very large: "2.5E-06") and read back, so a chain of operations rounds as a
// user working the formula step by step would see it.
//
// Errors are appended to `errors` as indented lines, each ending in a line break; the first
// error stops the evaluation and the text reduced so far is returned. Nothing here executes
// anything but the four operations, and every loop is linear in the length of the text.
class FormulaExpression
{
public:
    explicit FormulaExpression(const volibrary::CellTextCodec& codec) : m_codec(codec) {}

    // One expression without spaces or inner parentheses (one leading "(" and one trailing ")"
    // are dropped). An empty text gives an empty result.
    QString EvaluateExpression(QStringView expression, QString& errors) const;

    // A whole formula body: every bracketed part evaluated from the innermost, last-opened one
    // out, then the rest. A "(" without a ")" after it stops with the position of that "(".
    // Expects as many "(" as ")" (the caller reports unbalanced formulas).
    QString EvaluateWithBrackets(QStringView text, QString& errors) const;

    // A number as a formula result: its "General Number" text, cut to six decimals when seven or
    // more follow its decimal point. An exponent form keeps its digits ("2.5E-06", "1E+22"); the
    // evaluator reads it back as one number.
    QString ResultText(double value) const;

    static bool IsOperator(QChar c)
    {
        return c == u'+' || c == u'-' || c == u'*' || c == u'/';
    }

private:
    const volibrary::CellTextCodec& m_codec;
};

} // namespace tabulor
