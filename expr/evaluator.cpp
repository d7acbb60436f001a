// own
#include "expr/evaluator.h"
#include "expr/lexer.h"

// lower layers
#include "core/cp932.h"
#include "core/exceptions.h"
#include "core/numberformat.h"

// std
#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <unordered_map>

namespace mirume {

namespace {

enum class TFunction {
    ValToStr, StrToVal, Sqrt, Sqr, Round, Trunc, Abs, Rnd, Exp, Frac, Ln, Log, Pi,
    Sin, Cos, Tan, Length, Copy, Items, Slice, New,
};

struct TFunctionName
{
    const char *Name;
    TFunction Function;
};

// Tested in this order, so a longer name that shares a prefix must come first ("SQRT", "SQR").
constexpr TFunctionName Functions[] = {
    {"VALTOSTR", TFunction::ValToStr}, {"STRTOVAL", TFunction::StrToVal}, {"SQRT", TFunction::Sqrt},
    {"SQR", TFunction::Sqr},           {"ROUND", TFunction::Round},       {"TRUNC", TFunction::Trunc},
    {"ABS", TFunction::Abs},           {"RND", TFunction::Rnd},           {"EXP", TFunction::Exp},
    {"FRAC", TFunction::Frac},         {"LN", TFunction::Ln},             {"LOG", TFunction::Log},
    {"PI", TFunction::Pi},             {"SIN", TFunction::Sin},           {"COS", TFunction::Cos},
    {"TAN", TFunction::Tan},           {"LENGTH", TFunction::Length},     {"COPY", TFunction::Copy},
    {"ITEMS", TFunction::Items},       {"SLICE", TFunction::Slice},       {"NEW", TFunction::New},
};

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool StartsWithIgnoringCase(const std::string &text, std::string_view prefix)
{
    if (text.size() < prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (Upper(text[i]) != prefix[i])
            return false;
    return true;
}

bool EqualsIgnoringCase(const std::string &text, std::string_view word)
{
    return text.size() == word.size() && StartsWithIgnoringCase(text, word);
}

bool IsNumber(const TDynVariable &v)
{
    return v.DataType() == TDynDataType::Integer || v.DataType() == TDynDataType::Real;
}
bool IsInteger(const TDynVariable &v) { return v.DataType() == TDynDataType::Integer; }
int IntOf(const TDynVariable &v) { return DynVarAs<TDynVarInteger>(v).Value(); }
double RealOf(const TDynVariable &v) { return DynVarAs<TDynVarNumeric>(v).AsDouble(); }
const std::string &StringOf(const TDynVariable &v) { return DynVarAs<TDynVarString>(v).Value(); }
bool BoolOf(const TDynVariable &v) { return DynVarAs<TDynVarBoolean>(v).Value(); }
TDynVarParameter &ListOf(TDynVariable &v) { return DynVarAs<TDynVarParameter>(v); }

std::unique_ptr<TDynVariable> MakeInteger(int value)
{
    auto v = std::make_unique<TDynVarInteger>();
    v->SetValue(value);
    return v;
}

// A real result must be a number: the platform stops at an invalid operation or an overflow
// instead of carrying NaN or infinity on.
std::unique_ptr<TDynVariable> MakeReal(double value)
{
    if (std::isnan(value))
        throw EMathError::InvalidOp();
    if (std::isinf(value))
        throw EMathError::Overflow();
    auto v = std::make_unique<TDynVarReal>();
    v->SetValue(value);
    return v;
}

std::unique_ptr<TDynVariable> MakeString(const std::string &value)
{
    auto v = std::make_unique<TDynVarString>();
    v->SetValue(value);
    return v;
}

std::unique_ptr<TDynVariable> MakeBoolean(bool value)
{
    auto v = std::make_unique<TDynVarBoolean>();
    v->SetValue(value);
    return v;
}

// 32-bit arithmetic wraps, as the integers it stands for did.
int Wrap(std::int64_t value) { return static_cast<int>(static_cast<std::uint32_t>(value)); }

// A number as the arithmetic sees it, without a variable around it: the evaluator's operands
// and the prepared formulas share the rules below through it.
struct TNumber
{
    bool Integer = false;
    int Int = 0;
    double Real = 0.0;
    double AsDouble() const { return Integer ? static_cast<double>(Int) : Real; }
};

TNumber IntegerNumber(int value) { return {true, value, 0.0}; }

// As MakeReal: no NaN or infinity goes on.
TNumber RealNumber(double value)
{
    if (std::isnan(value))
        throw EMathError::InvalidOp();
    if (std::isinf(value))
        throw EMathError::Overflow();
    return {false, 0, value};
}

TNumber NumberOf(const TDynVariable &v)
{
    return IsInteger(v) ? IntegerNumber(IntOf(v)) : TNumber{false, 0, RealOf(v)};
}

std::unique_ptr<TDynVariable> MakeNumber(const TNumber &n)
{
    return n.Integer ? MakeInteger(n.Int) : MakeReal(n.Real);
}

// * / % + - on two numbers.
TNumber Arithmetic(const std::string &text, TExprSeparator op, const TNumber &left, const TNumber &right)
{
    using S = TExprSeparator;
    const bool integers = left.Integer && right.Integer;
    switch (op) {
    case S::Multiply:
        if (integers)
            return IntegerNumber(Wrap(static_cast<std::int64_t>(left.Int) * right.Int));
        return RealNumber(left.AsDouble() * right.AsDouble());
    case S::Divide:
        if (right.AsDouble() == 0.0)
            throw left.AsDouble() == 0.0 ? EMathError::InvalidOp() : EMathError::ZeroDivide();
        return RealNumber(left.AsDouble() / right.AsDouble());
    case S::Modulo:
        if (!integers)
            throw FormulaError(text, TFormulaError::TypeMismatch);
        if (right.Int == 0)
            throw EMathError::ZeroDivide();
        // INT_MIN % -1 overflows in hardware; its remainder is 0.
        return IntegerNumber(right.Int == -1 ? 0 : left.Int % right.Int);
    case S::Add:
    case S::Subtract:
        if (integers) {
            const std::int64_t a = left.Int, b = right.Int;
            return IntegerNumber(Wrap(op == S::Add ? a + b : a - b));
        }
        return RealNumber(op == S::Add ? left.AsDouble() + right.AsDouble() : left.AsDouble() - right.AsDouble());
    default: break;
    }
    throw FormulaError(text, TFormulaError::TypeNotAllowed);
}

bool IsArithmetic(TExprSeparator op)
{
    using S = TExprSeparator;
    return op == S::Multiply || op == S::Divide || op == S::Modulo || op == S::Add || op == S::Subtract;
}

// The functions that take one number and give one.
bool IsNumberFunction(TFunction function)
{
    switch (function) {
    case TFunction::Sqrt: case TFunction::Sqr: case TFunction::Round: case TFunction::Trunc:
    case TFunction::Abs: case TFunction::Exp: case TFunction::Frac: case TFunction::Ln:
    case TFunction::Log: case TFunction::Sin: case TFunction::Cos: case TFunction::Tan: return true;
    default: return false;
    }
}

TNumber NumberFunction(const std::string &text, TFunction function, const TNumber &arg)
{
    const double x = arg.AsDouble();
    switch (function) {
    case TFunction::Sqrt:
        if (x < 0)
            throw EMathError::InvalidOp();
        return RealNumber(std::sqrt(x));
    case TFunction::Sqr: return RealNumber(x * x);
    case TFunction::Round:
    case TFunction::Trunc: {
        if (arg.Integer)
            return arg;
        const double r = function == TFunction::Round ? std::nearbyint(x) : std::trunc(x);
        // An Integer holds 32 bits; a larger result is an overflow, not a silently cut value.
        if (r < static_cast<double>(INT_MIN) || r > static_cast<double>(INT_MAX))
            throw EMathError::Overflow();
        return IntegerNumber(static_cast<int>(r));
    }
    case TFunction::Abs:
        if (arg.Integer)
            return IntegerNumber(Wrap(std::abs(static_cast<std::int64_t>(arg.Int))));
        return RealNumber(std::fabs(x));
    case TFunction::Exp: return RealNumber(std::exp(x));
    case TFunction::Frac: return RealNumber(x - std::trunc(x));
    case TFunction::Ln:
    case TFunction::Log:
        if (x < 0)
            throw EMathError::InvalidOp();
        if (x == 0)
            throw EMathError::ZeroDivide();
        return RealNumber(function == TFunction::Ln ? std::log(x) : std::log10(x));
    case TFunction::Sin: return RealNumber(std::sin(x));
    case TFunction::Cos: return RealNumber(std::cos(x));
    case TFunction::Tan: return RealNumber(std::tan(x));
    default: break;
    }
    throw FormulaError(text, TFormulaError::TypeNotAllowed);
}

// The operator passes, highest binding first; within a pass left to right.
using TSeparatorPass = std::vector<TExprSeparator>;
const std::vector<TSeparatorPass> &OperatorPasses()
{
    using S = TExprSeparator;
    static const std::vector<TSeparatorPass> passes = {
        {S::Multiply, S::Divide, S::Modulo},
        {S::Add, S::Subtract},
        {S::ShiftLeft, S::ShiftRight},
        {S::Equal, S::NotEqual, S::Greater, S::Less, S::GreaterEqual, S::LessEqual},
        {S::And, S::Or},
    };
    return passes;
}

// Ordering of strings is that of their CP932 bytes, unsigned.
int CompareCp932(const std::string &a, const std::string &b)
{
    const std::string x = ToCp932(a);
    const std::string y = ToCp932(b);
    const std::size_t n = std::min(x.size(), y.size());
    for (std::size_t i = 0; i < n; ++i) {
        const auto cx = static_cast<unsigned char>(x[i]);
        const auto cy = static_cast<unsigned char>(y[i]);
        if (cx != cy)
            return cx < cy ? -1 : 1;
    }
    return x.size() == y.size() ? 0 : (x.size() < y.size() ? -1 : 1);
}

// The characters of s that lie wholly in the 0-based CP932 byte range [from, from + count):
// a range edge inside a double-byte character leaves that character out, so no cut ever
// splits one.
std::string CopyCp932(const std::string &s, std::int64_t from, std::int64_t count)
{
    const std::string bytes = ToCp932(s);
    const std::int64_t end = from + count;
    std::string out;
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        const std::size_t length =
            IsCp932LeadByte(static_cast<unsigned char>(bytes[pos])) && pos + 1 < bytes.size() ? 2 : 1;
        const auto first = static_cast<std::int64_t>(pos);
        if (first >= from && first + static_cast<std::int64_t>(length) <= end)
            out.append(bytes, pos, length);
        if (first >= end)
            break;
        pos += length;
    }
    return FromCp932(out);
}

std::mt19937 &RandomGenerator()
{
    thread_local std::mt19937 generator{std::random_device{}()};
    return generator;
}

// What an operand without separators is, read from its text alone.
struct TOperandForm
{
    enum class TKind { Variable, UserFunction, Function, Literal };
    TKind Kind = TKind::Literal;
    TFunction Function = TFunction::Pi;
    std::string Rest;   // the variable's name or the function's argument text
};

TOperandForm OperandForm(const std::string &text)
{
    TOperandForm form;
    if (text.front() == '$') {
        form.Kind = TOperandForm::TKind::Variable;
        form.Rest = text.substr(1);
    } else if (text.front() == '#') {
        form.Kind = TOperandForm::TKind::UserFunction;
    } else {
        for (const TFunctionName &f : Functions) {
            const std::string_view name(f.Name);
            if (StartsWithIgnoringCase(text, name)) {
                form.Kind = TOperandForm::TKind::Function;
                form.Function = f.Function;
                form.Rest = text.substr(name.size());
                break;
            }
        }
    }
    return form;
}

std::unique_ptr<TDynVariable> ReadLiteral(const std::string &text);

// A level's text as the evaluator cuts it: trimmed, its enclosing parentheses removed (counted
// as nesting levels), split into operands and separators, and for a single operand what kind
// it is and, for a literal, its value. All of it depends on the text alone, so it is worked
// out once per text: a formula evaluated for many values (the target table for every age band)
// is cut into pieces only the first time. A text whose cutting or literal fails is not kept;
// it goes the written way each time, which throws as before.
struct TParsedLevel
{
    std::string Text;
    int Unwrapped = 0;
    TExprTokens Tokens;
    bool HasComma = false;
    TOperandForm Operand;
    std::unique_ptr<TDynVariable> Literal;
};

// Cleared when full, so texts made of values (each intermediate result is read back from its
// text) or long templates cannot grow it without bound; a level being evaluated holds its own
// reference.
constexpr std::size_t MaxParsedLevels = 4096;
constexpr std::size_t MaxParsedBytes = 1 << 20;

std::shared_ptr<const TParsedLevel> ParsedLevel(const std::string &rawText)
{
    thread_local std::unordered_map<std::string, std::shared_ptr<const TParsedLevel>> parsed;
    thread_local std::size_t bytes = 0;
    if (const auto found = parsed.find(rawText); found != parsed.end())
        return found->second;
    std::shared_ptr<TParsedLevel> level;
    try {
        auto made = std::make_shared<TParsedLevel>();
        made->Text = UnwrapParentheses(TrimExpr(rawText), made->Unwrapped, MaxNestingDepth);
        if (made->Text.empty())
            return nullptr;
        made->Tokens = Tokenise(made->Text);
        made->HasComma = std::find(made->Tokens.Separators.begin(), made->Tokens.Separators.end(),
                                   TExprSeparator::Comma) != made->Tokens.Separators.end();
        if (made->Tokens.Separators.empty()) {
            made->Operand = OperandForm(made->Text);
            if (made->Operand.Kind == TOperandForm::TKind::Literal)
                made->Literal = ReadLiteral(made->Text);
        }
        level = std::move(made);
    } catch (const Exception &) {
        // kept as "no parse": the written way throws with the depth of the moment
    }
    if (parsed.size() >= MaxParsedLevels || bytes >= MaxParsedBytes) {
        parsed.clear();
        bytes = 0;
    }
    // the key, the cut text and its operands: about three times the text
    bytes += 3 * rawText.size();
    parsed.emplace(rawText, level);
    return level;
}

class TEvaluator
{
public:
    explicit TEvaluator(TLevelCalcPrm &prm) : FPrm(prm) {}

    std::unique_ptr<TDynVariable> Level(const std::string &text);

private:
    // Restores the depth when a level is left, also by an exception.
    struct TDepthGuard
    {
        int &Depth;
        int Saved;
        explicit TDepthGuard(int &depth) : Depth(depth), Saved(depth) {}
        ~TDepthGuard() { Depth = Saved; }
    };

    std::unique_ptr<TDynVariable> LevelAsWritten(const std::string &rawText);
    std::unique_ptr<TDynVariable> SingleOperand(const std::string &text);
    std::unique_ptr<TDynVariable> SingleOperand(const std::string &text, const TOperandForm &form);
    std::unique_ptr<TDynVariable> CommaList(const TExprTokens &tokens);
    std::unique_ptr<TDynVariable> Operators(const std::string &text, const TExprTokens &tokens);
    std::unique_ptr<TDynVariable> OperandValue(const TDynVariable &operand, const std::string &levelText);
    std::unique_ptr<TDynVariable> Apply(const std::string &text, TExprSeparator op, const TDynVariable &left,
                                        const TDynVariable &right);
    std::unique_ptr<TDynVariable> Call(const std::string &text, TFunction function, const std::string &argument);
    std::unique_ptr<TDynVariable> ListFunction(const std::string &text, TFunction function, TDynVariable &arg);
    void ChargeItems(const std::string &text, std::int64_t count);

    TLevelCalcPrm &FPrm;
    int FDepth = 0;
    std::int64_t FItemsLeft = MaxListItems;
};

// Step 7: a value is read back from its text form.
std::unique_ptr<TDynVariable> ReadLiteral(const std::string &text)
{
    std::unique_ptr<TDynVariable> value;
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"')
        value = std::make_unique<TDynVarString>();
    else if (EqualsIgnoringCase(text, "TRUE") || EqualsIgnoringCase(text, "FALSE"))
        value = std::make_unique<TDynVarBoolean>();
    else if (text.find_first_of(".eE") != std::string::npos)
        value = std::make_unique<TDynVarReal>();
    else
        value = std::make_unique<TDynVarInteger>();
    value->SetAsString(text);
    return value;
}

std::unique_ptr<TDynVariable> TEvaluator::Level(const std::string &rawText)
{
    if (rawText.empty())
        return nullptr;
    const std::shared_ptr<const TParsedLevel> parsed = FPrm.ReuseCuts ? ParsedLevel(rawText) : nullptr;
    // Within the nesting limit the written way would throw nothing before the operands; at
    // the limit it is taken, for its message.
    if (!parsed || FDepth + 1 + parsed->Unwrapped > MaxNestingDepth)
        return LevelAsWritten(rawText);
    TDepthGuard guard(FDepth);
    FDepth += 1 + parsed->Unwrapped;
    if (parsed->Tokens.Separators.empty()) {
        if (parsed->Literal)
            return parsed->Literal->Clone();
        return SingleOperand(parsed->Text, parsed->Operand);
    }
    if (parsed->HasComma)
        return CommaList(parsed->Tokens);
    return Operators(parsed->Text, parsed->Tokens);
}

std::unique_ptr<TDynVariable> TEvaluator::LevelAsWritten(const std::string &rawText)
{
    TDepthGuard guard(FDepth);
    std::string text = TrimExpr(rawText);
    if (++FDepth > MaxNestingDepth)
        throw NestingTooDeep(text, MaxNestingDepth);
    text = UnwrapParentheses(std::move(text), FDepth, MaxNestingDepth);
    TExprTokens tokens = Tokenise(text);
    if (tokens.Separators.empty())
        return SingleOperand(text);
    if (std::find(tokens.Separators.begin(), tokens.Separators.end(), TExprSeparator::Comma) !=
        tokens.Separators.end())
        return CommaList(tokens);
    return Operators(text, tokens);
}

std::unique_ptr<TDynVariable> TEvaluator::SingleOperand(const std::string &text)
{
    return SingleOperand(text, OperandForm(text));
}

std::unique_ptr<TDynVariable> TEvaluator::SingleOperand(const std::string &text, const TOperandForm &form)
{
    std::unique_ptr<TDynVariable> value;
    if (form.Kind == TOperandForm::TKind::Variable) {
        const std::string &name = form.Rest;
        for (const TDynVariableField *scope : FPrm.Scopes) {
            if (!scope)
                continue;
            if (const TDynVariable *variable = scope->Find(name)) {
                value = variable->Clone();
                break;
            }
        }
        if (!value)
            throw EDynVarNotFoundException("変数[" + name + "]は見つかりません。");
    } else if (form.Kind == TOperandForm::TKind::UserFunction) {
        if (!FPrm.OnUserFunction)
            throw EDynVarNotFoundException("ユーザー定義関数[" + text + "]が見つかりません。");
        value = FPrm.OnUserFunction(text, FPrm);
        if (!value)
            throw EDynVariableException("ユーザー定義関数[" + text + "]が値を返しませんでした。");
    } else if (form.Kind == TOperandForm::TKind::Function) {
        value = Call(text, form.Function, form.Rest);
    } else {
        return ReadLiteral(text);
    }
    if (value->DataType() == TDynDataType::Parameter) {
        value->SetOwner(nullptr);
        value->SetName(std::string());
        return value;
    }
    return ReadLiteral(value->AsString());
}

std::unique_ptr<TDynVariable> TEvaluator::CommaList(const TExprTokens &tokens)
{
    auto list = std::make_unique<TDynVarParameter>();
    std::string segment = tokens.Operands[0];
    for (std::size_t i = 0; i <= tokens.Separators.size(); ++i) {
        if (i == tokens.Separators.size() || tokens.Separators[i] == TExprSeparator::Comma) {
            ChargeItems(segment, 1);
            list->Add(Level(segment));
            if (i == tokens.Separators.size())
                break;
            segment = tokens.Operands[i + 1];
        } else {
            segment += SeparatorText(tokens.Separators[i]);
            segment += tokens.Operands[i + 1];
        }
    }
    return list;
}

std::unique_ptr<TDynVariable> TEvaluator::Operators(const std::string &text, const TExprTokens &tokens)
{
    std::vector<std::unique_ptr<TDynVariable>> values;
    values.reserve(tokens.Operands.size());
    for (const std::string &operand : tokens.Operands) {
        auto v = std::make_unique<TDynVarExpression>();
        v->SetValue(operand);
        values.push_back(std::move(v));
    }
    std::vector<TExprSeparator> separators = tokens.Separators;

    using S = TExprSeparator;
    for (const TSeparatorPass &pass : OperatorPasses()) {
        // Left to right: a result stays in place as the left operand of the next operator.
        std::vector<std::unique_ptr<TDynVariable>> nextValues;
        std::vector<S> nextSeparators;
        nextValues.push_back(std::move(values[0]));
        for (std::size_t i = 0; i < separators.size(); ++i) {
            if (std::find(pass.begin(), pass.end(), separators[i]) != pass.end()) {
                const std::unique_ptr<TDynVariable> left = OperandValue(*nextValues.back(), text);
                const std::unique_ptr<TDynVariable> right = OperandValue(*values[i + 1], text);
                nextValues.back() = Apply(text, separators[i], *left, *right);
            } else {
                nextSeparators.push_back(separators[i]);
                nextValues.push_back(std::move(values[i + 1]));
            }
        }
        values = std::move(nextValues);
        separators = std::move(nextSeparators);
    }
    return ReadLiteral(values[0]->AsString());
}

std::unique_ptr<TDynVariable> TEvaluator::OperandValue(const TDynVariable &operand, const std::string &levelText)
{
    // A string without quotes inside reads back from its text form as itself; taking it as it
    // is keeps long concatenations linear.
    if (operand.DataType() == TDynDataType::String && StringOf(operand).find('"') == std::string::npos)
        return MakeString(StringOf(operand));
    std::unique_ptr<TDynVariable> value = Level(operand.AsString());
    if (!value)
        throw FormulaError(levelText, TFormulaError::EmptyOperand);
    return value;
}

std::unique_ptr<TDynVariable> TEvaluator::Apply(const std::string &text, TExprSeparator op, const TDynVariable &left,
                                                const TDynVariable &right)
{
    using S = TExprSeparator;
    const bool numbers = IsNumber(left) && IsNumber(right);
    const bool integers = IsInteger(left) && IsInteger(right);
    const TDynDataType type = left.DataType();
    const bool sameType = type == right.DataType();
    switch (op) {
    case S::Multiply:
    case S::Divide:
    case S::Modulo:
        if (!numbers)
            throw FormulaError(text, TFormulaError::TypeMismatch);
        return MakeNumber(Arithmetic(text, op, NumberOf(left), NumberOf(right)));
    case S::Add:
    case S::Subtract:
        if (op == S::Add && sameType && type == TDynDataType::String)
            return MakeString(StringOf(left) + StringOf(right));
        if (numbers)
            return MakeNumber(Arithmetic(text, op, NumberOf(left), NumberOf(right)));
        throw FormulaError(text, TFormulaError::TypeMismatch);
    case S::ShiftLeft:
    case S::ShiftRight: {
        if (!integers)
            throw FormulaError(text, TFormulaError::TypeMismatch);
        const auto a = static_cast<std::uint32_t>(IntOf(left));
        const unsigned shift = static_cast<std::uint32_t>(IntOf(right)) & 31u;
        return MakeInteger(static_cast<int>(op == S::ShiftLeft ? a << shift : a >> shift));
    }
    case S::Equal:
    case S::NotEqual:
    case S::Less:
    case S::Greater:
    case S::LessEqual:
    case S::GreaterEqual: {
        int order = 0;
        if (numbers) {
            const double a = RealOf(left), b = RealOf(right);
            order = a < b ? -1 : (a > b ? 1 : 0);
        } else {
            if (!sameType)
                throw FormulaError(text, TFormulaError::TypeMismatch);
            const bool equality = op == S::Equal || op == S::NotEqual;
            if (type == TDynDataType::String)
                order = equality ? (StringOf(left) == StringOf(right) ? 0 : 1)
                                 : CompareCp932(StringOf(left), StringOf(right));
            else if (equality && type == TDynDataType::Boolean)
                order = BoolOf(left) == BoolOf(right) ? 0 : 1;
            else
                throw FormulaError(text, TFormulaError::TypeNotAllowed);
        }
        switch (op) {
        case S::Equal: return MakeBoolean(order == 0);
        case S::NotEqual: return MakeBoolean(order != 0);
        case S::Less: return MakeBoolean(order < 0);
        case S::Greater: return MakeBoolean(order > 0);
        case S::LessEqual: return MakeBoolean(order <= 0);
        default: return MakeBoolean(order >= 0);
        }
    }
    case S::And:
    case S::Or:
        if (integers)
            return MakeInteger(op == S::And ? (IntOf(left) & IntOf(right)) : (IntOf(left) | IntOf(right)));
        if (!sameType)
            throw FormulaError(text, TFormulaError::TypeMismatch);
        if (type != TDynDataType::Boolean)
            throw FormulaError(text, TFormulaError::TypeNotAllowed);
        return MakeBoolean(op == S::And ? (BoolOf(left) && BoolOf(right)) : (BoolOf(left) || BoolOf(right)));
    case S::Comma: break;
    }
    throw FormulaError(text, TFormulaError::TypeNotAllowed);
}

void TEvaluator::ChargeItems(const std::string &text, std::int64_t count)
{
    if (count > FItemsLeft)
        throw EDynVariableException(text + " リストの要素数が多すぎます（1回の評価で" + std::to_string(MaxListItems) +
                                    "個まで）。");
    FItemsLeft -= count;
}

std::unique_ptr<TDynVariable> TEvaluator::Call(const std::string &text, TFunction function,
                                               const std::string &argument)
{
    if (function == TFunction::Pi)
        return MakeReal(3.141592653589793);
    std::unique_ptr<TDynVariable> arg = Level(argument);
    // A name with nothing after it has no argument to work on.
    if (!arg)
        throw FormulaError(text, TFormulaError::BadParameters);

    switch (function) {
    case TFunction::Length:
        if (arg->DataType() == TDynDataType::String)
            return MakeInteger(static_cast<int>(std::min<std::size_t>(Cp932Length(arg->AsString()), INT_MAX)));
        if (arg->DataType() == TDynDataType::Parameter)
            return MakeInteger(ListOf(*arg).Count());
        throw FormulaError(text, TFormulaError::TypeNotAllowed);
    case TFunction::StrToVal: {
        if (arg->DataType() != TDynDataType::String)
            throw FormulaError(text, TFormulaError::TypeNotAllowed);
        auto v = std::make_unique<TDynVarReal>();
        v->SetAsString(StringOf(*arg));
        return v;
    }
    case TFunction::Copy:
    case TFunction::Items:
    case TFunction::Slice:
    case TFunction::New: return ListFunction(text, function, *arg);
    default: break;
    }

    if (function == TFunction::Rnd) {
        if (!IsInteger(*arg))
            throw FormulaError(text, TFormulaError::TypeNotAllowed);
        const int n = IntOf(*arg);
        if (n < 0)
            throw FormulaError(text, TFormulaError::BadParameters);
        if (n == 0)
            return MakeInteger(0);
        return MakeInteger(std::uniform_int_distribution<int>(0, n - 1)(RandomGenerator()));
    }

    // The rest take one number.
    if (!IsNumber(*arg))
        throw FormulaError(text, TFormulaError::TypeNotAllowed);
    if (function == TFunction::ValToStr)
        return MakeString(arg->AsString());
    return MakeNumber(NumberFunction(text, function, NumberOf(*arg)));
}

std::unique_ptr<TDynVariable> TEvaluator::ListFunction(const std::string &text, TFunction function, TDynVariable &arg)
{
    const auto bad = [&text] { return FormulaError(text, TFormulaError::BadParameters); };
    if (function == TFunction::New) {
        if (!IsInteger(arg) || IntOf(arg) < 0)
            throw bad();
        ChargeItems(text, IntOf(arg));
        auto list = std::make_unique<TDynVarParameter>();
        for (int k = 0; k < IntOf(arg); ++k)
            list->Add(MakeInteger(0));
        return list;
    }
    if (arg.DataType() != TDynDataType::Parameter)
        throw function == TFunction::Copy ? FormulaError(text, TFormulaError::TypeNotAllowed) : bad();
    TDynVarParameter &args = ListOf(arg);

    if (function == TFunction::Copy) {
        if (args.Count() != 3 || args.Item(0).DataType() != TDynDataType::String || !IsInteger(args.Item(1)) ||
            !IsInteger(args.Item(2)))
            throw bad();
        const std::int64_t from = std::max(IntOf(args.Item(1)), 1) - 1;
        const std::int64_t count = std::max(IntOf(args.Item(2)), 0);
        return MakeString(CopyCp932(StringOf(args.Item(0)), from, count));
    }

    if (args.Count() < 2 || !IsInteger(args.Item(1)))
        throw bad();
    const int n = IntOf(args.Item(1));
    // The argument list is a temporary of this call, so its items are moved out, not copied.
    std::unique_ptr<TDynVariable> first = args.Extract(0);
    const bool isList = first->DataType() == TDynDataType::Parameter;
    if (function == TFunction::Items) {
        if (!isList) {
            if (n != 0)
                throw bad();
            return first;
        }
        TDynVarParameter &source = ListOf(*first);
        if (n < 0 || n >= source.Count())
            throw bad();
        return source.Extract(n);
    }

    // SLICE
    if (n < 0)
        throw bad();
    ChargeItems(text, n);
    // Taken from the back, where removing an item moves no other.
    std::vector<std::unique_ptr<TDynVariable>> kept;
    if (isList) {
        TDynVarParameter &source = ListOf(*first);
        while (source.Count() > n)
            source.Extract(source.Count() - 1);
        while (source.Count() > 0)
            kept.push_back(source.Extract(source.Count() - 1));
        std::reverse(kept.begin(), kept.end());
    } else if (n > 0) {
        kept.push_back(std::move(first));
    }
    auto list = std::make_unique<TDynVarParameter>();
    for (int k = 0; k < n; ++k)
        list->Add(k < static_cast<int>(kept.size()) ? std::move(kept[static_cast<std::size_t>(k)]) : MakeInteger(0));
    return list;
}

} // namespace

namespace {

// What reading a number back from its text form gives, as every level's value is read back.
// An Integer's text reads back as itself. A whole Real within the Integer range is written
// with its digits alone, so it reads back as that Integer. Any other Real written with at most
// 15 significant digits in its shortest form reads back as itself: the text form rounds to 15
// digits, and the shortest form already lies within half a unit of the 15th digit of it. The
// rest goes through the text.
TNumber ReadBack(const TNumber &n)
{
    if (n.Integer)
        return n;
    const double x = n.Real;
    if (std::isfinite(x)) {
        if (x == std::trunc(x) && std::fabs(x) <= static_cast<double>(INT_MAX))
            return IntegerNumber(static_cast<int>(x));
        if (x != std::trunc(x)) {
            char buffer[40];
            const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, x);
            int digits = 0;
            bool significant = false;
            for (const char *p = buffer; ec == std::errc() && p < end && *p != 'e'; ++p) {
                if (*p >= '1' && *p <= '9')
                    significant = true;
                if (significant && *p >= '0' && *p <= '9')
                    ++digits;
            }
            if (ec == std::errc() && digits <= 15)
                return n;
        }
    }
    return NumberOf(*ReadLiteral(FormatGeneral(x)));
}

} // namespace

// The formula as a tree of levels. An Operators level keeps the steps its operator passes take,
// worked out from the separators alone, and the slots where their values wait.
struct TPreparedFormula::TImpl
{
    struct TRef
    {
        bool Step = false;   // a value an earlier step left, else operand Index of the level
        int Index = 0;
    };
    struct TStep
    {
        TExprSeparator Op;
        TRef Left, Right;
    };
    enum class TKind { Number, Variable, Function, Pi, Operators };
    struct TNode
    {
        TKind Kind = TKind::Number;
        std::string Text;   // the level's text, for the messages
        TNumber Number;
        int Variable = 0;
        TFunction Function = TFunction::Pi;
        std::vector<int> Children;   // the function's argument, or the operands
        std::vector<TStep> Steps;
        int FirstSlot = 0;
    };
    struct TNotPrepared {};

    std::vector<TNode> Nodes;
    int Root = 0;
    int Slots = 0;

    int Prepare(const std::string &rawText, int depth, std::vector<std::string> &variables);
    TNumber Value(int node, const std::vector<double> &values, std::vector<TNumber> &slots) const;
};

// As TEvaluator::Level cuts a text; whatever it would not cut, or cut into something beyond
// numbers, is not prepared.
int TPreparedFormula::TImpl::Prepare(const std::string &rawText, int depth, std::vector<std::string> &variables)
{
    TNode node;
    try {
        node.Text = TrimExpr(rawText);
        // A level and the read-back of its value each go one deeper: keep clear of the limit,
        // where the written way throws with the depth of the moment.
        if (node.Text.empty() || ++depth > MaxNestingDepth - 2)
            throw TNotPrepared();
        node.Text = UnwrapParentheses(std::move(node.Text), depth, MaxNestingDepth - 2);
        const TExprTokens tokens = Tokenise(node.Text);
        if (tokens.Separators.empty()) {
            const TOperandForm form = OperandForm(node.Text);
            switch (form.Kind) {
            case TOperandForm::TKind::Variable: {
                node.Kind = TKind::Variable;
                const auto found = std::find(variables.begin(), variables.end(), form.Rest);
                node.Variable = static_cast<int>(found - variables.begin());
                if (found == variables.end())
                    variables.push_back(form.Rest);
                break;
            }
            case TOperandForm::TKind::Function:
                node.Function = form.Function;
                if (form.Function == TFunction::Pi) {
                    node.Kind = TKind::Pi;   // its argument is never evaluated
                    break;
                }
                if (!IsNumberFunction(form.Function))
                    throw TNotPrepared();
                node.Kind = TKind::Function;
                node.Children.push_back(Prepare(form.Rest, depth, variables));
                break;
            case TOperandForm::TKind::Literal: {
                const std::unique_ptr<TDynVariable> literal = ReadLiteral(node.Text);
                if (!IsNumber(*literal))
                    throw TNotPrepared();
                node.Number = NumberOf(*literal);
                break;
            }
            case TOperandForm::TKind::UserFunction: throw TNotPrepared();
            }
        } else {
            if (!std::all_of(tokens.Separators.begin(), tokens.Separators.end(), IsArithmetic))
                throw TNotPrepared();
            node.Kind = TKind::Operators;
            for (const std::string &operand : tokens.Operands)
                node.Children.push_back(Prepare(operand, depth, variables));
            // As Operators runs its passes: a result stays in place as the left operand of the next.
            std::vector<TRef> refs;
            for (std::size_t i = 0; i < tokens.Operands.size(); ++i)
                refs.push_back({false, static_cast<int>(i)});
            std::vector<TExprSeparator> separators = tokens.Separators;
            for (const TSeparatorPass &pass : OperatorPasses()) {
                std::vector<TRef> nextRefs{refs[0]};
                std::vector<TExprSeparator> nextSeparators;
                for (std::size_t i = 0; i < separators.size(); ++i) {
                    if (std::find(pass.begin(), pass.end(), separators[i]) != pass.end()) {
                        node.Steps.push_back({separators[i], nextRefs.back(), refs[i + 1]});
                        nextRefs.back() = {true, static_cast<int>(node.Steps.size() - 1)};
                    } else {
                        nextSeparators.push_back(separators[i]);
                        nextRefs.push_back(refs[i + 1]);
                    }
                }
                refs = std::move(nextRefs);
                separators = std::move(nextSeparators);
            }
            node.FirstSlot = Slots;
            Slots += static_cast<int>(node.Steps.size());
        }
    } catch (const Exception &) {
        throw TNotPrepared();
    }
    Nodes.push_back(std::move(node));
    return static_cast<int>(Nodes.size() - 1);
}

TNumber TPreparedFormula::TImpl::Value(int index, const std::vector<double> &values, std::vector<TNumber> &slots) const
{
    const TNode &node = Nodes[static_cast<std::size_t>(index)];
    switch (node.Kind) {
    case TKind::Number: return node.Number;
    case TKind::Variable: return ReadBack({false, 0, values[static_cast<std::size_t>(node.Variable)]});
    case TKind::Pi: return ReadBack(RealNumber(3.141592653589793));
    case TKind::Function:
        return ReadBack(NumberFunction(node.Text, node.Function, Value(node.Children[0], values, slots)));
    case TKind::Operators: break;
    }
    const auto operand = [&](const TRef &ref) {
        return ref.Step ? ReadBack(slots[static_cast<std::size_t>(node.FirstSlot + ref.Index)])
                        : Value(node.Children[static_cast<std::size_t>(ref.Index)], values, slots);
    };
    for (std::size_t i = 0; i < node.Steps.size(); ++i) {
        const TStep &step = node.Steps[i];
        const TNumber left = operand(step.Left);
        const TNumber right = operand(step.Right);
        slots[static_cast<std::size_t>(node.FirstSlot) + i] = Arithmetic(node.Text, step.Op, left, right);
    }
    return ReadBack(slots[static_cast<std::size_t>(node.FirstSlot) + node.Steps.size() - 1]);
}

TPreparedFormula::TPreparedFormula(std::unique_ptr<TImpl> impl) : FImpl(std::move(impl)) {}
TPreparedFormula::~TPreparedFormula() = default;

std::unique_ptr<TPreparedFormula> TPreparedFormula::Prepare(const std::string &text)
{
    auto impl = std::make_unique<TImpl>();
    std::vector<std::string> variables;
    try {
        impl->Root = impl->Prepare(text, 0, variables);
    } catch (const TImpl::TNotPrepared &) {
        return nullptr;
    }
    std::unique_ptr<TPreparedFormula> formula(new TPreparedFormula(std::move(impl)));
    formula->FVariables = std::move(variables);
    return formula;
}

std::unique_ptr<TDynVariable> TPreparedFormula::Evaluate(const std::vector<double> &values) const
{
    std::vector<TNumber> slots(static_cast<std::size_t>(FImpl->Slots));
    return MakeNumber(FImpl->Value(FImpl->Root, values, slots));
}

std::unique_ptr<TDynVariable> Evaluate(const std::string &text, const TDynVariableField *field)
{
    TLevelCalcPrm prm;
    prm.Scopes.push_back(field);
    return Evaluate(text, prm);
}

std::unique_ptr<TDynVariable> Evaluate(const std::string &text, const std::vector<const TDynVariableField *> &fields)
{
    TLevelCalcPrm prm;
    prm.Scopes = fields;
    return Evaluate(text, prm);
}

std::unique_ptr<TDynVariable> Evaluate(const std::string &text, TLevelCalcPrm &prm)
{
    TEvaluator evaluator(prm);
    return evaluator.Level(text);
}

} // namespace mirume
