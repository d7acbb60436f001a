// own
#include "core/idsetlist.h"

namespace mirume {

namespace detail {

namespace {
// Builds the exceptions that the id set templates throw, and instantiates those templates for
// std::string to match the header's extern declarations.
std::string JoinIds(const TIdPath &path, int lastLevel)
{
    std::string text;
    // lastLevel is inclusive: path {3, 7} gives "3" for level 0 and "3, 7" for level 1.
    for (int level = 0; level <= lastLevel && level < static_cast<int>(path.size()); ++level) {
        if (level > 0)
            text += ", ";
        text += std::to_string(path[static_cast<std::size_t>(level)]);
    }
    return text;
}
} // namespace

EIdSetListError IdSetDepthBelowOneError()
{
    return EIdSetListError("IDの深度は1以上でなくてはなりません。");
}

EIdSetListError IdSetWrongDepthError(int depth)
{
    return EIdSetListError("このリストは、ID深度が" + std::to_string(depth) + "でなくてはなりません。");
}

EIdSetListError IdSetTooManyIdsError(int depth)
{
    return EIdSetListError("このリストには、" + std::to_string(depth) + "を超えるパラメータは使用できません。");
}

EIdSetListError IdSetNotRegisteredError(const TIdPath &path, int missingLevel)
{
    return EIdSetListError("指定されたID[" + JoinIds(path, missingLevel) + "]は未登録です。");
}

// Raised by Extract; Delete calls Find first, so a missing path there gives the not-registered
// error instead.
EIdSetListError IdSetNotFoundError(const TIdPath &path, int missingLevel)
{
    return EIdSetListError("リスト上にID[" + JoinIds(path, missingLevel) + "]は見つかりません。");
}

} // namespace detail

template class TCustomIdSetList<std::string>;
template class TIdSetListCursor<std::string>;

TIdSetStringList::TIdSetStringList(int depth) : TCustomIdSetList<std::string>(depth) {}

// Find throws rather than return nullptr here; the reference can dangle once the set changes.
const std::string &TIdSetStringList::GetString(const TIdPath &path) const { return *Find(path, false); }

void TIdSetStringList::SetString(const TIdPath &path, const std::string &value) { Put(path, value); }

// The temporary takes over the old buffer and frees it at the end of the statement, leaving item
// empty.
void TIdSetStringList::ReleaseItem(std::string &item)
{
    // Gives the memory back now rather than when the node goes.
    std::string().swap(item);
}

} // namespace mirume
