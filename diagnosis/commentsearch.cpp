// own
#include "diagnosis/commentsearch.h"
#include "core/kanafold.h"

// lower layers
#include "core/exceptions.h"

namespace mirume {

// Filters a borrowed comment list by class and kana reading, and keeps the hits as plain pointers
// into that list. Filter rebuilds the hits, MatchAt and MatchCountText read them, and Choose turns
// one row of them into the choice. A new Filter call replaces the hits but does not touch an
// earlier choice.
TCommentSearch::TCommentSearch(const TCdValueList &classes, const TCommentList &comments)
    : FClasses(classes), FComments(comments)
{
}

std::vector<TCommentSearch::TClassRow> TCommentSearch::ClassRows() const
{
    std::vector<TClassRow> rows{{"", "(全て)"}};
    for (const auto &cls : FClasses)
        rows.push_back({std::to_string(cls->FCd), cls->FValue});
    return rows;
}

const TCommentBean *TCommentSearch::MatchAt(int row) const
{
    if (row < 0 || static_cast<std::size_t>(row) >= FMatches.size())
        return nullptr;
    return FMatches[static_cast<std::size_t>(row)];
}

void TCommentSearch::Filter(int classRow, const std::string &kana)
{
    // Row 0 stands for every class, so a row equal to the class count is still valid: with 3
    // classes, row 3 reads FClasses[2] below.
    if (classRow < 0 || static_cast<std::size_t>(classRow) > FClasses.size())
        throw ERangeError("コメント分類の行 " + std::to_string(classRow) + " はありません。");
    TChangeNotifier::TScope scope(FNotifier);
    const std::string folded = FoldKanaToHalfWidth(kana);
    std::vector<const TCommentBean *> starting;
    std::vector<const TCommentBean *> inside;
    for (const auto &comment : FComments) {
        if (classRow > 0 && comment->FClassCd != FClasses[static_cast<std::size_t>(classRow - 1)]->FCd)
            continue;
        // UTF-8 never matches inside a character, so the byte search finds whole kana only.
        const std::size_t at = comment->FReading.find(folded);
        // An empty search text is found at position 0 of every reading, so all comments of the
        // class land here in list order.
        if (at == 0)
            starting.push_back(comment.get());
        else if (at != std::string::npos)
            inside.push_back(comment.get());
    }
    starting.insert(starting.end(), inside.begin(), inside.end());
    FClassRow = classRow;
    FKana = kana;
    FMatches = std::move(starting);
    FNotifier.Notify();
}

bool TCommentSearch::Choose(int row)
{
    FChosen = MatchAt(row);
    return FChosen != nullptr;
}

TConnection TCommentSearch::OnChanged(std::function<void()> listener) { return FNotifier.Subscribe(std::move(listener)); }

std::string TCommentSearch::MatchCountText() const
{
    return std::to_string(FMatches.size()) + " 件";
}

} // namespace mirume
