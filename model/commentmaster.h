// model/commentmaster.h — the comment master file Comment.bin: version 1, a reserved word,
// a count, then per comment message code, class code, reading and text (little-endian,
// strings as 32-bit byte length + CP932).
#pragma once

// own
#include "model/commentbean.h"

// std
#include <string>

namespace mirume {

inline constexpr const char *CommentMasterFileName = "Comment.bin";

// Empties the list; a missing file leaves it empty without a message. Otherwise appends the
// file's comments in file order. A wrong version, or a file that ends inside a number or a
// string, throws EDeserializeException naming the comment; comments before it stay.
void LoadComments(const std::string &path, TCommentList &comments);

// Writes the whole list atomically; a text CP932 cannot hold throws before the file is touched.
void SaveComments(const std::string &path, const TCommentList &comments);

// The file image SaveComments writes, for callers that stage it themselves.
std::string EncodeComments(const TCommentList &comments);

} // namespace mirume
