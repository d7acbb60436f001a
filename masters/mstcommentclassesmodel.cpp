// own
#include "masters/mstcommentclassesmodel.h"

// lower layers
#include "core/numberformat.h"
#include "core/rowerror.h"

// std
#include <set>

namespace mirume {

// Holds the comment classes as grid text between a header row 0 and a blank entry row at the end,
// hence two rows when empty. Loading also takes a snapshot, which Modified compares with the live
// cells. Edits change the live cells and notify listeners, while BuildCommentClasses only reads
// them and makes a new list.
TMstCommentClassesModel::TMstCommentClassesModel()
{
    FCells.SetRowCount(2);
}

void TMstCommentClassesModel::SetCommentClasses(const TCdValueList &classes, const TCommentList &comments)
{
    TChangeNotifier::TScope scope(FNotifier);
    FComments = &comments;
    // Dropping all rows first keeps old texts from surviving in the resized grid.
    FCells.SetRowCount(0);
    // Three classes give five rows: the header, classes in 1 to 3 and the entry row 4.
    FCells.SetRowCount(static_cast<int>(classes.size()) + 2);
    int row = 1;
    for (const auto &value : classes)
        FCells.SetRow(row++, {std::to_string(value->FCd), value->FValue});
    FNotifier.Notify();
    FLoaded = FCells;
}

void TMstCommentClassesModel::SetCell(int col, int row, const std::string &text)
{
    // Unchanged text returns before notifying, so committing an untouched cell causes no refresh.
    if (row < 1 || row >= RowCount() || col < 0 || col > 1 || FCells.Text(col, row) == text)
        return;
    TChangeNotifier::TScope scope(FNotifier);
    FCells.SetText(col, row, text);
    // Typing in row 4 of five makes it a class row, and row 5 becomes the entry row.
    if (IsEntryRow(row) && !text.empty())
        FCells.SetRowCount(RowCount() + 1);
    FNotifier.Notify();
}

bool TMstCommentClassesModel::DeleteRow(int row)
{
    if (row < 1 || IsEntryRow(row) || row >= RowCount())
        return false;
    TChangeNotifier::TScope scope(FNotifier);
    FCells.DeleteRow(row);
    FNotifier.Notify();
    return true;
}

TCdValueList TMstCommentClassesModel::BuildCommentClasses() const
{
    TCdValueList classes;
    std::set<int> codes;
    for (int row = 1; row < RowCount() - 1; ++row) {
        try {
            // A code that does not parse counts as 0 and is refused together with zero and
            // negative codes.
            const int code = TryParseInt(FCells.Text(0, row)).value_or(0);
            if (code <= 0)
                throw Exception("コードが正しくありません。");
            if (!codes.insert(code).second)
                throw Exception("コード[" + std::to_string(code) + "]が重複しています。");
            auto value = std::make_unique<TCdValue>();
            value->FCd = code;
            value->FValue = FCells.Text(1, row);
            classes.push_back(std::move(value));
        } catch (const Exception &e) {
            throw EMasterRowError::Processing(row, e, " : ");
        }
    }
    // Renumbering counts as removal: if class 3 becomes 5 while a comment still has 3, the save is
    // refused.
    if (FComments) {
        for (const auto &comment : *FComments) {
            if (!codes.count(comment->FClassCd))
                throw Exception("コード[" + std::to_string(comment->FClassCd) + "]の分類はコメントマスタに存在するため削除できません。");
        }
    }
    return classes;
}

bool TMstCommentClassesModel::Modified() const
{
    return FCells != FLoaded;
}

} // namespace mirume
