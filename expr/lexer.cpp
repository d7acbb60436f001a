// own
#include "expr/lexer.h"
#include "expr/dynvariable.h"

// std
#include <algorithm>

namespace mirume {

namespace {

// Counts bytes 0 to 32, NUL and control characters included, as blank. The cast matters: where
// char is signed, the bytes of Japanese text from 0x80 up would be negative and pass as blank.
bool IsBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

const char *ErrorText(TFormulaError error)
{
    switch (error) {
    case TFormulaError::EmptyOperand: return "セパレータが連続しています";
    case TFormulaError::UnclosedParenthesis: return "対応する閉じカッコがありません";
    case TFormulaError::UnterminatedString: return "文字列が文末を越えています";
    case TFormulaError::TooManyClosing: return "閉じカッコの数が多すぎます";
    case TFormulaError::TypeMismatch: return "セパレータ前後の値の型が不一致です";
    case TFormulaError::TypeNotAllowed: return "この型に、そのセパレータは利用できません";
    case TFormulaError::BadParameters: return "パラメータの数が不正です。";
    }
    return "";
}

// The separator starting at text[i] and its length in bytes, or length 0.
std::size_t MatchSeparator(const std::string &text, std::size_t i, TExprSeparator &separator)
{
    // At the last byte next is NUL, so a "<" that ends the text matches as Less.
    const char next = i + 1 < text.size() ? text[i + 1] : '\0';
    switch (text[i]) {
    case '+': separator = TExprSeparator::Add; return 1;
    case '-': separator = TExprSeparator::Subtract; return 1;
    case '*': separator = TExprSeparator::Multiply; return 1;
    case '/': separator = TExprSeparator::Divide; return 1;
    case '%': separator = TExprSeparator::Modulo; return 1;
    case '=': separator = TExprSeparator::Equal; return 1;
    case '&': separator = TExprSeparator::And; return 1;
    case '|': separator = TExprSeparator::Or; return 1;
    case ',': separator = TExprSeparator::Comma; return 1;
    case '<':
        // Two-byte forms are tested before the single "<", otherwise "<=" would be cut as "<"
        // followed by "=". When the result is 0, separator is left unset.
        if (next == '<') { separator = TExprSeparator::ShiftLeft; return 2; }
        if (next == '=') { separator = TExprSeparator::LessEqual; return 2; }
        if (next == '>') { separator = TExprSeparator::NotEqual; return 2; }
        separator = TExprSeparator::Less;
        return 1;
    case '>':
        if (next == '=') { separator = TExprSeparator::GreaterEqual; return 2; }
        if (next == '>') { separator = TExprSeparator::ShiftRight; return 2; }
        separator = TExprSeparator::Greater;
        return 1;
    default: return 0;
    }
}

} // namespace

// Builds the exception without throwing it; the throw stays with the caller.
EMathError FormulaError(const std::string &levelText, TFormulaError error)
{
    return EMathError(levelText + " " + ErrorText(error));
}

// The reverse of MatchSeparator. The views point at string literals, so they stay valid for the
// whole run.
std::string_view SeparatorText(TExprSeparator separator)
{
    switch (separator) {
    case TExprSeparator::Add: return "+";
    case TExprSeparator::Subtract: return "-";
    case TExprSeparator::Multiply: return "*";
    case TExprSeparator::Divide: return "/";
    case TExprSeparator::Modulo: return "%";
    case TExprSeparator::Equal: return "=";
    case TExprSeparator::NotEqual: return "<>";
    case TExprSeparator::Less: return "<";
    case TExprSeparator::Greater: return ">";
    case TExprSeparator::LessEqual: return "<=";
    case TExprSeparator::GreaterEqual: return ">=";
    case TExprSeparator::ShiftLeft: return "<<";
    case TExprSeparator::ShiftRight: return ">>";
    case TExprSeparator::And: return "&";
    case TExprSeparator::Or: return "|";
    case TExprSeparator::Comma: return ",";
    }
    return "";
}

std::string TrimExpr(std::string_view text)
{
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return std::string(text);
}

EDynVarInvalidFormulaException NestingTooDeep(const std::string &levelText, int maxDepth)
{
    return EDynVarInvalidFormulaException(levelText + " 式の入れ子が深すぎます（" + std::to_string(maxDepth) +
                                          "段まで）。");
}

// Strips outer pairs one per pass, adding each to the caller's depth so they count towards its
// limit. "((1))" takes two passes and gives "1"; "()" gives an empty text. A single character
// skips the loop, so a lone "(" is returned as it is and fails in Tokenise.
std::string UnwrapParentheses(std::string text, int &depth, int maxDepth)
{
    while (text.size() > 1) {
        // The last character is left out of the scan: it decides, with the count, whether the
        // text may be a parenthesised whole.
        bool inString = false;
        // Tells one enclosing pair from neighbouring ones. In "(1)*(2)" the count is back at 0
        // after the first ")", so the outer characters are not a pair and must stay.
        bool stoodAtZero = false;
        int count = 0;
        for (std::size_t i = 0; i + 1 < text.size(); ++i) {
            const char c = text[i];
            if (c == '"')
                inString = !inString;
            else if (!inString && c == '(')
                ++count;
            else if (!inString && c == ')')
                --count;
            if (count == 0)
                stoodAtZero = true;
        }
        const char last = text.back();
        // With the last character unscanned, a balanced text ends at 0, or at 1 when that
        // character is the closing ")". Only totals are compared: "1)(2" passes here and is
        // rejected by Tokenise.
        if (!((count == 0 && last != ')') || (count == 1 && last == ')')))
            throw EDynVarInvalidFormulaException("カッコの数が正しくありません。");
        if (stoodAtZero || text.front() != '(' || last != ')')
            break;
        if (++depth > maxDepth)
            throw NestingTooDeep(text, maxDepth);
        // Trimming lets the next pass see the inner pair of "( (1) )".
        text = TrimExpr(std::string_view(text).substr(1, text.size() - 2));
    }
    return text;
}

// Cuts only at separators outside strings and parentheses, without regard to precedence.
// "1+F(2,3)" gives the operands "1" and "F(2,3)" with one Add. There is one operand more than
// separators, and none is empty.
TExprTokens Tokenise(const std::string &text)
{
    TExprTokens tokens;
    bool inString = false;
    int depth = 0;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // Quotes are tracked inside parentheses too, so a ")" within a string does not change
        // depth.
        if (c == '"') {
            inString = !inString;
            continue;
        }
        if (inString)
            continue;
        if (c == '(') {
            ++depth;
            continue;
        }
        if (c == ')') {
            // Throwing at the first negative depth catches "1)(2", whose total balances.
            if (--depth < 0)
                throw FormulaError(text, TFormulaError::TooManyClosing);
            continue;
        }
        if (depth != 0)
            continue;
        TExprSeparator separator;
        const std::size_t length = MatchSeparator(text, i, separator);
        if (length == 0)
            continue;
        // A leading sign and the sign of an exponent ("1e-5") belong to their number.
        if ((c == '+' || c == '-') &&
            (i == 0 || (i >= 2 && (text[i - 1] == 'e' || text[i - 1] == 'E') && IsDigit(text[i - 2]))))
            continue;
        // The sign test above looks only at the byte before, so in "2*-3" the "-" is a separator,
        // the operand before it is empty, and the text fails.
        std::string operand = TrimExpr(std::string_view(text).substr(start, i - start));
        if (operand.empty())
            throw FormulaError(text, TFormulaError::EmptyOperand);
        tokens.Operands.push_back(std::move(operand));
        tokens.Separators.push_back(separator);
        // The loop adds the last step itself. For "a<=b", i goes from 1 to 2 and start becomes 3,
        // the "b".
        i += length - 1;
        start = i + 1;
    }
    std::string last = TrimExpr(std::string_view(text).substr(std::min(start, text.size())));
    // Catches an empty text and one ending in a separator, such as "1+".
    if (last.empty())
        throw FormulaError(text, TFormulaError::EmptyOperand);
    // Tested before the string, so a text with both faults open reports the parenthesis.
    if (depth > 0)
        throw FormulaError(text, TFormulaError::UnclosedParenthesis);
    if (inString)
        throw FormulaError(text, TFormulaError::UnterminatedString);
    tokens.Operands.push_back(std::move(last));
    return tokens;
}

} // namespace mirume
