// core/kanafold.h — readings typed through an input method, folded to the half-width
// katakana in which the comment master stores them.
#pragma once

// std
#include <string>
#include <string_view>

namespace mirume {

// Hiragana and full-width katakana become half-width katakana, a voiced or semi-voiced kana
// its two half-width characters (が → ｶﾞ, ぱ → ﾊﾟ), and the long vowel mark and the Japanese
// punctuation their half-width forms (ー → ｰ, 。 → ｡). Kana without a half-width form take
// the nearest one (ゎ → ﾜ, ゐ → ｲ, ヶ → ｹ). Everything else, half-width katakana included,
// stays as it is. UTF-8 in and out; bytes that are not UTF-8 pass through unchanged.
std::string FoldKanaToHalfWidth(std::string_view text);

} // namespace mirume
