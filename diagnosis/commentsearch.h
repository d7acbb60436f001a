// diagnosis/commentsearch.h — what the comment search window finds: the comments of one class
// (or all) whose reading contains the typed kana, those beginning with it first.
#pragma once

// lower layers
#include "core/changenotifier.h"
#include "model/cdvalue.h"
#include "model/commentbean.h"

// std
#include <functional>
#include <string>
#include <vector>

namespace mirume {

class TCommentSearch
{
public:
    // Both lists are only read and must outlive the search (they are the main window's).
    // Nothing is matched until the first Filter.
    TCommentSearch(const TCdValueList &classes, const TCommentList &comments);

public: // queries
    // Row 0 is "(全て)" with an empty code; then one row per class in list order.
    struct TClassRow
    {
        std::string Code;   // decimal
        std::string Name;
    };
    std::vector<TClassRow> ClassRows() const;
    int ClassRow() const { return FClassRow; }
    const std::string &Kana() const { return FKana; }
    // Not owned; in the order the window lists them.
    const std::vector<const TCommentBean *> &Matches() const { return FMatches; }
    // "3 件": how many comments the list shows, for the line beside the search box.
    std::string MatchCountText() const;
    // The match on a row of the list, none past its end.
    const TCommentBean *MatchAt(int row) const;
    // After Choose; none before.
    const TCommentBean *Chosen() const { return FChosen; }

public: // commands
    // Keeps the comments of the class row (0: every class) whose reading contains the kana —
    // hiragana and full-width katakana folded to half-width first — compared byte for byte;
    // empty kana keeps every comment. Those whose reading begins with the kana come first,
    // then the others, each in master order. ERangeError for a class row that is not there.
    void Filter(int classRow, const std::string &kana);
    // Takes the match on the row as the choice; false (and no choice) past the matches.
    bool Choose(int row);
    [[nodiscard]] TConnection OnChanged(std::function<void()> listener);

private:
    const TCdValueList &FClasses;
    const TCommentList &FComments;
    int FClassRow = 0;
    std::string FKana;
    std::vector<const TCommentBean *> FMatches;
    const TCommentBean *FChosen = nullptr;
    TChangeNotifier FNotifier;
};

} // namespace mirume
