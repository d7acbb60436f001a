// own
#include "expr/dynvariable.h"
#include "expr/evaluator.h"

// lower layers
#include "core/exceptions.h"

// std
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace mirume {
namespace {

// "Type text-form" of the result, "none" when there is none, or "Class: message" of the error.
std::string Outcome(const std::string &text, const std::vector<const TDynVariableField *> &scopes = {})
{
    // Exceptions outside the Exception hierarchy are not turned into text here; they leave the
    // function and GoogleTest reports them as a failure of the running test.
    try {
        const std::unique_ptr<TDynVariable> value = Evaluate(text, scopes);
        // The empty text evaluates to a null pointer without throwing, so this check has to come
        // before the value is used.
        if (!value)
            return "none";
        // The type name is part of the outcome because the text form alone does not show the type:
        // a Real holding 2.0 and an Integer holding 2 both print as "2".
        return std::string(DynDataTypeName(value->DataType())) + " " + value->AsString();
    } catch (const Exception &e) {
        // A numbered error's message begins with the text of the level that failed, so comparing
        // the whole message also checks where in the formula the evaluation stopped.
        return e.ClassName() + ": " + e.Message();
    }
}

// One row of a table test. Rows are brace-initialised by position, so the order of the fields must
// stay why, text, expected.
struct Case
{
    // Appears only in the failure trace and has no influence on the result.
    const char *why;
    std::string text;
    // An expectation ending in ": " names only the error class: those messages belong to core/.
    std::string expected;
};

// Runs every row against the same scopes. The comparisons use EXPECT, so one wrong row is reported
// and the rows after it still run.
void Check(const std::vector<Case> &cases, const std::vector<const TDynVariableField *> &scopes = {})
{
    for (const Case &c : cases) {
        // The trace lasts until the end of this pass of the loop and puts the reason and the
        // formula text in front of a failure in this row.
        SCOPED_TRACE(std::string(c.why) + " — " + c.text);
        const std::string outcome = Outcome(c.text, scopes);
        // An expectation such as "EConvertError: " is compared as a prefix: it has 15 characters,
        // so only the first 15 of the outcome count, and the full outcome is printed on a
        // mismatch. The size test comes first because size() - 2 would wrap around for a shorter
        // text. An expected value that itself ends in ": " would be compared as a prefix too.
        if (c.expected.size() >= 2 && c.expected.compare(c.expected.size() - 2, 2, ": ") == 0)
            EXPECT_EQ(outcome.substr(0, c.expected.size()), c.expected) << outcome;
        else
            EXPECT_EQ(outcome, c.expected);
    }
}

// The results rest on each computed value being read back from its text. 4/2 gives the real 2,
// whose text "2" reads as an Integer, while 7/2 gives "3.5" and stays Real. The sum 0.1+0.2 loses
// its binary noise the same way, because the text keeps 15 digits.
TEST(Evaluate, ResultsFollowTheTextFormOfEachStep)
{
    // The integer rows follow 32-bit arithmetic: 65536*65536 is 2^32, whose low 32 bits are 0;
    // -1>>28 shifts 32 one bits right without sign and leaves 15; 1<<33 uses 33 mod 32 = 1 and
    // gives 2. In 1+2<<1 the sum comes first, so 3 is shifted to 6.
    Check({
        {"products before sums", "2+3*4", "Integer 14"},
        {"parentheses first", "(2+3)*4", "Integer 20"},
        {"left to right", "10-2-3", "Integer 5"},
        {"division is real", "7/2", "Real 3.5"},
        {"a whole quotient reads back as an Integer", "4/2", "Integer 2"},
        {"a whole real product reads back as an Integer", "1.5*2", "Integer 3"},
        {"remainder", "7%3", "Integer 1"},
        {"remainder takes the sign of the left side", "-7%3", "Integer -1"},
        {"a real keeps 15 significant digits", "1/3", "Real 0.333333333333333"},
        {"the 15-digit text hides binary noise", "0.1+0.2", "Real 0.3"},
        {"large reals are written with an exponent", "1E20*1", "Real 1E20"},
        {"a lone literal keeps the type its text shows", "1e+3", "Real 1000"},
        {"an exponent sign is not a separator, the following + is", "1e3+1", "Integer 1001"},
        {"leading sign", "-3+5", "Integer 2"},
        {"a leading + is a sign", "+4", "Integer 4"},
        {"integers wrap at 32 bits", "65536*65536", "Integer 0"},
        {"sums wrap at 32 bits", "2147483647+1", "Integer -2147483648"},
        {"shift left", "1<<4", "Integer 16"},
        {"shift right is logical", "-1>>28", "Integer 15"},
        {"shift count uses the low five bits", "1<<33", "Integer 2"},
        {"sums before shifts", "1+2<<1", "Integer 6"},
        {"string concatenation", "\"ab\"+\"cd\"", "String \"abcd\""},
        {"strings order byte-wise", "\"ab\"<\"b\"", "Boolean true"},
        {"a proper prefix is smaller", "\"ab\">=\"abc\"", "Boolean false"},
        {"numbers compare as doubles", "1=1.0", "Boolean true"},
        {"not equal", "2<>3", "Boolean true"},
        {"booleans compare for equality", "TRUE=true", "Boolean true"},
        {"comparisons chain left to right", "1<2=TRUE", "Boolean true"},
        {"logical and", "TRUE&FALSE", "Boolean false"},
        {"comparisons before logic", "1<2&2<3", "Boolean true"},
        {"bitwise and", "6&3", "Integer 2"},
        {"bitwise or", "6|3", "Integer 7"},
        {"comma list", "1, 2+3, \"x\"", "Parameter 1,5,\"x\""},
        {"nested list", "(1,(2,3))", "Parameter 1,(2,3)"},
        {"parentheses inside a string are text", "\"a(b\"", "String \"a(b\""},
        {"empty string", "\"\"", "String \"\""},
        {"blanks around are ignored", "  7\t", "Integer 7"},
        {"truth values in any case", "fAlSe", "Boolean false"},
        {"the empty text has no value", "", "none"},
    });
}

// A message quotes the level after trimming and unwrapping. "(1%2.5)*2" therefore reports "1%2.5",
// and both "   " and "()" report an empty text, which leaves two blanks after the colon: one from
// Outcome and one that FormulaError puts before the error's own text.
TEST(Evaluate, ErrorsNameTheTextOfTheirLevel)
{
    // The parenthesis rows fix which check answers. "a)+(b" has as many opening as closing ones,
    // so counting finds nothing and the scan from the left meets a closing one too early. "(1+2"
    // gives the unnumbered formula exception, while "a+(" gives the numbered error. Words are told
    // apart by an "e": "hello" fails as a real, "B" fails as an integer.
    Check({
        {"% needs integers", "7.0%3", "EMathError: 7.0%3 セパレータ前後の値の型が不一致です"},
        {"an inner error names the inner text", "(1%2.5)*2", "EMathError: 1%2.5 セパレータ前後の値の型が不一致です"},
        {"no sign after an operator", "2*-3", "EMathError: 2*-3 セパレータが連続しています"},
        {"no sign after a blank either", "3 - -2", "EMathError: 3 - -2 セパレータが連続しています"},
        {"two separators in a row", "1++2", "EMathError: 1++2 セパレータが連続しています"},
        {"separator at the start", "*1", "EMathError: *1 セパレータが連続しています"},
        {"separator at the end", "1+", "EMathError: 1+ セパレータが連続しています"},
        {"a sign after a comma is a separator", "1,-1", "EMathError: 1,-1 セパレータが連続しています"},
        {"a blank text", "   ", "EMathError:  セパレータが連続しています"},
        {"empty parentheses", "()", "EMathError:  セパレータが連続しています"},
        {"unbalanced parentheses", "(1+2", "EDynVarInvalidFormulaException: カッコの数が正しくありません。"},
        {"a closing parenthesis too many", "a)+(b", "EMathError: a)+(b 閉じカッコの数が多すぎます"},
        {"an open parenthesis at the end", "a+(", "EMathError: a+( 対応する閉じカッコがありません"},
        {"an open string", "\"abc", "EMathError: \"abc 文字列が文末を越えています"},
        {"integer against string", "1=\"1\"", "EMathError: 1=\"1\" セパレータ前後の値の型が不一致です"},
        {"booleans have no order", "TRUE<FALSE", "EMathError: TRUE<FALSE この型に、そのセパレータは利用できません"},
        {"lists cannot be compared", "(1,2)=(1,2)", "EMathError: (1,2)=(1,2) この型に、そのセパレータは利用できません"},
        {"strings cannot be subtracted", "\"a\"-\"b\"", "EMathError: \"a\"-\"b\" セパレータ前後の値の型が不一致です"},
        {"strings cannot be multiplied", "\"a\"*2", "EMathError: \"a\"*2 セパレータ前後の値の型が不一致です"},
        {"logic needs equal types", "1.5&1", "EMathError: 1.5&1 セパレータ前後の値の型が不一致です"},
        {"logic needs booleans", "\"a\"|\"b\"", "EMathError: \"a\"|\"b\" この型に、そのセパレータは利用できません"},
        {"shifts need integers", "1<<1.0", "EMathError: 1<<1.0 セパレータ前後の値の型が不一致です"},
        {"a whole real beyond 32 bits", "100000*100000.0", "EConvertError: "},
        {"a bare word", "B", "EConvertError: "},
        {"no hexadecimal with 0x", "0x10", "EConvertError: "},
        {"no hexadecimal with 0X either", "0X1f", "EConvertError: "},
        {"no hexadecimal with a dollar after a sign", "-$10", "EConvertError: "},
        {"no hexadecimal in a sum", "1+0x10", "EConvertError: "},
        {"a word with an e is read as a real", "hello", "EDynVarParseException: helloは実数値に変換できません。"},
        {"two decimal points", "1.2.3", "EDynVarParseException: 1.2.3は実数値に変換できません。"},
        {"a real too large to hold", "1E999", "EDynVarParseException: 1E999は実数値に変換できません。"},
        {"unknown variable", "$X", "EDynVarNotFoundException: 変数[X]は見つかりません。"},
        {"no user functions", "#F", "EDynVarNotFoundException: ユーザー定義関数[#F]が見つかりません。"},
        {"division by zero", "1/0", "EZeroDivide: "},
        {"zero by zero", "0/0.0", "EInvalidOp: "},
        {"remainder by zero", "1%0", "EZeroDivide: "},
        {"real overflow", "1E308*10", "EOverflow: "},
    });
}

// Function results are read back from their text like operator results, so SQRT(16) ends as
// Integer 4 and SQR(1.5) stays Real.
TEST(Evaluate, BuiltInFunctions)
{
    // COPY counts from 1 and ITEMS from 0: COPY("abcdef",2,3) takes characters 2 to 4, while
    // ITEMS((10,20,30),1) takes the second item. Negative arguments after a comma are written
    // (-1), since a bare sign there counts as a separator and fails with the error for consecutive
    // separators. LENGTH("abc") is 3 characters plus 2 quotes, 5.
    Check({
        {"square root reads back as an Integer", "SQRT(16)", "Integer 4"},
        {"names ignore case, parentheses are optional", "sqrt 16", "Integer 4"},
        {"SQR is not taken for SQRT", "SQR(1.5)", "Real 2.25"},
        {"round half to even, down", "ROUND(2.5)", "Integer 2"},
        {"round half to even, up", "ROUND(3.5)", "Integer 4"},
        {"round a negative half", "ROUND(-2.5)", "Integer -2"},
        {"truncate toward zero", "TRUNC(-2.7)", "Integer -2"},
        {"absolute integer", "ABS(-3)", "Integer 3"},
        {"absolute real", "ABS(-2.5)", "Real 2.5"},
        {"fraction keeps the sign", "FRAC(-2.5)", "Real -0.5"},
        {"exponential", "EXP(0)", "Integer 1"},
        {"natural logarithm", "LN(1)", "Integer 0"},
        {"decimal logarithm", "LOG(1000)", "Integer 3"},
        {"cosine", "COS(0)", "Integer 1"},
        {"pi through its text form", "PI", "Real 3.14159265358979"},
        {"pi ignores what follows", "PI(5)", "Real 3.14159265358979"},
        {"number to text", "VALTOSTR(1.5)", "String \"1.5\""},
        {"text to number", "STRTOVAL(\"2.5\")*2", "Integer 5"},
        {"text that is no number", "STRTOVAL(\"x\")", "EDynVarParseException: xは実数値に変換できません。"},
        {"LENGTH counts the quotes", "LENGTH(\"abc\")", "Integer 5"},
        {"LENGTH of a list", "LENGTH((1,2,3))", "Integer 3"},
        {"LENGTH of a computed list", "LENGTH(NEW(3))", "Integer 3"},
        {"LENGTH of a number", "LENGTH(1)", "EMathError: LENGTH(1) この型に、そのセパレータは利用できません"},
        {"COPY", "COPY(\"abcdef\",2,3)", "String \"bcd\""},
        {"COPY from below 1 starts at 1", "COPY(\"abc\",0,2)", "String \"ab\""},
        {"COPY past the end", "COPY(\"abc\",2,99)", "String \"bc\""},
        {"COPY with a negative count", "COPY(\"abc\",2,(-1))", "String \"\""},
        {"COPY with two values", "COPY(\"abc\",2)", "EMathError: COPY(\"abc\",2) パラメータの数が不正です。"},
        {"COPY of no list", "COPY(\"abc\")", "EMathError: COPY(\"abc\") この型に、そのセパレータは利用できません"},
        {"COPY with values of other types", "COPY(1,2,3)", "EMathError: COPY(1,2,3) パラメータの数が不正です。"},
        {"ITEMS of a list", "ITEMS((10,20,30),1)", "Integer 20"},
        {"ITEMS may give a list", "ITEMS(((1,2),3),0)", "Parameter 1,2"},
        {"ITEMS past the end", "ITEMS((10,20,30),3)", "EMathError: ITEMS((10,20,30),3) パラメータの数が不正です。"},
        {"ITEMS of a single value", "ITEMS(5,0)", "Integer 5"},
        {"ITEMS of a single value, index 1", "ITEMS(5,1)", "EMathError: ITEMS(5,1) パラメータの数が不正です。"},
        {"ITEMS of no list", "ITEMS(1)", "EMathError: ITEMS(1) パラメータの数が不正です。"},
        {"SLICE pads with zeros", "SLICE((1,2),4)", "Parameter 1,2,0,0"},
        {"SLICE cuts", "SLICE((1,2,3),2)", "Parameter 1,2"},
        {"SLICE of a single value", "SLICE(7,3)", "Parameter 7,0,0"},
        {"SLICE to nothing", "SLICE((1,2),0)", "Parameter "},
        {"SLICE with a negative count", "SLICE((1,2),(-1))", "EMathError: SLICE((1,2),(-1)) パラメータの数が不正です。"},
        {"NEW", "NEW(3)", "Parameter 0,0,0"},
        {"NEW with a negative count", "NEW(-1)", "EMathError: NEW(-1) パラメータの数が不正です。"},
        {"a name with nothing after it", "NEW", "EMathError: NEW パラメータの数が不正です。"},
        {"RND of 0", "RND(0)", "Integer 0"},
        {"RND of a negative", "RND(-1)", "EMathError: RND(-1) パラメータの数が不正です。"},
        {"RND of a real", "RND(1.5)", "EMathError: RND(1.5) この型に、そのセパレータは利用できません"},
        {"a number function given a string", "SIN(\"a\")", "EMathError: SIN(\"a\") この型に、そのセパレータは利用できません"},
        {"square root of a negative", "SQRT(-1)", "EInvalidOp: "},
        {"logarithm of zero", "LN(0)", "EZeroDivide: "},
        {"exponential overflow", "EXP(1000)", "EOverflow: "},
        {"rounding beyond 32 bits", "ROUND(1E10)", "EOverflow: "},
    });

    // A random result has no fixed text for the table, so 20 draws are checked against the range
    // instead: RND(3) may give 0, 1 or 2, but not 3.
    for (int i = 0; i < 20; ++i) {
        const std::unique_ptr<TDynVariable> r = Evaluate("RND(3)");
        // The type is asserted before the value is read as an Integer, so a result of another type
        // ends the test here.
        ASSERT_EQ(r->DataType(), TDynDataType::Integer);
        const int value = DynVarAs<TDynVarInteger>(*r).Value();
        EXPECT_TRUE(value >= 0 && value < 3) << value;
    }
}

// Lengths, positions and string order count CP932 bytes although the texts are held as UTF-8. A
// hiragana letter takes 2 bytes in CP932 and 3 in UTF-8, a half-width katakana letter takes 1
// against 3.
TEST(Evaluate, ByteCountsAndOrderUseTheCp932Form)
{
    // In "あいう" the characters occupy bytes 1-2, 3-4 and 5-6. COPY from 2 with count 3 covers bytes
    // 2 to 4: byte 2 is the second half of あ and is skipped, which leaves い. From 1 with count 3
    // the range ends on the first half of い, which is dropped, so あ remains. The result never
    // holds half a character.
    Check({
        {"two double-byte characters and the quotes", "LENGTH(\"あい\")", "Integer 6"},
        {"half-width katakana are single bytes", "LENGTH(\"ｱｲ\")", "Integer 4"},
        {"a cut on character boundaries", "COPY(\"あいう\",3,2)", "String \"い\""},
        {"a start on a trail byte skips that character", "COPY(\"あいう\",2,3)", "String \"い\""},
        {"an end after a lead byte drops that character", "COPY(\"あいう\",1,3)", "String \"あ\""},
        {"only a lead byte in range", "COPY(\"aあb\",2,1)", "String \"\""},
        {"single and double bytes mixed", "COPY(\"ｱあ\",1,2)", "String \"ｱ\""},
        {"order of CP932 bytes, not of UTF-8 bytes", "\"Ａ\"<\"あ\"", "Boolean true"},
        {"a character CP932 cannot hold", "LENGTH(\"\xF0\x9F\x98\x80\")", "EEncodingError: "},
    });
}

TEST(Evaluate, VariablesComeFromTheFirstScopeThatHasThem)
{
    TDynVariableField nutrients;
    // With this value $NUT1*0.15/4 runs 2000*0.15 = 300, then 300/4 = 75, and the whole result
    // reads back as Integer 75.
    nutrients.DeclareAs<TDynVarReal>("NUT1").SetValue(2000.0);
    nutrients.DeclareAs<TDynVarReal>("NUT2").SetValue(2.0);
    // The text form of 1e10 is plain digits with no point or exponent, so it is read as an Integer
    // and fails because it does not fit in 32 bits.
    nutrients.DeclareAs<TDynVarReal>("BIG").SetValue(1e10);
    // The embedded quote makes the text form ambiguous. After $Q+"c" the computed value has the
    // text "a"bc", in which the third quote opens a string that never ends; adding "d" has to read
    // that text and fails.
    nutrients.DeclareAs<TDynVarString>("Q").SetValue("a\"b");
    // Both tables declare X with different values, so the result shows which one was searched
    // first.
    TDynVariableField first, second;
    first.DeclareAs<TDynVarInteger>("X").SetValue(1);
    second.DeclareAs<TDynVarInteger>("X").SetValue(2);
    second.DeclareAs<TDynVarBoolean>("F").SetValue(true);
    // Declaring and setting the variables above marked the table as modified. The flag is cleared
    // so that the check after the evaluations can tell whether evaluating set it again.
    nutrients.SetModified(false);

    Check(
        {
            {"a target formula", "$NUT1*0.15/4", "Integer 75"},
            {"a whole real variable alone reads as an Integer", "$NUT2", "Integer 2"},
            {"a whole real beyond 32 bits", "$BIG", "EConvertError: "},
            {"names keep their case", "$nut1", "EDynVarNotFoundException: 変数[nut1]は見つかりません。"},
            {"a quote inside a string survives as the result", "$Q", "String \"a\"b\""},
            {"and as an operand evaluated from the operand text", "$Q+\"c\"", "String \"a\"bc\""},
            {"but not as a computed value, which is read from its text form", "$Q+\"c\"+\"d\"",
             "EMathError: \"a\"bc\" 文字列が文末を越えています"},
        },
        {&nutrients});
    // The null entry in front is skipped, so a caller may pass a scope that does not exist. X is
    // found in first and the search stops there; F is missing from first and comes from second.
    Check(
        {
            {"the first table wins", "$X", "Integer 1"},
            {"later tables are searched too", "$F", "Boolean true"},
        },
        {nullptr, &first, &second});

    EXPECT_FALSE(nutrients.Modified()) << "evaluation reads clones only";
    // The formulas read this variable as an Integer, yet the stored value must still be the
    // original Real.
    EXPECT_EQ(DynVarAs<TDynVarReal>(*nutrients.Find("NUT1")).Value(), 2000.0);
}

TEST(Evaluate, UserFunctionsResolveHashOperands)
{
    // The same parameter object serves both evaluations below, so the callback and its record of
    // calls carry over from one to the next.
    TLevelCalcPrm prm;
    std::vector<std::string> asked;
    // The resolver receives the operand text with its leading #, and returns the value or null. It
    // captures asked by reference, so asked must live as long as prm is used for evaluation.
    prm.OnUserFunction = [&asked](const std::string &text, TLevelCalcPrm &) -> std::unique_ptr<TDynVariable> {
        asked.push_back(text);
        if (text != "#TWO")
            return nullptr;
        // The resolver returns a Real, but the product 2*3 reads back from its text "6", which is
        // why the test expects an Integer.
        auto v = std::make_unique<TDynVarReal>();
        v->SetValue(2.0);
        return v;
    };
    const std::unique_ptr<TDynVariable> six = Evaluate("#TWO*3", prm);
    ASSERT_EQ(six->DataType(), TDynDataType::Integer);
    EXPECT_EQ(DynVarAs<TDynVarInteger>(*six).Value(), 6);
    // A try block is used instead of EXPECT_THROW because the message, which names the operand
    // that got no value, is checked as well.
    try {
        Evaluate("#NONE", prm);
        FAIL() << "a resolver without a value must stop the evaluation";
    } catch (const EDynVariableException &e) {
        EXPECT_EQ(e.Message(), "ユーザー定義関数[#NONE]が値を返しませんでした。");
    }
    // The record shows one call per # operand, in the order of evaluation, including the one that
    // ended in an error.
    EXPECT_EQ(asked, (std::vector<std::string>{"#TWO", "#NONE"}));
}

// Deep nesting and huge lists must end in an exception, not in an exhausted stack or memory.
// Nesting is limited to 200 levels and list items to 100000 for one evaluation.
TEST(Evaluate, HostileInputEndsWithAMessage)
{
    const std::string deep = std::string(300, '(') + "1" + std::string(300, ')');
    // Function names without parentheses nest through their operands, so this text goes 300 levels
    // deep without a single parenthesis to unwrap.
    const std::string deepCalls = [] {
        std::string s;
        for (int i = 0; i < 300; ++i)
            s += "ABS ";
        return s + "1";
    }();
    // Each round wraps the text in a sum, giving 1+(1+(1+(1))) after three. No pair encloses the
    // whole text, so every level must be split before the next pair can be removed.
    const std::string deepSums = [] {
        std::string s = "1";
        for (int i = 0; i < 300; ++i)
            s = "1+(" + s + ")";
        return s;
    }();
    for (const std::string &text : {deep, deepCalls, deepSums}) {
        // The deep texts run to hundreds of characters or more, so the trace shows just the start
        // of each.
        SCOPED_TRACE(text.substr(0, 20));
        const std::string outcome = Outcome(text);
        // Searching backwards from position 0 can match only at the start, so a result of 0 means
        // that the outcome begins with this class name.
        EXPECT_EQ(outcome.rfind("EDynVarInvalidFormulaException: ", 0), 0u) << outcome.substr(0, 80);
        EXPECT_NE(outcome.find("式の入れ子が深すぎます（200段まで）。"), std::string::npos);
    }
    // The item limit is counted over the whole evaluation: either NEW(60000) alone would pass, but
    // together they ask for 120000, so the second one fails. SLICE(1,2000000000) must be refused
    // from its count, before memory for the items is requested.
    Check({
        {"moderate nesting is fine", std::string(60, '(') + "1" + std::string(60, ')'), "Integer 1"},
        {"a list at the item limit", "LENGTH(NEW(100000))", "Integer 100000"},
        {"one list beyond the limit", "NEW(100001)", "EDynVariableException: NEW(100001) リストの要素数が多すぎます（1回の評価で100000個まで）。"},
        {"the limit holds for the whole evaluation", "NEW(60000),NEW(60000)",
         "EDynVariableException: NEW(60000) リストの要素数が多すぎます（1回の評価で100000個まで）。"},
        {"a huge count fails before allocating", "SLICE(1,2000000000)", "EDynVariableException: "},
    });
}

// Each text is cut into operands once and the cut reused; whatever a text gives, the first time
// or again, at any depth of nesting, is what cutting every level anew gives.
TEST(Evaluate, ReusedCutsGiveWhatCuttingAnewGives)
{
    // With these values the first two formulas are fully computed; in the second, NUT13 = 1 gives
    // (450-350+ABS(450-350))/2 = 100. NUT9 is left undeclared so that a failing lookup is compared
    // as well.
    TDynVariableField field;
    field.DeclareAs<TDynVarReal>("NUT1").SetValue(2000.0);
    field.DeclareAs<TDynVarReal>("NUT2").SetValue(62.5);
    field.DeclareAs<TDynVarInteger>("NUT13").SetValue(1);
    // Each call builds its own TLevelCalcPrm, so two runs of a text differ in ReuseCuts alone and
    // nothing stored in the parameters can pass from one run to the next.
    const auto outcome = [&field](const std::string &text, bool reuse) {
        TLevelCalcPrm prm;
        prm.Scopes = {&field};
        prm.ReuseCuts = reuse;
        try {
            const std::unique_ptr<TDynVariable> value = Evaluate(text, prm);
            return value ? std::string(DynDataTypeName(value->DataType())) + " " + value->AsString() : std::string("none");
        } catch (const Exception &e) {
            return e.ClassName() + ": " + e.Message();
        }
    };
    // Five pairs with blanks inside the innermost one, so unwrapping also has to trim. With 193 to
    // 197 pairs more the total is 198 to 202, on both sides of the limit of 200.
    const std::string inner = "((((( 1 + $NUT13 )))))";
    std::vector<std::string> texts = {
        "($NUT2+$NUT1*0.13/4+ABS($NUT2-$NUT1*0.13/4))/2", "(450-350*$NUT13+ABS(450-350*$NUT13))/2",
        "$NUT1*0.25/9", "100/($NUT1-2000)", "$NUT9", "(1+2", "ABS", "1E999", "   ", "()", "B",
        "\"a(\"+\"b)\"", "COPY(\"あいう\",3,2)", "SLICE((1,2,3),2)", "ITEMS((4,5),1)", "NEW(3)", "1<2&2<3",
        inner,
    };
    // The inner text within 193 to 197 pairs more: its nesting crosses the limit of 200 levels.
    for (int pairs = 193; pairs <= 197; ++pairs)
        texts.push_back(std::string(static_cast<std::size_t>(pairs), '(') + inner + std::string(static_cast<std::size_t>(pairs), ')'));
    // The same text comes again after it has been met deep inside the longer ones. Its own five
    // levels are far from the limit, so a depth or an error from those runs must not show up here.
    texts.push_back(inner);
    for (const std::string &text : texts) {
        SCOPED_TRACE(text.substr(0, 40));
        // The run without reuse comes first and is the reference for the two runs that follow.
        const std::string anew = outcome(text, false);
        // Reuse is tried twice because a text may be cut during the first run and found ready in
        // the second; both have to agree with the reference, errors included.
        EXPECT_EQ(outcome(text, true), anew);
        EXPECT_EQ(outcome(text, true), anew);
    }
}

// A formula prepared once gives, for any values of its variables, what Evaluate gives: the same
// type and text, or the same error class and message, from the same step.
TEST(PreparedFormula, GivesWhatEvaluateGivesForAnyValues)
{
    // Some texts hold more than one failing step: 1/0+SQRT(-1) could end in EZeroDivide or
    // EInvalidOp, so equal outcomes also show that both ways run the steps in the same order.
    const std::vector<std::string> texts = {
        // the target table's formulas
        "($NUT2+$NUT1*0.15/4+ABS($NUT2-$NUT1*0.15/4))/2", "$NUT1*0.575/4", "$NUT1*0.25/9", "$NUT14+8.5",
        "(80-450*$NUT13+ABS(80-450*$NUT13))/2", "(5-20*$NUT13+ABS(5-20*$NUT13))/2", "$NUT14+2.0",
        // passes, read-back and types
        "1+2*3-4/2", "7%3*2", "(((2)))*( 3 )", "4/2", "0.1+0.2", "$A*3", "$A/3", "$A-$A", "1E-5*$A",
        "1E20+$A", "$A*1000000", "2147483647+1", "65536*65536", "-2147483648-$A*0", "-1.5e-3*$A",
        "ROUND($A)+TRUNC($A/7)", "SQRT($A*$A)", "SQR($A)", "FRAC($A/3)", "EXP($A/1000)", "LOG($A)+LN($A)",
        "SIN($A)+COS($A)+TAN($A)", "PI*$A", "PI(1/0)", "ABS(-3)", "ABS($A-2000)",
        // failures, in the order the steps meet them
        "$A/0", "0/$B", "1/0+SQRT(-1)", "$A%2", "5%0", "SQRT(0-$A)", "LN($A-$A)",
        "ROUND($A*1E10)", "1E308*10", "$A*1E300*1E300", "$C+1",
    };
    // Each set holds two values. They include zeros of both signs, 0.30000000000000004, which
    // shortens to 0.3 at 15 digits, and 3.0e9, which is whole but beyond the Integer range and so
    // cannot be read back.
    const std::vector<std::vector<double>> valueSets = {
        {2000.0, 62.5}, {0.0, 0.0}, {1.0 / 3.0, 2.675}, {-1234.5678, 1e-7}, {2147483.647, -0.0},
        {0.30000000000000004, 123456789012345678.0}, {1e15, 0.99999999999999999}, {3.0e9, 5.5},
    };
    for (const std::string &text : texts) {
        SCOPED_TRACE(text);
        // Prepared outside the loop over the value sets: one formula object must serve all of
        // them, and a failure with one set must not affect the next.
        const std::unique_ptr<TPreparedFormula> formula = TPreparedFormula::Prepare(text);
        ASSERT_TRUE(formula);
        for (const std::vector<double> &values : valueSets) {
            // A new table for each set keeps variables of an earlier set from being found by
            // Evaluate.
            TDynVariableField field;
            std::vector<double> named;
            // The values are passed by position, so named must receive exactly one entry per name,
            // in the order in which Variables() lists them.
            for (const std::string &name : formula->Variables()) {
                // the first value for $A and $NUT1, the second for the others; $C stays unknown
                const std::size_t i = name == "A" || name == "NUT1" ? 0 : (name == "C" ? 2 : 1);
                // Index 2 lies past the end of every two-value set, so C is never declared in the
                // table and takes the other branch.
                if (i < values.size()) {
                    // The same double goes to the table for Evaluate and to the list for the
                    // prepared formula, so a difference in outcome cannot come from the input.
                    field.DeclareAs<TDynVarReal>(name).SetValue(values[i]);
                    named.push_back(values[i]);
                } else {
                    named.push_back(0.0);   // a $name Evaluate does not know fails before its value counts
                }
            }
            std::string prepared;
            try {
                const std::unique_ptr<TDynVariable> value = formula->Evaluate(named);
                prepared = std::string(DynDataTypeName(value->DataType())) + " " + value->AsString();
            } catch (const Exception &e) {
                prepared = e.ClassName() + ": " + e.Message();
            }
            // For C the prepared formula gets 0.0 and computes 0+1, while Evaluate reports an
            // unknown variable. The outcomes must differ, because the prepared formula sees values
            // and cannot tell that a name was missing.
            if (text == "$C+1")
                EXPECT_NE(prepared, Outcome(text, {&field}));   // the caller must know every name
            else
                EXPECT_EQ(prepared, Outcome(text, {&field})) << values[0] << " " << values[1];
        }
    }
}

// Read back from its text, a Real keeps 15 significant digits and a whole one within the
// Integer range turns Integer; the prepared formula skips the text where that is sure.
TEST(PreparedFormula, ReadsEveryValueBackAsItsTextWould)
{
    // The fixed seed makes the engine produce the same numbers in every run, so a failure can be
    // repeated with the same standard library.
    std::mt19937_64 random(28);
    // Together with the exponents from -12 to 18 this covers values on both sides of three
    // borders: the 32-bit Integer range, 1E15, where the text turns to exponent form, and 0.0001,
    // below which it does so for small values.
    std::uniform_real_distribution<double> mantissa(-10.0, 10.0);
    std::uniform_int_distribution<int> exponent(-12, 18);
    std::uniform_int_distribution<int> digits(0, 17);
    // A lone variable involves no arithmetic, so the comparison tests nothing but the reading back
    // of the value.
    const std::unique_ptr<TPreparedFormula> formula = TPreparedFormula::Prepare("$A");
    ASSERT_TRUE(formula);
    for (int i = 0; i < 20000; ++i) {
        double x = mantissa(random) * std::pow(10.0, exponent(random));
        // also values with few digits, where the shortest form is short
        if (i % 2 == 0) {
            // Rounds every second value to between 0 and 17 decimals: 3.14159 with scale 100
            // becomes 314 and then 3.14. Scale 1 gives whole numbers, which are the ones that may
            // turn into Integers or exceed their range.
            const double scale = std::pow(10.0, digits(random));
            x = std::round(x * scale) / scale;
        }
        TDynVariableField field;
        field.DeclareAs<TDynVarReal>("A").SetValue(x);
        std::string prepared;
        try {
            const std::unique_ptr<TDynVariable> value = formula->Evaluate({x});
            prepared = std::string(DynDataTypeName(value->DataType())) + " " + value->AsString();
        } catch (const Exception &e) {
            prepared = e.ClassName() + ": " + e.Message();
        }
        // ASSERT stops at the first mismatch instead of repeating it for up to 20000 values. The
        // hexadecimal form prints the exact double, which a rounded decimal could hide.
        ASSERT_EQ(prepared, Outcome("$A", {&field})) << std::hexfloat << x;
    }
}

// Prepare answers with null instead of throwing, even for faulty texts such as "(1+2", so a caller
// can fall back to Evaluate and get its result or its error. A sign is accepted as part of a
// number, as in -1.5e-3*$A, but not in front of a variable, as in -$A.
TEST(PreparedFormula, LeavesToEvaluateWhatIsNotArithmetic)
{
    for (const char *text : {"", "  ", "ABS", "\"a\"+\"b\"", "1<2", "1,2", "RND(3)", "#F(1)", "LENGTH(\"a\")", "TRUE",
                             "(1+2", "1++2", "1<<2", "VALTOSTR(1)", "-$A", "ABS(\"a\")"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(TPreparedFormula::Prepare(text));
    }
    // 199 pairs stay below the 200 levels named in the evaluator's message, yet Prepare already
    // declines the text and leaves it to Evaluate.
    const std::string deep = std::string(199, '(') + "1" + std::string(199, ')');
    EXPECT_FALSE(TPreparedFormula::Prepare(deep));
}

TEST(DynVariable, RealTextFormHasFifteenSignificantDigits)
{
    struct RealCase
    {
        const char *why;
        double value;
        const char *text;
    };
    // Fixed notation runs from 0.0001 up to 15 integer digits: 999999999999999 is written out,
    // while 1e15 has 16 digits and becomes 1E15. Trailing zeros and the sign of zero are dropped.
    // The double nearest to 2.675 lies slightly below it, at 2.67499999999999982 to 18 digits, and
    // rounding that to 15 digits gives 2.675 again.
    const RealCase cases[] = {
        {"whole", 2.0, "2"},
        {"fraction", 3.5, "3.5"},
        {"negative", -2.5, "-2.5"},
        {"negative zero", -0.0, "0"},
        {"large exponent", 1e20, "1E20"},
        {"exponent once the integer part passes 15 digits", 1e15, "1E15"},
        {"15 digits stay fixed", 999999999999999.0, "999999999999999"},
        {"rounded to 15 digits", 123456789012345678.0, "1.23456789012346E17"},
        {"smallest fixed", 0.0001, "0.0001"},
        {"small exponent", 0.00001, "1E-5"},
        {"small exponent with digits", 1.5e-7, "1.5E-7"},
        {"a third", 1.0 / 3.0, "0.333333333333333"},
        {"halves away from zero on the 18-digit expansion", 2.675, "2.675"},
        {"carry through all nines", 0.99999999999999999, "1"},
    };
    for (const RealCase &c : cases) {
        SCOPED_TRACE(c.why);
        TDynVarReal v;
        v.SetValue(c.value);
        EXPECT_EQ(v.AsString(), c.text);
    }
}

TEST(DynVariable, ReadingFromTextKeepsTheValueOnFailure)
{
    TDynVarReal real;
    // A value that none of the texts below could produce, so a failed read that altered the
    // variable would be noticed.
    real.SetValue(7.0);
    for (const char *bad : {"", "1e", "0x10", "INF", "NAN", "1,5", "e5"}) {
        SCOPED_TRACE(bad);
        try {
            real.SetAsString(bad);
            // Records the failure without leaving the test, so the value check below and the
            // remaining texts still run.
            ADD_FAILURE() << "accepted";
        } catch (const EDynVarParseException &e) {
            EXPECT_EQ(e.Message(), std::string(bad) + "は実数値に変換できません。");
        }
        EXPECT_EQ(real.Value(), 7.0);
    }
    struct Good
    {
        const char *text;
        double value;
    };
    // Blanks around the number and a missing digit on one side of the point are accepted. A number
    // too small for a double becomes 0, unlike 1E999, which is refused as too large.
    for (const Good &g : {Good{"1.5e3", 1500.0}, Good{" 2 ", 2.0}, Good{".5", 0.5}, Good{"-3.", -3.0}, Good{"1E-400", 0.0}}) {
        SCOPED_TRACE(g.text);
        real.SetAsString(g.text);
        EXPECT_EQ(real.Value(), g.value);
    }

    TDynVarInteger integer;
    integer.SetValue(3);
    // "3.0" is refused although it is whole: an Integer takes decimal digits with an optional
    // sign, and no point or hexadecimal prefix.
    for (const char *bad : {"3.0", "0x10", "$10", "-$10", "+0X7F"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(integer.SetAsString(bad), EConvertError);
        EXPECT_EQ(integer.Value(), 3);
    }
    integer.SetAsString(" -10 ");
    EXPECT_EQ(integer.Value(), -10) << "decimal digits with a sign and blanks";

    // Reading a string removes one character at each end without looking at it, so "xaby" gives
    // "ab" just as a quoted text would.
    TDynVarString s;
    s.SetAsString("xaby");
    EXPECT_EQ(s.Value(), "ab") << "the first and last characters go unchecked";
    // A text too short to have two ends gives an empty string and no error; the earlier "ab" is
    // overwritten.
    s.SetAsString("a");
    EXPECT_EQ(s.Value(), "");

    TDynVarBoolean b;
    b.SetAsString("TrUe");
    EXPECT_TRUE(b.Value());
    // The variable is true at this point, so the check shows that an unknown word sets it to false
    // instead of leaving it alone or throwing.
    b.SetAsString("yes");
    EXPECT_FALSE(b.Value());
}

TEST(DynVariable, ListsOwnCopyAndReadTheirItems)
{
    TDynVarParameter list;
    // Only the commas outside parentheses separate items, so this is three items, the second of
    // them a list of its own.
    list.SetAsString("1,(2,3),\"a\"");
    EXPECT_EQ(list.AsString(), "1,(2,3),\"a\"");
    ASSERT_EQ(list.Count(), 3);
    EXPECT_EQ(list.Item(1).DataType(), TDynDataType::Parameter);

    // A single value and the empty text both evaluate without an error but give no list, so
    // SetAsString refuses them with an exception that quotes the text.
    for (const char *notList : {"5", ""}) {
        SCOPED_TRACE(notList);
        try {
            list.SetAsString(notList);
            ADD_FAILURE() << "accepted";
        } catch (const EDynVarNotParameter &e) {
            EXPECT_EQ(e.Message(), "[" + std::string(notList) + "]は、パラメータ型ではありません。");
        }
        EXPECT_EQ(list.AsString(), "1,(2,3),\"a\"") << "a failed read keeps the items";
    }
    // Here the evaluation itself fails on the separator at the end, so the class differs from the
    // one above. The count stays 3 because the old items are given up only once the new text has
    // been read.
    EXPECT_THROW(list.SetAsString("1,"), EMathError);
    EXPECT_EQ(list.Count(), 3);

    list.SetName("P");
    const std::unique_ptr<TDynVariable> copy = list.Clone();
    // A reference into the clone, valid as long as copy lives.
    auto &copied = DynVarAs<TDynVarParameter>(*copy);
    // Emptying the nested list inside the clone is the real test of depth: if both lists shared
    // their items, the original would also lose its 2 and 3.
    DynVarAs<TDynVarParameter>(copied.Item(1)).Clear();
    // Ownership of the new item passes to the list. A newly made Boolean is false, which gives the
    // first item of the expected text.
    copied.SetItem(0, std::make_unique<TDynVarBoolean>());
    EXPECT_EQ(copied.AsString(), "false,(),\"a\"");
    EXPECT_EQ(copied.Name(), "P");
    EXPECT_EQ(list.AsString(), "1,(2,3),\"a\"") << "a clone holds clones of the items";

    // With three items the valid indexes are 0 to 2, so 3 is the first one past the end.
    EXPECT_THROW(list.Item(3), EListError);
    EXPECT_THROW(list.Add(nullptr), EDynVariableException);
    // Add returns the new number of items, not the index of the added one: three items become 4.
    // This also shows that the refused null above added nothing.
    EXPECT_EQ(list.Add(std::make_unique<TDynVarInteger>()), 4);
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.AsString(), "");
}

TEST(DynVariableField, DeclareKeepsOrReplacesByType)
{
    TDynVariableField field;
    EXPECT_FALSE(field.Modified());
    // The table owns the variable and the reference points into it, so it can be used only until A
    // is replaced or removed.
    auto &a = field.DeclareAs<TDynVarInteger>("A");
    EXPECT_EQ(a.Owner(), &field);
    EXPECT_FALSE(a.Assigned());
    a.SetValue(5);
    EXPECT_TRUE(a.Assigned());
    field.DeclareAs<TDynVarString>("B").SetValue("b");

    // Clears the mark left by the calls above, so that the check below shows the effect of the
    // repeated Declare alone.
    field.SetModified(false);
    // The addresses are compared, since an equal value would not prove that the existing variable
    // was kept.
    EXPECT_EQ(&field.Declare("A", TDynDataType::Integer), &a) << "same type: the same variable";
    EXPECT_EQ(a.Value(), 5);
    EXPECT_TRUE(field.Modified()) << "Declare marks the table even when nothing changes";

    // Another type replaces the variable, so the value 5 is gone and the reference a must not be
    // used from here on. A leaves position 0 and is added at the end, which moves B from index 1
    // to 0.
    auto &replaced = field.DeclareAs<TDynVarReal>("A");
    EXPECT_EQ(replaced.Value(), 0.0);
    EXPECT_EQ(field.IndexOf("A"), 1) << "the replacement is appended";
    EXPECT_EQ(field.IndexOf("B"), 0);
    EXPECT_EQ(field.IndexOf("a"), -1);

    field.SetModified(false);
    // The type has to be checked before the existing A is touched; otherwise a refused call would
    // already have removed the variable or marked the table.
    for (TDynDataType notScalar : {TDynDataType::Expression, TDynDataType::Parameter, static_cast<TDynDataType>(9)}) {
        EXPECT_THROW(field.Declare("A", notScalar), EDynVariableException);
        EXPECT_FALSE(field.Modified()) << "a refused declaration changes nothing";
        EXPECT_EQ(field.Find("A"), &replaced);
    }

    // The table is not called here: the variable reports the change to its owner.
    replaced.SetValue(1.5);
    EXPECT_TRUE(field.Modified()) << "a value change marks its table";

    field.SetModified(false);
    // Removing a name that is not there throws nothing but still marks the table, just as a
    // Declare that changes nothing does.
    field.Remove("missing");
    EXPECT_TRUE(field.Modified());
    // This ends the life of the variable behind replaced, so only the table is checked afterwards;
    // B is the one variable left.
    field.Remove("A");
    EXPECT_EQ(field.Find("A"), nullptr);
    EXPECT_EQ(field.Count(), 1);
}

} // namespace
} // namespace mirume
