// core/base64.h — Base64 of byte strings: the standard alphabet, "=" padding, no line breaks.
#pragma once

// std
#include <string>
#include <string_view>

namespace mirume {

std::string EncodeBase64(std::string_view bytes);

// Decoding stops at the first character that does not belong (a "=" included) and gives
// the bytes of the valid text before it; a final group of 2 or 3 characters gives 1 or 2
// bytes, a lone final character none. Never throws.
std::string DecodeBase64(std::string_view text);

} // namespace mirume
