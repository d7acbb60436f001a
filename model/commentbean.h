// model/commentbean.h — one comment of the comment master.
#pragma once

// std
#include <memory>
#include <string>
#include <vector>

namespace mirume {

class TCommentBean
{
public:
    int FMessageCd = 0;     // unique in the master by the editor's rule
    int FClassCd = 0;       // a FCd of the comment classes
    std::string FReading;   // half-width katakana, finds and orders comments
    std::string FMessage;   // may hold CR LF line breaks
};

using TCommentList = std::vector<std::unique_ptr<TCommentBean>>;

} // namespace mirume
