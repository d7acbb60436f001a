// expr/dynvariable.h — typed values of the expression language and the variable table
// that holds named values. Qt-free; strings are UTF-8, byte counts are taken on the CP932 form.
#pragma once

// lower layers
#include "core/exceptions.h"

// std
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace mirume {

class TDynVariableField;

// The type code each value reports; stored as one byte.
enum class TDynDataType : std::uint8_t {
    Integer = 0,
    Real = 1,
    String = 2,
    Boolean = 3,
    Expression = 4,
    Parameter = 5,
};

// Errors of this unit. The numbered formula errors of the evaluator are EMathError instead,
// so that they reach the same handler as other arithmetic faults.
class EDynVariableException : public Exception
{
public:
    explicit EDynVariableException(std::string message, std::string className = "EDynVariableException");
};

// A text that is no real number.
class EDynVarParseException : public EDynVariableException
{
public:
    explicit EDynVarParseException(std::string message);
};

// A text that does not evaluate to a list where a list is required.
class EDynVarNotParameter : public EDynVariableException
{
public:
    explicit EDynVarNotParameter(std::string message);
};

// A variable or user function that no scope knows.
class EDynVarNotFoundException : public EDynVariableException
{
public:
    explicit EDynVarNotFoundException(std::string message);
};

// Unbalanced parentheses, or a formula nested beyond what the evaluator accepts.
class EDynVarInvalidFormulaException : public EDynVariableException
{
public:
    explicit EDynVarInvalidFormulaException(std::string message);
};

// A value: owner table (not owned), name, and whether a value has been stored since creation.
// Values are not copyable; Clone makes an independent copy without owner.
class TDynVariable
{
public:
    TDynVariable() = default;
    TDynVariable(const TDynVariable &) = delete;
    TDynVariable &operator=(const TDynVariable &) = delete;
    virtual ~TDynVariable();

public: // queries
    virtual TDynVariableField *Owner() const { return FOwner; }
    virtual const std::string &Name() const { return FName; }
    virtual bool Assigned() const { return FAssigned; }
    // The text form: what the evaluator passes between its steps.
    virtual std::string AsString() const = 0;
    virtual TDynDataType DataType() const = 0;
    // Same class, name, value and assigned state; no owner. A list clones all its items.
    virtual std::unique_ptr<TDynVariable> Clone() const = 0;

public: // commands
    virtual void SetOwner(TDynVariableField *owner) { FOwner = owner; }
    virtual void SetName(const std::string &name) { FName = name; }
    // Marks the value assigned and its table modified.
    virtual void Touch();
    // Reads the value from its text form; a text the type cannot read throws and changes nothing.
    virtual void SetAsString(const std::string &text) = 0;

protected:
    // Called before every change of the value.
    virtual void Changing();
    // For Clone: copies name and assigned state, not the owner.
    void CopyIdentityTo(TDynVariable &target) const;

private:
    TDynVariableField *FOwner = nullptr;
    std::string FName;
    bool FAssigned = false;
};

// Integer or Real.
class TDynVarNumeric : public TDynVariable
{
public: // queries
    virtual double AsDouble() const = 0;
};

class TDynVarInteger : public TDynVarNumeric
{
public:
    static constexpr TDynDataType Type = TDynDataType::Integer;
    int Value() const { return FValue; }
    void SetValue(int value);
    double AsDouble() const override { return FValue; }
    // Decimal digits, "-" for negatives.
    std::string AsString() const override;
    // Decimal integer; anything else throws the integer-conversion EConvertError.
    void SetAsString(const std::string &text) override;
    TDynDataType DataType() const override { return Type; }
    std::unique_ptr<TDynVariable> Clone() const override;

private:
    int FValue = 0;
};

class TDynVarReal : public TDynVarNumeric
{
public:
    static constexpr TDynDataType Type = TDynDataType::Real;
    double Value() const { return FValue; }
    void SetValue(double value);
    double AsDouble() const override { return FValue; }
    // General format, at most 15 significant digits: 2, 3.5, 0.0001, 1E-5, 1E20.
    std::string AsString() const override;
    // Decimal number with optional exponent; else EDynVarParseException.
    void SetAsString(const std::string &text) override;
    TDynDataType DataType() const override { return Type; }
    std::unique_ptr<TDynVariable> Clone() const override;

private:
    double FValue = 0.0;
};

class TDynVarString : public TDynVariable
{
public:
    static constexpr TDynDataType Type = TDynDataType::String;
    const std::string &Value() const { return FValue; }
    void SetValue(const std::string &value);
    // The value in double quotes, nothing escaped.
    std::string AsString() const override;
    // Drops the first and the last character without looking at them.
    void SetAsString(const std::string &text) override;
    TDynDataType DataType() const override { return Type; }
    std::unique_ptr<TDynVariable> Clone() const override;

private:
    std::string FValue;
};

class TDynVarBoolean : public TDynVariable
{
public:
    static constexpr TDynDataType Type = TDynDataType::Boolean;
    bool Value() const { return FValue; }
    void SetValue(bool value);
    // "true" or "false".
    std::string AsString() const override;
    // True exactly for "true" in any letter case.
    void SetAsString(const std::string &text) override;
    TDynDataType DataType() const override { return Type; }
    std::unique_ptr<TDynVariable> Clone() const override;

private:
    bool FValue = false;
};

// An expression text kept unevaluated.
class TDynVarExpression : public TDynVariable
{
public:
    static constexpr TDynDataType Type = TDynDataType::Expression;
    const std::string &Value() const { return FValue; }
    void SetValue(const std::string &value);
    std::string AsString() const override { return FValue; }
    void SetAsString(const std::string &text) override;
    TDynDataType DataType() const override { return Type; }
    std::unique_ptr<TDynVariable> Clone() const override;

private:
    std::string FValue;
};

// An ordered list of owned values.
class TDynVarParameter : public TDynVariable
{
public:
    static constexpr TDynDataType Type = TDynDataType::Parameter;
    ~TDynVarParameter() override;

public: // queries
    int Count() const { return static_cast<int>(FItems.size()); }
    // Index from 0; outside 0..Count()-1 throws EListError.
    TDynVariable &Item(int index) const;
    // Items joined by ","; an item that is a list is written in parentheses: 1,(2,3),"a".
    std::string AsString() const override;
    TDynDataType DataType() const override { return Type; }
    std::unique_ptr<TDynVariable> Clone() const override;

public: // commands
    // Replaces item index with value (the old one is freed); a null value throws.
    void SetItem(int index, std::unique_ptr<TDynVariable> value);
    void Clear();
    // Removes item index and hands it to the caller; outside 0..Count()-1 throws EListError.
    std::unique_ptr<TDynVariable> Extract(int index);
    // Appends value and returns the new count; a null value throws.
    int Add(std::unique_ptr<TDynVariable> value);
    // Evaluates text without variables; unless the result is a list, throws EDynVarNotParameter
    // and keeps the items. Otherwise the items become copies of the result's items.
    void SetAsString(const std::string &text) override;

private:
    std::vector<std::unique_ptr<TDynVariable>> FItems;
};

// A table of named variables in declaration order. Names compare byte-wise, case counts.
class TDynVariableField
{
public:
    TDynVariableField() = default;
    TDynVariableField(const TDynVariableField &) = delete;
    TDynVariableField &operator=(const TDynVariableField &) = delete;
    virtual ~TDynVariableField();

public: // queries
    virtual bool Modified() const { return FModified; }
    TDynVariable *Find(const std::string &name) const;
    // Position from 0, or -1.
    int IndexOf(const std::string &name) const;
    int Count() const { return static_cast<int>(FVariables.size()); }
    // Index from 0; outside 0..Count()-1 throws EListError.
    TDynVariable &Item(int index) const;

public: // commands
    virtual void SetModified(bool modified) { FModified = modified; }
    // The variable of that name and type: an existing one of the same type keeps its value;
    // one of another type is replaced by a new variable holding the default value. Only the
    // scalar types (Integer, Real, String, Boolean) can be declared; any other type throws
    // EDynVariableException and leaves the table as it was. Sets Modified.
    TDynVariable &Declare(const std::string &name, TDynDataType type);
    template <class T>
    T &DeclareAs(const std::string &name)
    {
        return static_cast<T &>(Declare(name, T::Type));
    }
    // Frees the variable of that name if there is one. Sets Modified.
    void Remove(const std::string &name);

private:
    std::vector<std::unique_ptr<TDynVariable>> FVariables;
    bool FModified = false;
};

// "Integer", "Real", "String", "Boolean", "Expression" or "Parameter".
const char *DynDataTypeName(TDynDataType type);

namespace detail {
[[noreturn]] void ThrowDynVarTypeMismatch(TDynDataType expected, TDynDataType actual);
}

// The value as the class its type tag names: the one way code reads a value of a known type.
// A value of another type throws EDynVariableException naming both types; TDynVarNumeric
// takes Integer and Real.
template <class T>
const T &DynVarAs(const TDynVariable &value)
{
    const TDynDataType type = value.DataType();
    if constexpr (std::is_same_v<T, TDynVarNumeric>) {
        if (type != TDynDataType::Integer && type != TDynDataType::Real)
            detail::ThrowDynVarTypeMismatch(TDynDataType::Real, type);
    } else {
        if (type != T::Type)
            detail::ThrowDynVarTypeMismatch(T::Type, type);
    }
    return static_cast<const T &>(value);
}
template <class T>
T &DynVarAs(TDynVariable &value)
{
    return const_cast<T &>(DynVarAs<T>(static_cast<const TDynVariable &>(value)));
}

} // namespace mirume
