// Arbitrary bytes as an expression, with variables of every scalar type in scope. Any
// exception other than the system's own, a crash, a sanitizer report or an output out of all
// proportion to the input is a finding.

// own
#include "expr/dynvariable.h"
#include "expr/evaluator.h"

// lower layers
#include "core/exceptions.h"

// std
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

const mirume::TDynVariableField &Variables()
{
    static mirume::TDynVariableField *field = [] {
        auto *f = new mirume::TDynVariableField;
        f->DeclareAs<mirume::TDynVarReal>("NUT1").SetValue(2000.0);
        f->DeclareAs<mirume::TDynVarReal>("NUT2").SetValue(1e10);
        f->DeclareAs<mirume::TDynVarInteger>("I").SetValue(-2147483647 - 1);
        f->DeclareAs<mirume::TDynVarString>("S").SetValue("a\"(あ");
        f->DeclareAs<mirume::TDynVarBoolean>("B").SetValue(true);
        return f;
    }();
    return *field;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char *>(data), size);
    try {
        const std::unique_ptr<mirume::TDynVariable> value = mirume::Evaluate(text, &Variables());
        if (value) {
            const std::string out = value->AsString();
            // The item limit bounds every result; a text far beyond it means a limit leaked.
            if (out.size() > 4'000'000 + 32 * size)
                std::abort();
            if (value->DataType() == mirume::TDynDataType::Parameter) {
                mirume::TDynVarParameter copy;
                copy.SetAsString(out);
            }
        }
    } catch (const mirume::Exception &) {
    }
    return 0;
}
