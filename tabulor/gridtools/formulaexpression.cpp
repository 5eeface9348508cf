#include "gridtools/formulaexpression.h"

#include <volibrary/text/celltextcodec.h>

#include <cmath>
#include <optional>
#include <vector>

namespace tabulor {

namespace {

const QString kErrorIndent = QStringLiteral("   - ");

void AddError(QString& errors, const QString& line)
{
    errors += kErrorIndent + line + u'\n';
}

// A number or an operator of the expression. Numbers keep their text so that an expression that
// cannot be reduced is handed back as written.
struct Token
{
    bool isOperator = false;
    QChar op;
    QString text;
    int prev = -1;
    int next = -1;
};

bool IsDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// The "+" or "-" of an exponent ("2.5E-06", "1E+22", as results too small or too large for plain
// digits are written): part of the number, not an operator. It follows an "E" that follows a
// digit of the number and comes before the exponent's digits.
bool IsExponentSign(QStringView text, qsizetype i, const QString& number)
{
    return (text[i] == u'-' || text[i] == u'+') && i >= 2 && number.size() >= 2
        && (text[i - 1] == u'E' || text[i - 1] == u'e') && IsDigit(text[i - 2])
        && i + 1 < text.size() && IsDigit(text[i + 1]);
}

std::vector<Token> Tokenize(QStringView text)
{
    std::vector<Token> tokens;
    QString number;
    bool inNumber = false;
    auto flush = [&] {
        if (inNumber) {
            tokens.push_back(Token{false, QChar(), number});
            number.clear();
            inNumber = false;
        }
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        const bool sign = c == u'-' && (i == 0 || FormulaExpression::IsOperator(text[i - 1]));
        if (FormulaExpression::IsOperator(c) && !sign && !(inNumber && IsExponentSign(text, i, number))) {
            flush();
            tokens.push_back(Token{true, c, QString(c)});
        } else {
            number += c;
            inNumber = true;
        }
    }
    flush();
    for (int i = 0; i < int(tokens.size()); ++i) {
        tokens[std::size_t(i)].prev = i - 1;
        tokens[std::size_t(i)].next = i + 1 < int(tokens.size()) ? i + 1 : -1;
    }
    return tokens;
}

QString Join(const std::vector<Token>& tokens, int first)
{
    QString out;
    for (int i = first; i >= 0; i = tokens[std::size_t(i)].next)
        out += tokens[std::size_t(i)].text;
    return out;
}

} // namespace

QString FormulaExpression::ResultText(double value) const
{
    const QString general = QStringLiteral("General Number");
    const QString sixDecimals = QStringLiteral("#0.000000");
    const QString text = m_codec.Format(value, general);
    // An exponent form ("2.5E-06", "3.33333333333333E-07") keeps its digits: cut to six
    // decimals it would read 0.000000.
    if (text.contains(u'E') || text.contains(u'e'))
        return text;
    const qsizetype point = text.indexOf(m_codec.DecimalPoint());
    if (point >= 0 && text.size() - point - 1 >= 7)
        return m_codec.Format(value, sixDecimals);
    return text;
}

QString FormulaExpression::EvaluateExpression(QStringView expression, QString& errors) const
{
    if (expression.isEmpty())
        return QString();
    if (expression.startsWith(u'('))
        expression = expression.mid(1);
    if (expression.endsWith(u')'))
        expression.chop(1);

    std::vector<Token> tokens = Tokenize(expression);
    int first = tokens.empty() ? -1 : 0;

    auto readOperand = [&](const Token& t) -> std::optional<double> {
        std::optional<double> value = m_codec.ReadNumber(QStringView(t.text));
        if (!value)
            AddError(errors, QStringLiteral("Not a number... (%1)").arg(t.text));
        return value;
    };

    // Multiplication and division first, then addition and subtraction, each left to right:
    // the operators of one pass keep their order however the ones before them were reduced.
    for (const bool multiplicative : {true, false}) {
        for (int i = first; i >= 0;) {
            Token& opToken = tokens[std::size_t(i)];
            const int nextIndex = opToken.next;
            const bool wanted = opToken.isOperator
                && ((opToken.op == u'*' || opToken.op == u'/') == multiplicative);
            if (!wanted) {
                i = nextIndex;
                continue;
            }
            const QChar op = opToken.op;
            if (opToken.prev < 0) {
                AddError(errors, QStringLiteral("Expression must not start with...") + op);
                return Join(tokens, first);
            }
            Token& left = tokens[std::size_t(opToken.prev)];
            if (left.isOperator) {
                AddError(errors, QStringLiteral("Operators must be separated by a number... (%1%2)")
                                     .arg(left.op).arg(op));
                return Join(tokens, first);
            }
            if (opToken.next < 0) {
                AddError(errors, QStringLiteral("Expression must not end with...") + op);
                return Join(tokens, first);
            }
            Token& right = tokens[std::size_t(opToken.next)];
            if (right.isOperator) {
                AddError(errors, QStringLiteral("Operators must be separated by a number... (%1%2)")
                                     .arg(op).arg(right.op));
                return Join(tokens, first);
            }
            const std::optional<double> a = readOperand(left);
            if (!a)
                return Join(tokens, first);
            const std::optional<double> b = readOperand(right);
            if (!b)
                return Join(tokens, first);

            double result = 0.0;
            if (op == u'+')
                result = *a + *b;
            else if (op == u'-')
                result = *a - *b;
            else if (op == u'*')
                result = *a * *b;
            else if (*b == 0.0)
                AddError(errors, QStringLiteral("Division by zero (0) not allowed"));
            else
                result = *a / *b;
            if (!std::isfinite(result)) {
                AddError(errors, QStringLiteral("Number too large for a formula result..."));
                return Join(tokens, first);
            }

            // The left operand's token takes the result; the operator and right operand go.
            left.text = ResultText(result);
            const int after = right.next;
            left.next = after;
            if (after >= 0)
                tokens[std::size_t(after)].prev = opToken.prev;
            i = after;
        }
    }
    return Join(tokens, first);
}

QString FormulaExpression::EvaluateWithBrackets(QStringView text, QString& errors) const
{
    // The text is read from its end. `suffix` holds what lies right of the current position,
    // reduced, in reverse order, with the places of its ")" characters, so the innermost group of
    // the last "(" is found without searching the text again: linear for any nesting depth.
    QString suffix;
    std::vector<qsizetype> closers; // indexes into `suffix`; the last one is the leftmost ")"
    suffix.reserve(text.size());
    for (qsizetype i = text.size() - 1; i >= 0; --i) {
        const QChar c = text[i];
        if (c != u'(') {
            if (c == u')')
                closers.push_back(suffix.size());
            suffix += c;
            continue;
        }
        if (closers.empty()) {
            AddError(errors, QStringLiteral("Braces are incorrectly positioned... formula position: ")
                                 + QString::number(i + 1));
            QString rest = text.left(i + 1).toString();
            for (qsizetype k = suffix.size() - 1; k >= 0; --k)
                rest += suffix[k];
            return rest;
        }
        const qsizetype closer = closers.back();
        closers.pop_back();
        QString group = QStringLiteral("(");
        for (qsizetype k = suffix.size() - 1; k >= closer; --k)
            group += suffix[k];
        suffix.truncate(closer);
        const QString value = EvaluateExpression(group, errors);
        for (qsizetype k = value.size() - 1; k >= 0; --k)
            suffix += value[k];
    }
    QString reduced;
    reduced.reserve(suffix.size());
    for (qsizetype k = suffix.size() - 1; k >= 0; --k)
        reduced += suffix[k];
    if (!errors.isEmpty())
        return reduced;
    return EvaluateExpression(reduced, errors);
}

} // namespace tabulor
