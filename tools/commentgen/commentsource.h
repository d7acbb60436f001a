// tools/commentgen/commentsource.h — the reviewable text form of the shipped comments.
//
//   # a comment line (anywhere)
//   @ <MessageCd> <ClassCd> <reading in half-width katakana>
//   up to seven lines of message text, joined with CR LF; trailing empty lines dropped
#pragma once

// lower layers
#include "model/commentbean.h"

// std
#include <string>
#include <string_view>

namespace mirume {

inline constexpr int MaxCommentLines = 7;

// Every comment of a UTF-8 source in file order. A malformed source throws Exception whose
// message starts with "<sourceName>:<line>: ".
TCommentList ParseCommentSource(std::string_view utf8, const std::string &sourceName);

} // namespace mirume
