// The UTF-8 ↔ CP932 codec every file goes through.

// own
#include "core/cp932.h"
#include "core/exceptions.h"

// std
#include <string>

#include <gtest/gtest.h>

namespace mirume {
namespace {

// Runs the codec in both directions and holds its two companions to the same result: Cp932Length
// must agree with the size of the encoded bytes, and FirstNonCp932Offset with the offset at which
// decoding fails. Each test loops over a table of cases, with SCOPED_TRACE telling which one
// failed. Failures must arrive as EEncodingError, and the tests search its message for the
// character, code point or byte position.
TEST(Cp932, TextsRoundTripThroughTheirCp932Bytes)
{
    // The length counts CP932 bytes, not characters or UTF-8 bytes: "主食 1.5SV" is two kanji of 2
    // bytes plus 6 ASCII bytes, so 10.
    struct Case { const char *why; std::string utf8; std::size_t length; };
    const Case cases[] = {
        {"ASCII stays as it is", "Menu1.Count=2", 13},
        {"circled digit and the IBM/NEC extension kanji", "①髙﨑", 6},
        {"half-width katakana are one byte each", "ｱｲｳｶﾞ", 5},
        {"kanji mixed with ASCII", "主食 1.5SV", 10},
        {"empty", "", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        const std::string bytes = ToCp932(c.utf8);
        EXPECT_EQ(bytes.size(), c.length);
        EXPECT_EQ(Cp932Length(c.utf8), c.length);
        EXPECT_EQ(FromCp932(bytes), c.utf8);
    }
    // Fixed bytes are needed as well, because a round trip alone would also pass with a codec that
    // is wrong the same way in both directions.
    EXPECT_EQ(ToCp932("①"), "\x87\x40");
    EXPECT_EQ(ToCp932("ｱ"), "\xB1");
}

TEST(Cp932, LinuxLookAlikesAreStoredAsTheirCp932Characters)
{
    // Two Unicode characters share one CP932 code here, so reading gives back a different one than
    // was typed: U+301C is stored as 81 60 and comes back as U+FF5E.
    struct Case { const char *why; const char *typed, *bytes, *readBack; };
    const Case cases[] = {
        {"wave dash", "\u301C", "\x81\x60", "\uFF5E"},
        {"minus sign", "\u2212", "\x81\x7C", "\uFF0D"},
        {"double vertical line", "\u2016", "\x81\x61", "\u2225"},
        {"em dash", "\u2014", "\x81\x5C", "\u2015"},
        {"cent sign", "\u00A2", "\x81\x91", "\uFFE0"},
        {"pound sign", "\u00A3", "\x81\x92", "\uFFE1"},
        {"not sign", "\u00AC", "\x81\xCA", "\uFFE2"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(ToCp932(c.typed), c.bytes);
        EXPECT_EQ(FromCp932(c.bytes), c.readBack);
        EXPECT_EQ(ToCp932(c.readBack), c.bytes) << "the CP932 code point itself maps the same";
    }
}

TEST(Cp932, CharacterOutsideCp932IsNamedInTheError)
{
    // The first two characters lie above U+FFFF, so the error must name the whole code point and
    // not half of a surrogate pair.
    struct Case { const char *text, *shown, *code; };
    const Case cases[] = {
        {"朝食😀", "😀", "U+1F600"},
        {"𠮷野家", "𠮷", "U+20BB7"},
        {"abc\u00E9", "\u00E9", "U+00E9"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        try {
            ToCp932(c.text);
            ADD_FAILURE() << "no error";
        } catch (const EEncodingError &e) {
            // The brackets are part of the search so that a message quoting the whole text fails:
            // for "𠮷野家" it has to contain 「𠮷」.
            EXPECT_NE(e.Message().find(std::string("「") + c.shown + "」"), std::string::npos) << e.Message();
            EXPECT_NE(e.Message().find(c.code), std::string::npos) << e.Message();
            EXPECT_EQ(e.ClassName(), "EEncodingError");
        }
        EXPECT_THROW(Cp932Length(c.text), EEncodingError);
    }
}

TEST(Cp932, BytesThatAreNotCp932AreAnErrorWithTheirOffset)
{
    // Offsets are zero-based and point at the lead byte of a bad pair: in 82 A0 81 20 the first
    // character fills bytes 0 and 1, so the answer is 2, not the 3 of the bad trail byte.
    struct Case { const char *why; std::string bytes; const char *offset; };
    const Case cases[] = {
        {"lead byte at the end", "ab\x81", "位置 2"},
        {"trail byte out of range", "\x82\xA0\x81\x20", "位置 2"},
        {"unassigned double-byte code", "\x85\x40", "位置 0"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        try {
            FromCp932(c.bytes);
            ADD_FAILURE() << "no error";
        } catch (const EEncodingError &e) {
            EXPECT_NE(e.Message().find(c.offset), std::string::npos) << e.Message();
        }
    }
}

TEST(Cp932, AFileIsCheckedToTheSameFirstBadByteAsItsWholeDecoding)
{
    // ア is 83 41 and ゾ 83 5D: trail bytes in the ASCII range. Each case is also read whole by
    // FromCp932, whose message names the offset the check must give.
    const std::string name = "CookName=" + ToCp932("ゾウのアイス") + "\r\n";
    // These 200 lines come to 4490 bytes, so a bad byte after them has a large offset: the lone
    // lead byte behind "Name=ab" is at 4497.
    std::string longAscii;
    for (int k = 0; k < 200; ++k) longAscii += "Days" + std::to_string(k) + ".Menu1.Count=3\r\n";
    struct Case { const char *why; std::string bytes; };
    const Case cases[] = {
        {"all CP932, names among ASCII lines", longAscii + name + longAscii + name},
        {"a lead byte before a line break", longAscii + "Name=ab\x81\r\nNext=1\r\n"},
        {"a lead byte at the very end", longAscii + name + "x\x81"},
        {"an unassigned code after a good name on the same line", longAscii + "N=" + ToCp932("ア") + "\x85\x40\r\n"},
        {"a bad byte far into a line of ASCII", longAscii + "Key=" + std::string(50, 'a') + "\xFD" + "\n"},
        {"a line of double-byte characters only, LF ends", ToCp932("ゾゾゾゾゾゾゾゾゾ") + "\n" + "\xA0"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        // Stays npos when decoding does not throw, which is also what the check must return for
        // bytes that are all CP932.
        std::size_t whole = std::string_view::npos;
        try {
            FromCp932(c.bytes);
        } catch (const EEncodingError &e) {
            const std::size_t at = e.Message().find("位置 ");
            ASSERT_NE(at, std::string::npos) << e.Message();
            whole = std::stoul(e.Message().substr(at + std::string("位置 ").size()));
        }
        EXPECT_EQ(FirstNonCp932Offset(c.bytes), whole);
    }
}

TEST(Cp932, LeadBytesAreTheTwoDoubleByteRanges)
{
    struct Case { unsigned char byte; bool lead; };
    const Case cases[] = {{0x80, false}, {0x81, true}, {0x9F, true}, {0xA0, false}, {0xDF, false},
                          {0xE0, true}, {0xFC, true}, {0xFD, false}, {0x5C, false}};
    for (const Case &c : cases) {
        // Cast to int so the trace prints a number instead of a raw character.
        SCOPED_TRACE(static_cast<int>(c.byte));
        EXPECT_EQ(IsCp932LeadByte(c.byte), c.lead);
    }
}

} // namespace
} // namespace mirume
