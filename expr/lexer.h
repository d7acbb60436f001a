// expr/lexer.h — cutting one level of an expression text into operands and separators.
// Only ASCII characters are significant, so the UTF-8 text is scanned byte by byte: a byte of a
// multi-byte character is never taken for a quote, parenthesis or separator.
#pragma once

// own
#include "expr/dynvariable.h"

// lower layers
#include "core/exceptions.h"

// std
#include <string>
#include <string_view>
#include <vector>

namespace mirume {

// The numbered formula errors; the number is part of what users and templates know.
enum class TFormulaError {
    EmptyOperand = 1,
    UnclosedParenthesis = 2,
    UnterminatedString = 3,
    TooManyClosing = 4,
    TypeMismatch = 5,
    TypeNotAllowed = 6,
    BadParameters = 8,
};

// EMathError whose message is the level's text, one blank, and the error's own text.
EMathError FormulaError(const std::string &levelText, TFormulaError error);

enum class TExprSeparator {
    Add, Subtract, Multiply, Divide, Modulo,
    Equal, NotEqual, Less, Greater, LessEqual, GreaterEqual,
    ShiftLeft, ShiftRight, And, Or, Comma,
};

std::string_view SeparatorText(TExprSeparator separator);

// Operands (trimmed, never empty) with one separator between each pair.
struct TExprTokens
{
    std::vector<std::string> Operands;
    std::vector<TExprSeparator> Separators;
};

// Removes leading and trailing blanks and control characters (bytes up to 0x20).
std::string TrimExpr(std::string_view text);

// Checks the parentheses of a trimmed text and removes pairs that enclose all of it, trimming
// after each removal. Unbalanced parentheses throw EDynVarInvalidFormulaException. Every
// removal counts one nesting level on depth; passing maxDepth throws as well, which also
// keeps the repeated scans of a text like "((((…))))" bounded.
std::string UnwrapParentheses(std::string text, int &depth, int maxDepth);

// Splits a trimmed, unwrapped text at the separators outside strings and parentheses.
// Throws the numbered errors 1 to 4.
TExprTokens Tokenise(const std::string &text);

// The error for a formula nested deeper than maxDepth levels.
EDynVarInvalidFormulaException NestingTooDeep(const std::string &levelText, int maxDepth);

} // namespace mirume
