// expr/evaluator.h — evaluating an expression text to a new value.
//
// Values pass between the steps as text: each operand is evaluated from its text form, and the
// final value is read back from the text form of the last value. So 4/2 gives the Integer 2,
// and a real keeps only the 15 significant digits of its text form.
//
// LENGTH and COPY count bytes of the CP932 form, and string order is that of CP932 bytes. COPY
// keeps only characters lying wholly inside the requested byte range, so a range that starts
// on a trail byte or ends after a lead byte leaves that character out rather than splitting it.
//
// Failures are exceptions: EDynVarInvalidFormulaException (unbalanced parentheses, nesting
// deeper than MaxNestingDepth), EDynVarNotFoundException (unknown $variable or #function),
// EDynVarParseException (no real number), EMathError with "<text> <error text>" for the
// numbered formula errors, and the core's EConvertError and EMathError for integer reading
// and arithmetic faults (division by zero, overflow, an invalid operation such as SQRT(-1)).
#pragma once

// own
#include "expr/dynvariable.h"

// std
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace mirume {

struct TLevelCalcPrm;

// Resolves an operand that begins with "#" (text includes the "#"); returns a new value or
// nothing.
using TUserFunction = std::function<std::unique_ptr<TDynVariable>(const std::string &text, TLevelCalcPrm &prm)>;

// The context of one evaluation, passed through all nested levels.
struct TLevelCalcPrm
{
    // Searched first to last for $names; an entry may be null.
    std::vector<const TDynVariableField *> Scopes;
    TUserFunction OnUserFunction;
    // How a text is cut into operands depends on the text alone, so by default each text is cut
    // once per thread and the cut reused; false cuts every level anew (tests compare the two).
    bool ReuseCuts = true;
};

// Nesting levels (operands, function arguments, list segments, parenthesis pairs) that one
// evaluation may go through; bounds recursion for any input.
inline constexpr int MaxNestingDepth = 200;
// List items that one evaluation may create (NEW, SLICE, comma lists): NEW(2000000000) must
// fail with a message, not exhaust memory.
inline constexpr int MaxListItems = 100000;

// An empty text gives nothing; every other text gives a value or throws. The caller owns it.
std::unique_ptr<TDynVariable> Evaluate(const std::string &text, const TDynVariableField *field = nullptr);
std::unique_ptr<TDynVariable> Evaluate(const std::string &text, const std::vector<const TDynVariableField *> &fields);
std::unique_ptr<TDynVariable> Evaluate(const std::string &text, TLevelCalcPrm &prm);

// A formula of numbers, Real $variables, + - * / %, parentheses and the functions of one number
// (ABS, SQRT, ROUND, …), cut once and then evaluated for many values of its variables with the
// value and the failures Evaluate gives: same steps in the same order, each level's value read
// back as from its text form. For a table of formulas computed for many people.
class TPreparedFormula
{
public:
    // Nothing for any other text (strings, comparisons, lists, # functions, RND, a text that
    // cannot be cut or nests near the limit): evaluate that one with Evaluate.
    static std::unique_ptr<TPreparedFormula> Prepare(const std::string &text);
    ~TPreparedFormula();

    // The $names the formula reads, without "$", each once, in order of first appearance.
    const std::vector<std::string> &Variables() const { return FVariables; }
    // values[i] is the value of Variables()[i] as a Real variable. An Integer or a Real, or what
    // Evaluate would throw.
    std::unique_ptr<TDynVariable> Evaluate(const std::vector<double> &values) const;

private:
    struct TImpl;
    explicit TPreparedFormula(std::unique_ptr<TImpl> impl);
    std::unique_ptr<TImpl> FImpl;
    std::vector<std::string> FVariables;
};

} // namespace mirume
