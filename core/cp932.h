// core/cp932.h — the one codec between the UTF-8 strings inside the program and the
// Shift-JIS (code page 932) bytes of every file.
#pragma once

// std
#include <cstddef>
#include <string>
#include <string_view>

namespace mirume {

// UTF-8 → CP932. A character CP932 cannot hold throws EEncodingError naming it, before any
// output exists. Characters that Linux input methods produce where Windows produces their
// CP932 look-alikes (〜 U+301C, − U+2212, ‖ U+2016, — U+2014, ¢ £ ¬) are stored as those.
std::string ToCp932(std::string_view utf8);

// CP932 → UTF-8. Bytes that are not CP932 throw EEncodingError with the byte offset.
std::string FromCp932(std::string_view cp932);

// Offset of the first byte where the text stops being CP932, npos when all of it is; checks a
// whole file in one pass without keeping its UTF-8 form.
std::size_t FirstNonCp932Offset(std::string_view cp932);

// Byte length of the CP932 form; throws like ToCp932.
std::size_t Cp932Length(std::string_view utf8);

// True for the first byte of a double-byte CP932 character (0x81–0x9F, 0xE0–0xFC).
constexpr bool IsCp932LeadByte(unsigned char c) noexcept
{
    return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

} // namespace mirume
