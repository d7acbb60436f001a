// own
#include "expr/dynvariable.h"
#include "expr/evaluator.h"

// lower layers
#include "core/asciicase.h"
#include "core/numberformat.h"

// std
#include <cmath>
#include <optional>

namespace mirume {

// ---- exceptions

EDynVariableException::EDynVariableException(std::string message, std::string className)
    : Exception(std::move(message), std::move(className))
{
}

// The class name is passed up as plain text, here and in the three constructors below, so renaming
// a class means changing its literal as well.
EDynVarParseException::EDynVarParseException(std::string message)
    : EDynVariableException(std::move(message), "EDynVarParseException")
{
}

EDynVarNotParameter::EDynVarNotParameter(std::string message)
    : EDynVariableException(std::move(message), "EDynVarNotParameter")
{
}

EDynVarNotFoundException::EDynVarNotFoundException(std::string message)
    : EDynVariableException(std::move(message), "EDynVarNotFoundException")
{
}

EDynVarInvalidFormulaException::EDynVarInvalidFormulaException(std::string message)
    : EDynVariableException(std::move(message), "EDynVarInvalidFormulaException")
{
}

// ---- TDynVariable

TDynVariable::~TDynVariable() = default;

// Marks the variable as assigned and passes the change on to the field that holds it. A variable
// without an owner, such as a fresh clone, only marks itself.
void TDynVariable::Touch()
{
    FAssigned = true;
    if (FOwner)
        FOwner->SetModified(true);
}

// The SetValue methods and the list operations call this before they write, so the owner is told
// about each change.
void TDynVariable::Changing() { Touch(); }

// The owner is left out on purpose: a copy belongs to no field, and changing it must not mark the
// original's field as modified.
void TDynVariable::CopyIdentityTo(TDynVariable &target) const
{
    target.FName = FName;
    target.FAssigned = FAssigned;
}

// ---- scalars

void TDynVarInteger::SetValue(int value)
{
    Changing();
    FValue = value;
}

std::string TDynVarInteger::AsString() const { return std::to_string(FValue); }

void TDynVarInteger::SetAsString(const std::string &text)
{
    // Decimal only: the integer reader of the profile files also takes "0x" and "$"
    // hexadecimal, which an expression must not, or "-$10" would read as -16.
    if (text.find_first_of("$xX") != std::string::npos)
        throw EConvertError::NotInteger(text);
    // Parsed before SetValue is called, so if the text is refused the old value and the modified
    // mark stay as they were.
    const int value = ParseInt(text);
    SetValue(value);
}

std::unique_ptr<TDynVariable> TDynVarInteger::Clone() const
{
    auto copy = std::make_unique<TDynVarInteger>();
    CopyIdentityTo(*copy);
    // Written directly instead of through SetValue, which would mark the copy as assigned even if
    // the original was not. The other Clone methods do the same.
    copy->FValue = FValue;
    return copy;
}

void TDynVarReal::SetValue(double value)
{
    Changing();
    FValue = value;
}

std::string TDynVarReal::AsString() const { return FormatGeneral(FValue); }

void TDynVarReal::SetAsString(const std::string &text)
{
    const std::optional<double> value = TryParseReal(text);
    // Thrown before SetValue, so text that is no number leaves the variable untouched.
    if (!value)
        throw EDynVarParseException(text + "は実数値に変換できません。");
    SetValue(*value);
}

std::unique_ptr<TDynVariable> TDynVarReal::Clone() const
{
    auto copy = std::make_unique<TDynVarReal>();
    CopyIdentityTo(*copy);
    copy->FValue = FValue;
    return copy;
}

void TDynVarString::SetValue(const std::string &value)
{
    Changing();
    FValue = value;
}

std::string TDynVarString::AsString() const { return "\"" + FValue + "\""; }

// Counterpart of AsString: drops the first and last character without looking at them, so the
// caller passes the text with its quotes. "ab" in quotes has 4 characters, and the 2 from position
// 1 are kept. Text shorter than 2 gives an empty string.
void TDynVarString::SetAsString(const std::string &text)
{
    SetValue(text.size() >= 2 ? text.substr(1, text.size() - 2) : std::string());
}

std::unique_ptr<TDynVariable> TDynVarString::Clone() const
{
    auto copy = std::make_unique<TDynVarString>();
    CopyIdentityTo(*copy);
    copy->FValue = FValue;
    return copy;
}

void TDynVarBoolean::SetValue(bool value)
{
    Changing();
    FValue = value;
}

std::string TDynVarBoolean::AsString() const { return FValue ? "true" : "false"; }

// Takes true in any letter case. Every other text, including an empty one, becomes false and
// raises no error.
void TDynVarBoolean::SetAsString(const std::string &text) { SetValue(AsciiEqualsIgnoreCase(text, "true")); }

std::unique_ptr<TDynVariable> TDynVarBoolean::Clone() const
{
    auto copy = std::make_unique<TDynVarBoolean>();
    CopyIdentityTo(*copy);
    copy->FValue = FValue;
    return copy;
}

void TDynVarExpression::SetValue(const std::string &value)
{
    Changing();
    FValue = value;
}

// The text is stored as it is; nothing is evaluated or checked at this point.
void TDynVarExpression::SetAsString(const std::string &text) { SetValue(text); }

std::unique_ptr<TDynVariable> TDynVarExpression::Clone() const
{
    auto copy = std::make_unique<TDynVarExpression>();
    CopyIdentityTo(*copy);
    copy->FValue = FValue;
    return copy;
}

// ---- TDynVarParameter

TDynVarParameter::~TDynVarParameter() = default;

// Valid indexes run from 0 to Count() - 1. The list keeps ownership, so the reference ends when
// the item is replaced or removed.
TDynVariable &TDynVarParameter::Item(int index) const
{
    if (index < 0 || index >= Count())
        throw EListError::IndexOutOfBounds(index);
    return *FItems[static_cast<std::size_t>(index)];
}

// Joins the items with commas and puts brackets around inner lists only, so a list of 1 and a list
// of 2 and 3 gives 1,(2,3). An empty list gives an empty string.
std::string TDynVarParameter::AsString() const
{
    std::string out;
    for (std::size_t i = 0; i < FItems.size(); ++i) {
        if (i > 0)
            out += ',';
        const bool nested = FItems[i]->DataType() == TDynDataType::Parameter;
        if (nested)
            out += '(';
        out += FItems[i]->AsString();
        if (nested)
            out += ')';
    }
    return out;
}

std::unique_ptr<TDynVariable> TDynVarParameter::Clone() const
{
    auto copy = std::make_unique<TDynVarParameter>();
    CopyIdentityTo(*copy);
    copy->FItems.reserve(FItems.size());
    // Items are cloned one by one, inner lists included, so the copy shares nothing with the
    // original.
    for (const auto &item : FItems)
        copy->FItems.push_back(item->Clone());
    return copy;
}

void TDynVarParameter::SetItem(int index, std::unique_ptr<TDynVariable> value)
{
    if (index < 0 || index >= Count())
        throw EListError::IndexOutOfBounds(index);
    // Both checks come before Changing, so a refused call marks nothing as modified. Refusing null
    // keeps the rule that every slot holds an item, which Item and AsString rely on.
    if (!value)
        throw EDynVariableException("パラメータの要素に空の値は設定できません。");
    std::unique_ptr<TDynVariable> &slot = FItems[static_cast<std::size_t>(index)];
    Changing();
    // Handing back the item that is already there must not free it.
    if (slot.get() == value.get()) {
        (void)value.release();
        return;
    }
    slot = std::move(value);
}

void TDynVarParameter::Clear()
{
    Changing();
    FItems.clear();
}

std::unique_ptr<TDynVariable> TDynVarParameter::Extract(int index)
{
    if (index < 0 || index >= Count())
        throw EListError::IndexOutOfBounds(index);
    Changing();
    // Moved out first, so that erase destroys just the empty pointer and the item passes to the
    // caller. Items behind it move down by one index.
    std::unique_ptr<TDynVariable> item = std::move(FItems[static_cast<std::size_t>(index)]);
    FItems.erase(FItems.begin() + index);
    return item;
}

int TDynVarParameter::Add(std::unique_ptr<TDynVariable> value)
{
    if (!value)
        throw EDynVariableException("パラメータに空の値は追加できません。");
    Changing();
    FItems.push_back(std::move(value));
    // Returns the new number of items, not the index. The item just added is at the returned value
    // minus 1.
    return Count();
}

void TDynVarParameter::SetAsString(const std::string &text)
{
    // Evaluated before the list is cleared, so text that fails or yields no list leaves the
    // present items in place.
    std::unique_ptr<TDynVariable> result = Evaluate(text);
    if (!result || result->DataType() != TDynDataType::Parameter)
        throw EDynVarNotParameter("[" + text + "]は、パラメータ型ではありません。");
    auto &list = DynVarAs<TDynVarParameter>(*result);
    Clear();
    // The result is ours alone, so its items can be taken over instead of copied.
    FItems = std::move(list.FItems);
}

// ---- TDynVariableField

TDynVariableField::~TDynVariableField() = default;

// Returns null for an unknown name. The field keeps ownership, so the pointer is good only until
// the variable is removed or redeclared with another type.
TDynVariable *TDynVariableField::Find(const std::string &name) const
{
    const int index = IndexOf(name);
    return index < 0 ? nullptr : FVariables[static_cast<std::size_t>(index)].get();
}

// Compares names exactly, so upper and lower case differ, and returns -1 if there is no match.
int TDynVariableField::IndexOf(const std::string &name) const
{
    for (std::size_t i = 0; i < FVariables.size(); ++i)
        if (FVariables[i]->Name() == name)
            return static_cast<int>(i);
    return -1;
}

TDynVariable &TDynVariableField::Item(int index) const
{
    if (index < 0 || index >= Count())
        throw EListError::IndexOutOfBounds(index);
    return *FVariables[static_cast<std::size_t>(index)];
}

// Returns the existing variable with its value if name and type both match. With another type the
// old one is destroyed and a new one is added at the end, so old references and later indexes no
// longer hold. Declaring x as Integer and then as Real loses the integer.
TDynVariable &TDynVariableField::Declare(const std::string &name, TDynDataType type)
{
    std::unique_ptr<TDynVariable> created;
    switch (type) {
    case TDynDataType::Integer: created = std::make_unique<TDynVarInteger>(); break;
    case TDynDataType::Real: created = std::make_unique<TDynVarReal>(); break;
    case TDynDataType::String: created = std::make_unique<TDynVarString>(); break;
    case TDynDataType::Boolean: created = std::make_unique<TDynVarBoolean>(); break;
    default:
        // Expressions and lists are values the evaluator makes, not variables a caller fills.
        throw EDynVariableException("変数[" + name + "]に指定された型(" +
                                    std::to_string(static_cast<int>(type)) + ")は宣言できません。");
    }
    // Comes after the type check, so a refused type changes nothing. It is set even when the
    // existing variable is returned unchanged.
    SetModified(true);
    const int index = IndexOf(name);
    if (index >= 0) {
        TDynVariable &existing = *FVariables[static_cast<std::size_t>(index)];
        if (existing.DataType() == type)
            return existing;
        FVariables.erase(FVariables.begin() + index);
    }
    created->SetName(name);
    // From here on, setting the variable's value also marks this field as modified, through Touch.
    created->SetOwner(this);
    FVariables.push_back(std::move(created));
    return *FVariables.back();
}

void TDynVariableField::Remove(const std::string &name)
{
    // Set before the search, so the field counts as modified even if the name is unknown, which is
    // not an error.
    SetModified(true);
    const int index = IndexOf(name);
    if (index >= 0)
        FVariables.erase(FVariables.begin() + index);
}

const char *DynDataTypeName(TDynDataType type)
{
    switch (type) {
    case TDynDataType::Integer: return "Integer";
    case TDynDataType::Real: return "Real";
    case TDynDataType::String: return "String";
    case TDynDataType::Boolean: return "Boolean";
    case TDynDataType::Expression: return "Expression";
    case TDynDataType::Parameter: return "Parameter";
    }
    // Reached only by a number cast to the type that matches no enumerator. Without a default
    // case, compilers can warn when a new enumerator is missing above.
    return "Unknown";
}

// Names the expected type first and the actual one second, so callers must keep that order of
// arguments.
void detail::ThrowDynVarTypeMismatch(TDynDataType expected, TDynDataType actual)
{
    throw EDynVariableException(std::string("式の値の型が違います (") + DynDataTypeName(expected) + " のはずが " +
                                DynDataTypeName(actual) + ")。");
}

} // namespace mirume
