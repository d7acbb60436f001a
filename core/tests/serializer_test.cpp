// own
#include "core/classregistry.h"
#include "core/exceptions.h"
#include "core/extended.h"
#include "core/propertyserializer.h"
#include "core/serializer.h"
#include "core/stream.h"

// std
#include <bit>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <random>

#include <gtest/gtest.h>

using namespace mirume;

namespace {

// Takes ints so that byte values such as 0xFF can be written plainly; the cast keeps the low 8
// bits. Zero bytes are kept too, because the string grows by push_back and not from a C string:
// Bytes({0, 0xFF}) has size 2.
std::string Bytes(std::initializer_list<int> values)
{
    std::string out;
    for (int v : values) out.push_back(static_cast<char>(v));
    return out;
}

// Turns each byte into two lowercase digits and a space, so 0x0A 0xFF becomes "0a ff ". The byte
// tests pass both sides through it, which makes a mismatch readable in the failure message.
std::string Hex(std::string_view bytes)
{
    static constexpr char digits[] = "0123456789abcdef";
    std::string out;
    for (char c : bytes) {
        // Where char is signed, the byte 0xFF is -1, and shifting it would index before the digit
        // table. The cast gives 255, so the two indices stay within 0 to 15.
        out += digits[static_cast<unsigned char>(c) >> 4];
        out += digits[static_cast<unsigned char>(c) & 15];
        out += ' ';
    }
    return out;
}

// Gives the address in decimal, the form in which the expected LogToString texts below identify an
// object.
std::string Identity(const void *object)
{
    return std::to_string(reinterpret_cast<std::uintptr_t>(object));
}

// Saves into a fresh writer, so the result holds one object stream that begins at offset 0. The
// callers set the root first.
std::string Save(TSerializer &serializer)
{
    TStreamWriter out;
    serializer.SaveToStream(out);
    return out.Take();
}

// Waits, ReadFrom after ReadFrom, until the object it names has been loaded: it shows that
// the reader repeats its passes and hands each pass the payload from its start.
class TWaitingNode : public TSerializable
{
public:
    explicit TWaitingNode(TSerializer *serializer) : TSerializable(serializer) {}
    std::string ClassName() const override { return "TTestWaitingNode"; }
    void WriteTo(TSerializer &serializer, TStreamWriter &stream) const override
    {
        // The whole payload is the four-byte id that Register returns; ReadFrom turns it back into
        // an object with Lookup.
        stream.WriteUInt32(serializer.Register(FAwaited));
    }
    // Returning false means "not yet" and makes the reader offer the record again in a later pass.
    // An id that Lookup cannot resolve also gives false, as the null check comes before the call
    // to Loaded.
    bool ReadFrom(TSerializer &serializer, TStreamReader &stream) override
    {
        // Refused calls count as well, so an object that waits for one pass ends with 2.
        ++FReadCalls;
        // The id is read again on each call. If a repeated call went on where the last one
        // stopped, the four bytes would already be used up and this read would fail.
        FAwaited = serializer.Lookup(stream.ReadUInt32());
        return FAwaited && FAwaited->Loaded();
    }
    // A plain reference: the node does not delete the object it waits for.
    TSerializable *FAwaited = nullptr;
    int FReadCalls = 0;
};

// Counts destructions, to see which owner destroyed an object.
class TCountedNode : public TSerializable
{
public:
    // The counter is optional, so a node can also be made from a serializer alone, as the
    // RemoveFrom test does.
    explicit TCountedNode(TSerializer *serializer, int *destroyed = nullptr)
        : TSerializable(serializer), FDestroyed(destroyed)
    {
    }
    ~TCountedNode() override
    {
        if (FDestroyed) ++*FDestroyed;
    }
    std::string ClassName() const override { return "TTestCountedNode"; }
    // With no payload, the record of such a node carries only its id.
    void WriteTo(TSerializer &, TStreamWriter &) const override {}
    // Borrowed from the test; the counter must outlive the node, because the destructor writes
    // through it.
    int *FDestroyed;
};

// Throws a plain std::runtime_error and not one of the serializer's own exceptions. The case "a
// class whose creation fails" uses it to check that loading reports this as its usual data error.
std::unique_ptr<TSerializable> FailingFactory()
{
    throw std::runtime_error("resource missing");
}

class SerializerTest : public testing::Test
{
protected:
    // Runs once, before the first test of this suite. The registry is one shared instance, and the
    // names must equal what ClassName returns, since the class table of a stream is resolved by
    // name on loading. Tests declared with plain TEST do not go through this set-up.
    static void SetUpTestSuite()
    {
        TClassRegistry::Instance().Register<TWaitingNode>("TTestWaitingNode");
        TClassRegistry::Instance().Register<TCountedNode>("TTestCountedNode");
        TClassRegistry::Instance().Register("TTestFailingCreate", &FailingFactory);
    }
};

} // namespace

// ---------------------------------------------------------------------------------------
// stream primitives

TEST(StreamPrimitives, NumbersAndStringsAreLittleEndianWithCp932Bytes)
{
    TStreamWriter w;
    w.WriteInt32(-2);
    w.WriteInt64(0x0102030405060708LL);
    w.WriteBool(true);
    w.WriteBool(false);
    // The text is four bytes in UTF-8 but three in CP932 (61 82 A0). The stored length is
    // therefore 3: it counts encoded bytes, not characters or source bytes.
    w.WriteString("aあ");
    // A block has the same four-byte length in front as a string, but its bytes are stored without
    // conversion, so 0 and 0xFF come back unchanged.
    w.WriteBlock(Bytes({0, 0xFF}));
    const std::string expected = Bytes({0xFE, 0xFF, 0xFF, 0xFF, 8, 7, 6, 5, 4, 3, 2, 1, 1, 0,
                                        3, 0, 0, 0, 'a', 0x82, 0xA0, 2, 0, 0, 0, 0, 0xFF});
    EXPECT_EQ(Hex(w.Bytes()), Hex(expected));

    TStreamReader r(w.Bytes());
    EXPECT_EQ(r.ReadInt32(), -2);
    EXPECT_EQ(r.ReadInt64(), 0x0102030405060708LL);
    EXPECT_TRUE(r.ReadBool());
    EXPECT_FALSE(r.ReadBool());
    EXPECT_EQ(r.ReadString(), "aあ");
    EXPECT_EQ(r.ReadBlock(), Bytes({0, 0xFF}));
    EXPECT_TRUE(r.AtEnd());
}

// Besides the error itself, this pins down where the reader stands afterwards. A failed read
// leaves the position at the start of the item, even when its length field was readable, and the
// reported offset is that same place.
TEST(StreamPrimitives, ReadsCheckTheBytesLeft)
{
    struct Case {
        const char *why;
        std::string bytes;
        std::function<void(TStreamReader &)> read;
        const char *message;   // nullptr: the read succeeds
        // Offset that the exception must report; not looked at in cases that succeed.
        std::uint64_t offset;
        std::size_t positionAfter;
    };
    // In the CP932 case, 'z' is consumed first, so the string begins at offset 1. Its length 2
    // fits the data, but 0x82 opens a two-byte character and 0x20 cannot complete it, so the read
    // fails and the position returns to 1, before the length. A length of -1 is no error: four
    // bytes are consumed and the 'x' stays unread.
    const Case cases[] = {
        {"any nonzero byte is true", Bytes({7}), [](TStreamReader &r) { EXPECT_TRUE(r.ReadBool()); }, nullptr, 0, 1},
        {"a zero length is the empty string", Bytes({0, 0, 0, 0, 'x'}),
         [](TStreamReader &r) { EXPECT_EQ(r.ReadString(), ""); }, nullptr, 0, 4},
        {"a negative length is the empty string, nothing more is read", Bytes({0xFF, 0xFF, 0xFF, 0xFF, 'x'}),
         [](TStreamReader &r) { EXPECT_EQ(r.ReadString(), ""); }, nullptr, 0, 4},
        {"a string length one beyond the data", Bytes({3, 0, 0, 0, 'a', 'b'}),
         [](TStreamReader &r) { r.ReadString(); }, "文字列を正常に読み取れません", 0, 0},
        {"a huge string length allocates nothing", Bytes({0xFF, 0xFF, 0xFF, 0x7F}),
         [](TStreamReader &r) { r.ReadString(); }, "文字列を正常に読み取れません", 0, 0},
        {"string bytes that are not CP932", Bytes({'z', 2, 0, 0, 0, 0x82, 0x20}),
         [](TStreamReader &r) { r.ReadByte(); r.ReadString(); }, "文字列を正常に読み取れません", 1, 1},
        {"an int32 with three bytes left", Bytes({1, 2, 3}),
         [](TStreamReader &r) { r.ReadInt32(); }, "直列化復元不能なデータです", 0, 0},
        {"an int64 after a byte, seven left", Bytes({9, 1, 2, 3, 4, 5, 6, 7}),
         [](TStreamReader &r) { r.ReadByte(); r.ReadInt64(); }, "直列化復元不能なデータです", 1, 1},
        {"a bool at the end", std::string(), [](TStreamReader &r) { r.ReadBool(); }, "直列化復元不能なデータです", 0, 0},
        {"a block length beyond the data", Bytes({2, 0, 0, 0, 'a'}),
         [](TStreamReader &r) { r.ReadBlock(); }, "直列化復元不能なデータです", 0, 0},
        {"raw bytes beyond the data", Bytes({1, 2}), [](TStreamReader &r) { r.ReadBytes(3); },
         "直列化復元不能なデータです", 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        TStreamReader r(c.bytes);
        if (!c.message) {
            c.read(r);
        } else {
            try {
                c.read(r);
                // ADD_FAILURE records the failure and carries on, so the position is still checked
                // and the remaining cases still run.
                ADD_FAILURE() << "no error";
            } catch (const EDeserializeException &e) {
                EXPECT_EQ(e.Message(), c.message);
                EXPECT_EQ(e.offset(), c.offset);
            }
        }
        EXPECT_EQ(r.Position(), c.positionAfter);
    }
}

TEST(StreamPrimitives, SubStreamReportsOffsetsOfTheOuterStream)
{
    // Five filler bytes, then a string that claims 5 bytes but has only 'a'. The inner reader
    // covers bytes 5 to 9 and fails at its own position 0, which must be reported as 5.
    const std::string bytes = Bytes({0, 0, 0, 0, 0, 5, 0, 0, 0, 'a'});
    TStreamReader outer(bytes);
    outer.Skip(5);
    TStreamReader inner = outer.ReadSubStream(5);
    // Taking the sub-stream moves the outer reader past all of it at once, before the inner one
    // has read anything: 5 + 5 is the full size of 10.
    EXPECT_TRUE(outer.AtEnd());
    try {
        inner.ReadString();
        FAIL();
    } catch (const EDeserializeException &e) {
        EXPECT_EQ(e.offset(), 5u);
    }
}

TEST(StreamPrimitives, UnstorableCharacterLeavesTheWriterAsItWas)
{
    TStreamWriter w;
    w.WriteInt32(1);
    EXPECT_THROW(w.WriteString("\xF0\x9F\x98\x80"), EEncodingError);   // an emoji
    // Only the int32 is there. The failed string has not left so much as its length field behind,
    // so a caller can go on using the writer.
    EXPECT_EQ(w.Size(), 4u);
}

// ---------------------------------------------------------------------------------------
// 80-bit extended form

TEST(Extended, KnownValuesHaveTheirTenBytes)
{
    struct Case { const char *why; double value; std::string bytes; };
    const double smallestSubnormal = std::numeric_limits<double>::denorm_min();
    // The first eight bytes are the significand, lowest byte first, with its leading 1 stored; the
    // last two hold the sign bit and an exponent biased by 0x3FFF. Ten is 1.25 * 2^3, giving 0xA0
    // as top significand byte and 0x3FFF + 3 = 0x4002. The smallest subnormal has 0x3FFF - 1074 =
    // 0x3BCD.
    const Case cases[] = {
        {"one", 1.0, Bytes({0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x3F})},
        {"minus two", -2.0, Bytes({0, 0, 0, 0, 0, 0, 0, 0x80, 0x00, 0xC0})},
        {"one half", 0.5, Bytes({0, 0, 0, 0, 0, 0, 0, 0x80, 0xFE, 0x3F})},
        {"ten", 10.0, Bytes({0, 0, 0, 0, 0, 0, 0, 0xA0, 0x02, 0x40})},
        {"0.1 keeps the double's 53 bits", 0.1, Bytes({0x00, 0xD0, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xFB, 0x3F})},
        {"zero", 0.0, Bytes({0, 0, 0, 0, 0, 0, 0, 0, 0, 0})},
        {"negative zero", -0.0, Bytes({0, 0, 0, 0, 0, 0, 0, 0, 0, 0x80})},
        {"infinity", HUGE_VAL, Bytes({0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x7F})},
        {"minus infinity", -HUGE_VAL, Bytes({0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0xFF})},
        {"the smallest subnormal is normal here: 2^-1074", smallestSubnormal,
         Bytes({0, 0, 0, 0, 0, 0, 0, 0x80, 0xCD, 0x3B})},
        {"the largest double", std::numeric_limits<double>::max(),
         Bytes({0x00, 0xF8, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE, 0x43})},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        const TExtendedBytes bytes = DoubleToExtended(c.value);
        EXPECT_EQ(Hex(std::string(bytes.begin(), bytes.end())), Hex(c.bytes));
        TExtendedBytes back{};
        // Starts from the expected bytes and not from the result above, so the two directions are
        // checked independently. Each entry of the table must have ten bytes, or this copy would
        // take in bytes that are not part of the value.
        std::memcpy(back.data(), c.bytes.data(), back.size());
        // Compares bit patterns, because 0.0 == -0.0 would hide a lost sign.
        EXPECT_EQ(std::bit_cast<std::uint64_t>(ExtendedToDouble(back)), std::bit_cast<std::uint64_t>(c.value));
    }
}

TEST(Extended, EveryDoubleRoundTripsExactly)
{
    // The fixed seed gives the same patterns on each run, so a failure can be repeated.
    std::mt19937_64 random(20240611);
    // Edges that random patterns would hardly hit: the smallest and largest subnormal, the
    // smallest normal, the largest finite value, a quiet NaN, two signalling NaNs with payloads,
    // and the negative smallest subnormal.
    std::vector<std::uint64_t> patterns = {
        0x0000000000000001ULL, 0x000FFFFFFFFFFFFFULL, 0x0010000000000000ULL, 0x7FEFFFFFFFFFFFFFULL,
        0x7FF8000000000000ULL, 0xFFF0000000000001ULL, 0x7FF4000000000123ULL, 0x8000000000000001ULL,
    };
    for (int i = 0; i < 200000; ++i) patterns.push_back(random());
    for (std::uint64_t bits : patterns) {
        const double value = std::bit_cast<double>(bits);
        // The result is compared as an integer since a NaN is unequal even to itself. This also
        // demands that NaN payloads and the signalling state survive both conversions.
        const std::uint64_t back = std::bit_cast<std::uint64_t>(ExtendedToDouble(DoubleToExtended(value)));
        // ASSERT ends the test at the first mismatch, where EXPECT could report thousands; the
        // pattern is printed in hex.
        ASSERT_EQ(back, bits) << std::hex << bits;
    }
}

TEST(Extended, WiderValuesRoundToNearestEven)
{
    // significand, exponent and sign field as stored; expected double
    struct Case { const char *why; std::uint64_t significand; unsigned top; double expected; };
    // The distance from 1.0 to the next larger double.
    const double ulp = std::ldexp(1.0, -52);
    const double tiny = std::numeric_limits<double>::denorm_min();
    // A double keeps 53 of the 64 significand bits, so the low 11 are rounded away and 0x400 is
    // exactly half a unit. 0x...0400 lies between 0 and 0x800 and goes to the even 0; 0x...0C00
    // lies between 0x800 and 0x1000 and goes up, two units above one. At the lower end, exponent
    // 0x3BCC stands for 2^-1075, half the smallest subnormal: that tie goes to zero, while 1.5
    // times it rounds up.
    const Case cases[] = {
        {"exactly half an ulp above one goes to even (one)", 0x8000000000000400ULL, 0x3FFF, 1.0},
        {"just above half an ulp rounds up", 0x8000000000000401ULL, 0x3FFF, 1.0 + ulp},
        {"half an ulp above an odd last bit rounds up", 0x8000000000000C00ULL, 0x3FFF, 1.0 + 2 * ulp},
        {"all ones carries into the exponent", 0xFFFFFFFFFFFFFFFFULL, 0x3FFF, 2.0},
        {"rounding the largest double up overflows", 0xFFFFFFFFFFFFFC00ULL, 0x43FE, HUGE_VAL},
        {"beyond the double range is infinity", 0x8000000000000000ULL, 0x43FF, HUGE_VAL},
        {"negative beyond the range is minus infinity", 0x8000000000000000ULL, 0xC3FF, -HUGE_VAL},
        {"half the smallest subnormal goes to even (zero)", 0x8000000000000000ULL, 0x3BCC, 0.0},
        {"three quarters of the smallest subnormal rounds up", 0xC000000000000000ULL, 0x3BCC, tiny},
        {"far below the range is zero of the same sign", 0x8000000000000000ULL, 0x8001, -0.0},
        {"an extended denormal is zero here", 0x0000000000000001ULL, 0x0000, 0.0},
        {"a subnormal rounding up becomes the smallest normal", 0xFFFFFFFFFFFFFFFFULL, 0x3C00,
         std::numeric_limits<double>::min()},
        {"without the integer bit the value still counts", 0x4000000000000000ULL, 0x3FFF, 0.5},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        TExtendedBytes bytes{};
        // Lowest byte first: i = 0 stores bits 0 to 7, and i = 7 the byte with the integer bit.
        for (int i = 0; i < 8; ++i) bytes[i] = static_cast<std::uint8_t>(c.significand >> (8 * i));
        bytes[8] = static_cast<std::uint8_t>(c.top);
        bytes[9] = static_cast<std::uint8_t>(c.top >> 8);
        const double value = ExtendedToDouble(bytes);
        EXPECT_EQ(std::bit_cast<std::uint64_t>(value), std::bit_cast<std::uint64_t>(c.expected)) << value;
    }
}

TEST(Extended, NanPayloadInTheLowBitsStaysNan)
{
    // Builds a negative value with all exponent bits set and a payload only in bit 0. Narrowing
    // drops the low 11 bits, and an empty fraction would mean infinity, so the conversion has to
    // keep some fraction bit set.
    TExtendedBytes bytes{};
    bytes[0] = 1;
    bytes[7] = 0x80;
    bytes[8] = 0xFF;
    bytes[9] = 0xFF;
    const double value = ExtendedToDouble(bytes);
    EXPECT_TRUE(std::isnan(value));
    EXPECT_TRUE(std::signbit(value));
}

// ---------------------------------------------------------------------------------------
// the property bag

TEST(PropertyBag, GettersGiveDefaultsForMissingNamesAndOtherTypes)
{
    // Made without a serializer because it lives on the stack; a serializer deletes the objects it
    // tracks.
    TPropertySerializer bag(nullptr);
    bag.SetString("Text", "x");
    bag.SetInt64("Big", 0x100000002LL);
    // Integers default to -1, not 0, so a stored -1 looks the same as a missing name. Has tells
    // the two apart.
    EXPECT_EQ(bag.GetInt("Missing"), -1);
    EXPECT_EQ(bag.GetInt64("Missing"), -1);
    EXPECT_EQ(bag.GetString("Missing"), "");
    EXPECT_FALSE(bag.GetBool("Missing"));
    EXPECT_EQ(bag.GetObject("Missing"), nullptr);
    EXPECT_EQ(bag.GetBinary("Missing"), "");
    EXPECT_EQ(bag.GetFloat("Missing"), 0.0);
    EXPECT_FALSE(bag.Has("Missing"));
    EXPECT_EQ(bag.GetInt("Text"), -1) << "a string is not an integer";
    EXPECT_EQ(bag.GetFloat("Text"), 0.0);
    // 0x100000002 is 2^32 + 2, of which the low half is 2.
    EXPECT_EQ(bag.GetInt("Big"), 2) << "an Int64 read as Int keeps its low 32 bits";
    bag.SetBinary("Eight", std::string(8, '\0'));
    EXPECT_EQ(bag.GetFloat("Eight"), 0.0) << "only a 10-byte block is a float";
}

TEST(PropertyBag, NamesIgnoreCaseAndKeepTheirFirstSpellingAndPlace)
{
    TPropertySerializer bag(nullptr);
    bag.SetInt("width", 1);
    bag.SetString("Title", "a");
    // Finds the entry made as "width" and overwrites its value, so the list of names below neither
    // grows nor changes order.
    bag.SetInt("WIDTH", 2);
    EXPECT_EQ(bag.Names(), (std::vector<std::string>{"width", "Title"}));
    EXPECT_EQ(bag.GetInt("Width"), 2);
    bag.SetBool("wIdTh", true);   // a new type replaces the value as well
    EXPECT_EQ(bag.TypeOf("width"), TPropertyType::Bool);
    EXPECT_EQ(bag.Names(), (std::vector<std::string>{"width", "Title"}));
    bag.Clear();
    EXPECT_EQ(bag.Count(), 0u);
    EXPECT_FALSE(bag.Has("width"));
}

TEST(PropertyBag, PayloadHasTheDocumentedBytes)
{
    TSerializer serializer;
    // The bag is not tracked by the serializer, which is only passed to WriteTo, where object
    // references need it for their ids.
    TPropertySerializer bag(nullptr);
    bag.SetInt64("i64", -2);
    bag.SetInt("Int", 7);
    bag.SetString("S", "あ\"");
    bag.SetBool("B", true);
    bag.SetObject("O", nullptr);
    bag.SetBinary("Bin", Bytes({1, 2}));
    TStreamWriter w;
    bag.WriteTo(serializer, w);
    // After the property count, each property is its name, a four-byte type code and the value.
    // The codes run from 0 to 5 here: Int64, Int, string, bool, object, binary. The string has
    // length 3, two CP932 bytes and the quote, and the null object is written as id 0.
    const std::string expected = Bytes({
        6, 0, 0, 0,
        3, 0, 0, 0, 'i', '6', '4', 0, 0, 0, 0, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
        3, 0, 0, 0, 'I', 'n', 't', 1, 0, 0, 0, 7, 0, 0, 0,
        1, 0, 0, 0, 'S', 2, 0, 0, 0, 3, 0, 0, 0, 0x82, 0xA0, '"',
        1, 0, 0, 0, 'B', 3, 0, 0, 0, 1,
        1, 0, 0, 0, 'O', 4, 0, 0, 0, 0, 0, 0, 0,
        3, 0, 0, 0, 'B', 'i', 'n', 5, 0, 0, 0, 2, 0, 0, 0, 1, 2,
    });
    EXPECT_EQ(Hex(w.Bytes()), Hex(expected));
}

TEST(PropertyBag, EmptyNameFailsOnWritingAndTheStreamStaysEmpty)
{
    TSerializer serializer;
    auto *bag = new TPropertySerializer(&serializer);
    // Setting the empty name is accepted; the error comes only when the bag is written.
    bag->SetInt("", 1);
    serializer.SetRoot(bag);
    TStreamWriter out;
    try {
        serializer.SaveToStream(out);
        FAIL();
    } catch (const ESerializerException &e) {
        EXPECT_EQ(e.Message(), "名称なしプロパティは許可されていません。");
    }
    // In the format, the length, root id and class table come before any property, so a size of 0
    // shows that a failed save hands over nothing, not even a header.
    EXPECT_EQ(out.Size(), 0u);
}

TEST(PropertyBag, LogToStringDescribesEveryType)
{
    TPropertySerializer child(nullptr);
    TPropertySerializer bag(nullptr);
    bag.SetInt64("a", -5);
    bag.SetInt("b", 3);
    bag.SetString("c", "say \"hi\"");
    bag.SetBool("d", false);
    bag.SetObject("e", &child);
    bag.SetObject("f", nullptr);
    bag.SetBinary("g", Bytes({0x0A, 0xFF}));
    const std::string id = Identity(&bag);
    const std::string childId = Identity(&child);
    // Quotes inside a string are doubled, and binary data is shown as its size and uppercase hex.
    // The child is described in full, with empty parentheses because it has no properties, ahead
    // of its class name and address.
    EXPECT_EQ(bag.LogToString(),
              "(a=[INT64:-5], b=[INT:3], c=[STR:\"say \"\"hi\"\"\"], d=[BOOL:False], e=[OBJ:()TPropertySerializer:"
                  + childId + "], f=[OBJ:<null>], g=[BIN(2):0AFF])TPropertySerializer:" + id);

    TPropertySerializer big(nullptr);
    // One byte more than the 256 that are printed: the text ends in "..." while the size in
    // parentheses remains 257.
    big.SetBinary("x", std::string(257, '\x01'));
    big.SetBool("y", true);
    std::string hex;
    for (int i = 0; i < 256; ++i) hex += "01";
    EXPECT_EQ(big.LogToString(), "(x=[BIN(257):" + hex + "...], y=[BOOL:True])TPropertySerializer:" + Identity(&big));
}

TEST(PropertyBag, LogToStringOfACycleEnds)
{
    TPropertySerializer a(nullptr);
    TPropertySerializer b(nullptr);
    a.SetObject("next", &b);
    b.SetObject("back", &a);
    const std::string aId = Identity(&a);
    const std::string bId = Identity(&b);
    // The description goes down into b, but the way back to a, which is already being described,
    // is cut to class name and address. Without that cut the text would never end.
    EXPECT_EQ(a.LogToString(), "(next=[OBJ:(back=[OBJ:TPropertySerializer:" + aId + "])TPropertySerializer:" + bId
                                   + "])TPropertySerializer:" + aId);
}

TEST(PropertyBag, FloatsAndDoublesInBlocksRoundTrip)
{
    TSerializer writer;
    auto *bag = new TPropertySerializer(&writer);
    bag->SetFloat("pi", 3.141592653589793);
    // The smallest positive double. The wider exponent range of the ten-byte form holds it without
    // loss.
    bag->SetFloat("tiny", 5e-324);
    const double raw = -1234.5;
    // Stores the eight bytes of the double as they lie in memory, unlike SetFloat, which makes a
    // ten-byte block. They have to be read with GetBinary and copied back.
    bag->SetBinary("raw", std::string(reinterpret_cast<const char *>(&raw), sizeof raw));
    writer.SetRoot(bag);
    EXPECT_EQ(bag->GetBinary("pi").size(), 10u);

    const std::string bytes = Save(writer);
    TStreamReader in(bytes);
    TSerializer reader;
    // Owns the loaded objects, so the root fetched from the reader below is valid only while this
    // list lives.
    TSerializableList list;
    reader.LoadFromStream(in, &list);
    auto *loaded = dynamic_cast<TPropertySerializer *>(reader.GetRoot());
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetFloat("pi"), 3.141592653589793);
    EXPECT_EQ(loaded->GetFloat("tiny"), 5e-324);
    double back = 0;
    const std::string block = loaded->GetBinary("raw");
    // Must hold before the copy, which would otherwise read beyond a shorter block.
    ASSERT_EQ(block.size(), sizeof back);
    std::memcpy(&back, block.data(), sizeof back);
    EXPECT_EQ(back, raw);
}

// ---------------------------------------------------------------------------------------
// the object stream

TEST_F(SerializerTest, RootBagWithoutPropertiesHasTheDocumentedBytes)
{
    TSerializer serializer;
    serializer.SetRoot(new TPropertySerializer(&serializer));
    const std::string bytes = Save(serializer);
    // L = 4 + 4 + (4 + 4 + 19) + (8 + 4 + 4) = 51
    const std::string expected = Bytes({51, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 19, 0, 0, 0})
        + "TPropertySerializer" + Bytes({8, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0});
    EXPECT_EQ(Hex(bytes), Hex(expected));
}

TEST_F(SerializerTest, ReferencesBetweenBagsRoundTrip)
{
    struct Case { const char *why; bool second, cycle; std::int32_t objects; };
    const Case cases[] = {
        {"a reference to none is id 0 and adds no object", false, false, 1},
        {"a reference to a second bag writes both", true, false, 2},
        {"bags that refer to each other", true, true, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        TSerializer writer;
        auto *root = new TPropertySerializer(&writer);
        root->SetString("name", "主食");
        TPropertySerializer *second = nullptr;
        if (c.second) {
            second = new TPropertySerializer(&writer);
            second->SetInt("servings", 5);
            if (c.cycle) second->SetObject("owner", root);
        }
        // In the first case this stores a null reference: the name is still present after loading,
        // but the object count stays 1.
        root->SetObject("child", second);
        writer.SetRoot(root);
        const std::string bytes = Save(writer);
        TStreamReader header(bytes);
        // Skips the eight-byte length and the four-byte root id to reach the object count.
        header.Skip(12);
        EXPECT_EQ(header.ReadInt32(), c.objects);

        TStreamReader in(bytes);
        TSerializer reader;
        TSerializableList list;
        reader.LoadFromStream(in, &list);
        EXPECT_TRUE(in.AtEnd());
        ASSERT_EQ(list.size(), static_cast<std::size_t>(c.objects));
        auto *loaded = dynamic_cast<TPropertySerializer *>(reader.GetRoot());
        ASSERT_NE(loaded, nullptr);
        // The writer's root is still alive here, so a different address proves that loading made a
        // new object.
        EXPECT_NE(loaded, root);
        EXPECT_EQ(loaded->GetString("name"), "主食");
        EXPECT_TRUE(loaded->Has("child"));
        EXPECT_EQ(loaded->Serializer(), nullptr) << "loaded objects are not tracked";
        auto *child = dynamic_cast<TPropertySerializer *>(loaded->GetObject("child"));
        if (!c.second) {
            EXPECT_EQ(child, nullptr);
            continue;
        }
        ASSERT_NE(child, nullptr);
        // The reference must lead to one of the objects in the list itself and not to a further
        // copy.
        EXPECT_TRUE(child == list[0].get() || child == list[1].get());
        EXPECT_EQ(child->GetInt("servings"), 5);
        // With a cycle, the owner is the very root that was loaded; without one, the property is
        // missing and reads as null.
        EXPECT_EQ(child->GetObject("owner"), c.cycle ? loaded : nullptr);
        EXPECT_TRUE(loaded->Loaded() && child->Loaded());
    }
}

TEST_F(SerializerTest, LoadStartsAtTheReadersPositionAndStopsAfterItsStream)
{
    TSerializer writer;
    auto *bag = new TPropertySerializer(&writer);
    bag->SetInt("x", 42);
    writer.SetRoot(bag);
    // Puts bytes on both sides of the object stream. Loading has to treat the lengths as relative
    // to position 3 and must leave the four bytes of "tail" unread.
    const std::string file = Bytes({0xAA, 0xBB, 0xCC}) + Save(writer) + "tail";
    TStreamReader in(file);
    in.Skip(3);
    TSerializer reader;
    TSerializableList list;
    reader.LoadFromStream(in, &list);
    EXPECT_EQ(in.ReadBytes(4), "tail");
    // The cast to a reference throws std::bad_cast if the root has another class, so no null check
    // is needed.
    EXPECT_EQ(dynamic_cast<TPropertySerializer &>(*reader.GetRoot()).GetInt("x"), 42);
}

TEST_F(SerializerTest, TypeCodeCountsOnlyItsLowSevenBits)
{
    TStreamWriter payload;
    payload.WriteInt32(1);
    payload.WriteString("n");
    // 0x81 has the high bit set; its low seven bits are 1, the code for Int.
    payload.WriteInt32(0x81);
    payload.WriteInt32(9);
    TStreamWriter record;
    record.WriteUInt32(1);
    record.WriteBytes(payload.Bytes());
    TStreamWriter header;
    header.WriteUInt32(1);
    header.WriteInt32(1);
    header.WriteUInt32(1);
    header.WriteString("TPropertySerializer");
    // The length counts the id and the payload but not itself; the outer length below follows the
    // same rule.
    header.WriteInt64(static_cast<std::int64_t>(record.Size()));
    header.WriteBytes(record.Bytes());
    TStreamWriter stream;
    stream.WriteInt64(static_cast<std::int64_t>(header.Size()));
    stream.WriteBytes(header.Bytes());

    TStreamReader in(stream.Bytes());
    TSerializer reader;
    TSerializableList list;
    reader.LoadFromStream(in, &list);
    auto &bag = dynamic_cast<TPropertySerializer &>(*reader.GetRoot());
    EXPECT_EQ(bag.TypeOf("n"), TPropertyType::Int);
    EXPECT_EQ(bag.GetInt("n"), 9);
}

namespace {

// Builds an object stream field by field, so each bad case changes one field only.
struct TStreamParts
{
    // The defaults describe a loadable stream: one property bag with id 1 as root, and no
    // properties.
    std::uint32_t Root = 1;
    // Kept apart from the size of Classes so that a case can make the two disagree.
    std::int32_t Count = 1;
    std::vector<std::pair<std::uint32_t, std::string>> Classes{{1, "TPropertySerializer"}};
    std::vector<std::string> Records{Bytes({1, 0, 0, 0, 0, 0, 0, 0})};   // id 1, no properties
    std::string Tail;   // raw bytes at the end, inside the length
    // Added to the true body length: 1 claims a byte more than there is, and -1000 makes the
    // length negative.
    std::int64_t LengthDelta = 0;
    // Writes the body first, since its size has to be known before the outer length can go in
    // front of it.
    std::string Build() const
    {
        TStreamWriter body;
        body.WriteUInt32(Root);
        body.WriteInt32(Count);
        for (const auto &[id, name] : Classes) {
            body.WriteUInt32(id);
            body.WriteString(name);
        }
        for (const std::string &r : Records) {
            body.WriteInt64(static_cast<std::int64_t>(r.size()));
            body.WriteBytes(r);
        }
        body.WriteBytes(Tail);
        TStreamWriter out;
        out.WriteInt64(static_cast<std::int64_t>(body.Size()) + LengthDelta);
        out.WriteBytes(body.Bytes());
        return out.Take();
    }
};

// Puts the id in front of the payload; Build adds the length. Record(1, Bytes({0, 0, 0, 0}))
// equals the default record above.
std::string Record(std::uint32_t id, const std::string &payload)
{
    TStreamWriter w;
    w.WriteUInt32(id);
    w.WriteBytes(payload);
    return w.Take();
}

} // namespace

TEST_F(SerializerTest, HostileStreamsFailCleanlyAndKeepWhatWasCreated)
{
    struct Case {
        const char *why;
        std::function<std::string()> bytes;
        std::string message;
        // What was created before the error stays with the caller, who owns it.
        std::size_t created;   // objects left in the caller's list
    };
    const std::string undeserializable = "直列化復元不能なデータです";
    // The expected count shows how far loading came: 0 when it fails in the header or at the first
    // class entry, 1 or 2 when objects already exist. A repeated id therefore leaves the first
    // object behind. In "a record length beyond the data", the stream ends in an eight-byte length
    // and an eight-byte record, so size - 16 is the low byte of that length, raised from 8 to 9.
    // For the objects that wait for each other, loading must give up instead of repeating its
    // passes forever.
    const Case cases[] = {
        {"the outer length exceeds the stream by one byte", [] { TStreamParts p; p.LengthDelta = 1; return p.Build(); },
         undeserializable, 0},
        {"a negative outer length", [] { TStreamParts p; p.LengthDelta = -1000; return p.Build(); }, undeserializable, 0},
        {"an empty stream", [] { return std::string(); }, undeserializable, 0},
        {"a huge object count with no entries", [] { TStreamParts p; p.Count = 0x7FFFFFFF; p.Classes.clear(); p.Records.clear(); return p.Build(); },
         undeserializable, 0},
        {"a negative object count", [] { TStreamParts p; p.Count = -1; return p.Build(); }, undeserializable, 0},
        {"a class name whose length runs past the end",
         [] { TStreamParts p; p.Classes.clear(); p.Records.clear(); p.Tail = Bytes({1, 0, 0, 0, 50, 0, 0, 0, 'T'});
              return p.Build(); },
         "文字列を正常に読み取れません", 0},
        {"an unknown class names the class", [] { TStreamParts p; p.Classes = {{1, "TNoSuchClass"}}; return p.Build(); },
         "クラス TNoSuchClass が見つかりません。", 0},
        {"a class whose creation fails", [] { TStreamParts p; p.Classes = {{1, "TTestFailingCreate"}}; return p.Build(); },
         undeserializable, 0},
        {"object id 0 in the class table", [] { TStreamParts p; p.Classes = {{0, "TPropertySerializer"}}; return p.Build(); },
         undeserializable, 0},
        {"the same id twice in the class table",
         [] { TStreamParts p; p.Count = 2; p.Classes.push_back({1, "TPropertySerializer"}); return p.Build(); },
         undeserializable, 1},
        {"a record length beyond the data", [] { std::string s = TStreamParts().Build(); s[s.size() - 16] = 9; return s; },
         undeserializable, 1},
        {"a record too short to hold its id", [] { TStreamParts p; p.Records = {Bytes({1, 0})}; return p.Build(); },
         undeserializable, 1},
        {"records missing", [] { TStreamParts p; p.Records.clear(); return p.Build(); }, undeserializable, 1},
        {"a record whose id names no object", [] { TStreamParts p; p.Records = {Record(7, Bytes({0, 0, 0, 0}))}; return p.Build(); },
         undeserializable, 1},
        {"a string property running past the end of its record",
         [] { TStreamParts p; TStreamWriter w; w.WriteInt32(1); w.WriteString("s"); w.WriteInt32(2); w.WriteInt32(10); w.WriteBytes("abc");
              p.Records = {Record(1, w.Bytes())}; return p.Build(); },
         "文字列を正常に読み取れません", 1},
        {"a property count larger than the record",
         [] { TStreamParts p; p.Records = {Record(1, Bytes({0xFF, 0xFF, 0xFF, 0x7F}))}; return p.Build(); },
         undeserializable, 1},
        {"a binary length larger than the record",
         [] { TStreamParts p; TStreamWriter w; w.WriteInt32(1); w.WriteString("b"); w.WriteInt32(5); w.WriteInt32(0x7FFFFFFF);
              p.Records = {Record(1, w.Bytes())}; return p.Build(); },
         undeserializable, 1},
        {"an unknown type code",
         [] { TStreamParts p; TStreamWriter w; w.WriteInt32(1); w.WriteString("t"); w.WriteInt32(6); w.WriteInt32(0);
              p.Records = {Record(1, w.Bytes())}; return p.Build(); },
         undeserializable, 1},
        {"two records for one object: no pass can accept the second",
         [] { TStreamParts p; p.Count = 2; p.Classes.push_back({2, "TPropertySerializer"});
              p.Records = {Record(1, Bytes({0, 0, 0, 0})), Record(1, Bytes({0, 0, 0, 0}))}; return p.Build(); },
         undeserializable, 2},
        {"objects that wait for each other",
         [] { TStreamParts p; p.Count = 2; p.Classes = {{1, "TTestWaitingNode"}, {2, "TTestWaitingNode"}};
              p.Records = {Record(1, Bytes({2, 0, 0, 0})), Record(2, Bytes({1, 0, 0, 0}))}; return p.Build(); },
         undeserializable, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        const std::string bytes = c.bytes();
        TStreamReader in(bytes);
        TSerializer reader;
        TSerializableList list;
        try {
            reader.LoadFromStream(in, &list);
            ADD_FAILURE() << "no error";
        } catch (const Exception &e) {
            EXPECT_EQ(e.Message(), c.message);
        }
        // Checked after the exception: the list must have been filled even though LoadFromStream
        // did not return normally.
        EXPECT_EQ(list.size(), c.created);
    }
}

TEST_F(SerializerTest, ResolveRepeatsPassesUntilEveryRecordIsAccepted)
{
    TSerializer writer;
    auto *waiting = new TWaitingNode(&writer);
    auto *bag = new TPropertySerializer(&writer);
    waiting->FAwaited = bag;
    writer.SetRoot(waiting);   // id 1: its record comes first and must wait for the bag's
    const std::string bytes = Save(writer);

    TStreamReader in(bytes);
    TSerializer reader;
    TSerializableList list;
    reader.LoadFromStream(in, &list);
    auto *loaded = dynamic_cast<TWaitingNode *>(reader.GetRoot());
    ASSERT_NE(loaded, nullptr);
    // In the first pass the node refuses because the bag's record comes later; the bag is then
    // accepted, and the second pass finds it loaded. A higher count would mean needless passes.
    EXPECT_EQ(loaded->FReadCalls, 2);
    EXPECT_TRUE(loaded->Loaded());
    EXPECT_EQ(loaded->FAwaited->ClassName(), "TPropertySerializer");
}

TEST_F(SerializerTest, SerializerOwnsWhatWasCreatedWithIt)
{
    // Declared outside the block, like kept, because nodes still write to it when the serializer
    // is destroyed.
    int destroyed = 0;
    TCountedNode *kept = nullptr;
    {
        TSerializer serializer;
        auto *early = new TCountedNode(&serializer, &destroyed);
        kept = new TCountedNode(&serializer, &destroyed);
        auto *last = new TCountedNode(&serializer, &destroyed);
        serializer.Track(last);   // already tracked: a second entry would destroy it twice
        auto *adopted = new TCountedNode(nullptr, &destroyed);
        serializer.Track(adopted);
        EXPECT_EQ(adopted->Serializer(), &serializer);
        delete early;             // untrack themselves
        delete adopted;
        EXPECT_EQ(destroyed, 2);
        // The remaining objects appear in the order in which they were created; the two deleted
        // ones have left no stale entries.
        EXPECT_EQ(serializer.LogToString(), "(list=[" + Identity(kept) + ", " + Identity(last)
                                                + "]):TSerializer:" + Identity(&serializer));
        serializer.Untrack(kept);
    }
    // Two deleted by hand, and last by the serializer at the end of the block.
    EXPECT_EQ(destroyed, 3) << "the untracked object survives its serialiser";
    EXPECT_EQ(kept->Serializer(), nullptr);
    // Untrack passed the ownership to the test, so the node has to be deleted here.
    delete kept;
    EXPECT_EQ(destroyed, 4);
}

TEST_F(SerializerTest, LoadWithoutAListKeepsTheObjectsInTheSerialiser)
{
    TSerializer writer;
    writer.SetRoot(new TPropertySerializer(&writer));
    const std::string bytes = Save(writer);
    TStreamReader in(bytes);
    TSerializer reader;
    // With no list to take the objects, the root must still be usable after the call, yet it does
    // not count as tracked.
    reader.LoadFromStream(in, nullptr);
    ASSERT_NE(reader.GetRoot(), nullptr);
    EXPECT_FALSE(reader.IsTracked(reader.GetRoot()));
}

TEST_F(SerializerTest, RemoveFromTakesOutReferencedObjectsButKeepsTheBag)
{
    TSerializer writer;
    auto *root = new TPropertySerializer(&writer);
    auto *unrelated = new TPropertySerializer(&writer);
    auto *child = new TPropertySerializer(&writer);
    auto *grandchild = new TPropertySerializer(&writer);
    auto *node = new TCountedNode(&writer);
    root->SetObject("child", child);
    root->SetObject("self", root);
    child->SetObject("grandchild", grandchild);
    child->SetObject("up", root);   // a cycle back to the bag itself
    grandchild->SetObject("node", node);
    writer.SetRoot(root);
    // Nothing reachable from the root refers to this bag, so it has to be registered by hand to
    // get into the stream.
    writer.Register(unrelated);
    const std::string bytes = Save(writer);
    // The node is reached last, through child and grandchild, and five objects are numbered from
    // 1.
    ASSERT_EQ(writer.IdOf(node), 5u);

    TStreamReader in(bytes);
    TSerializer reader;
    TSerializableList list;
    reader.LoadFromStream(in, &list);
    ASSERT_EQ(list.size(), 5u);
    TSerializable *loadedRoot = reader.GetRoot();
    // Follows references through several levels, so child, grandchild and node all leave the list.
    // The two references back to the root must neither loop forever nor remove the root itself.
    loadedRoot->RemoveFrom(list);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].get(), loadedRoot);
    // Loading keeps the ids of the stream, so an id from the writer finds the matching object in
    // the reader.
    EXPECT_EQ(list[1].get(), reader.Lookup(writer.IdOf(unrelated)));
    // Released, not destroyed: the new owner takes them.
    std::vector<std::unique_ptr<TSerializable>> takenOver;
    // The element type is spelled out because node has another pointer type than the other two,
    // and a bare braced list needs one common type.
    for (const TSerializable *object : std::initializer_list<const TSerializable *>{child, grandchild, node})
        takenOver.emplace_back(reader.Lookup(writer.IdOf(object)));
    // Index 2 is the node; calling it shows that removal from the list did not destroy it.
    EXPECT_EQ(takenOver[2]->ClassName(), "TTestCountedNode");
}

TEST(ClassRegistry, CoreClassesAreKnownAndNamesIgnoreCase)
{
    TClassRegistry &registry = TClassRegistry::Instance();
    EXPECT_TRUE(registry.IsRegistered("TPropertySerializer"));
    // A name in other letter case finds the class, but the object reports the registered spelling.
    const std::unique_ptr<TSerializable> bag = registry.Create("tpropertyserializer");
    EXPECT_EQ(bag->ClassName(), "TPropertySerializer");
    // Created without a serializer, so the unique_ptr is the only owner.
    EXPECT_EQ(bag->Serializer(), nullptr);
    try {
        registry.Create("TMissing");
        FAIL();
    } catch (const EClassNotFound &e) {
        EXPECT_EQ(e.Message(), "クラス TMissing が見つかりません。");
    }
}
