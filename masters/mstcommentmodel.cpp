// own
#include "masters/mstcommentmodel.h"
#include "masters/mastersaving.h"

// lower layers
#include "core/numberformat.h"
#include "model/commentmaster.h"

// std
#include <algorithm>

namespace mirume {

// Keeps the comments of one class and an edit area for one comment, and writes the whole comment
// list on each registration. Selecting a class or comment fills the edit area; the setters change
// that area alone and mark it modified. Register checks the area, applies it to the list and
// saves, undoing the change if the save throws. FShown holds plain pointers to comments owned by
// FComments, so ShowClass has to rebuild it after comments are added or removed.
TMstCommentModel::TMstCommentModel(TCommentList &comments, const TCdValueList &classes, std::string masterPath)
    : FComments(comments), FClasses(classes), FMasterPath(std::move(masterPath))
{
    ShowClass(FClasses.empty() ? -1 : 0, nullptr);
}

std::vector<const TCdValue *> TMstCommentModel::ClassItems() const
{
    std::vector<const TCdValue *> items;
    for (const auto &value : FClasses)
        items.push_back(value.get());
    // Sorts pointers, so the class list keeps its own order. Classes with equal codes stay in list
    // order.
    std::stable_sort(items.begin(), items.end(), [](const TCdValue *a, const TCdValue *b) { return a->FCd < b->FCd; });
    return items;
}

void TMstCommentModel::SelectClass(int index)
{
    TChangeNotifier::TScope scope(FNotifier);
    ShowClass(index, nullptr);
    FNotifier.Notify();
}

// An index out of range selects no class and shows no comments. If select is null or not in the
// class shown, the first position is taken; in an empty list that position 0 equals ShownCount and
// means a new comment.
void TMstCommentModel::ShowClass(int index, const TCommentBean *select)
{
    FSelectedClass = index >= 0 && index < ClassCount() ? index : -1;
    FShown.clear();
    if (FSelectedClass >= 0) {
        const int classCd = ClassAt(FSelectedClass).FCd;
        for (const auto &comment : FComments)
            if (comment->FClassCd == classCd)
                FShown.push_back(comment.get());
    }
    const auto found = std::find(FShown.begin(), FShown.end(), select);
    FCurrent = found != FShown.end() ? static_cast<int>(found - FShown.begin()) : 0;
    FillEditArea();
}

void TMstCommentModel::SelectComment(int index)
{
    TChangeNotifier::TScope scope(FNotifier);
    // ShownCount itself is a valid position, the new comment after the last one. With 3 comments,
    // an index of 7 becomes 3.
    FCurrent = std::clamp(index, 0, ShownCount());
    FillEditArea();
    FNotifier.Notify();
}

void TMstCommentModel::FillEditArea()
{
    if (NewCommentSelected()) {
        FCodeText.clear();
        FCodeEnabled = true;
        const auto items = ClassItems();
        // A new comment starts in the selected class, else in the class with the lowest code, else
        // with -1, which Register refuses unless a class has that code.
        FClassKey = FSelectedClass >= 0 ? ClassAt(FSelectedClass).FCd : items.empty() ? -1 : items.front()->FCd;
        FKana.clear();
        FMessage.clear();
    } else {
        const TCommentBean &comment = ShownAt(FCurrent);
        FCodeText = std::to_string(comment.FMessageCd);
        // The code of a registered comment cannot be changed. Register relies on this flag to tell
        // a new comment from an edited one.
        FCodeEnabled = false;
        FClassKey = comment.FClassCd;
        FKana = comment.FReading;
        FMessage = comment.FMessage;
    }
    FModified = false;
}

void TMstCommentModel::SetCodeText(const std::string &text)
{
    if (!FCodeEnabled || text == FCodeText)
        return;
    TChangeNotifier::TScope scope(FNotifier);
    FCodeText = text;
    FModified = true;
    FNotifier.Notify();
}

void TMstCommentModel::SetClassKey(int key)
{
    if (key == FClassKey)
        return;
    TChangeNotifier::TScope scope(FNotifier);
    FClassKey = key;
    FModified = true;
    FNotifier.Notify();
}

void TMstCommentModel::SetKana(const std::string &text)
{
    if (text == FKana)
        return;
    TChangeNotifier::TScope scope(FNotifier);
    FKana = text;
    FModified = true;
    FNotifier.Notify();
}

void TMstCommentModel::SetMessage(const std::string &text)
{
    const std::string limited = LimitLines(text);
    if (limited == FMessage)
        return;
    TChangeNotifier::TScope scope(FNotifier);
    FMessage = limited;
    FModified = true;
    FNotifier.Notify();
}

// Cuts the text just before the line break that would start one line too many. CR LF counts as one
// break, a lone CR or LF as one each. With maxLines 2, a CR LF b LF c becomes a CR LF b: the first
// break raises lines to 2 and the second ends the text.
std::string TMstCommentModel::LimitLines(const std::string &text, int maxLines)
{
    int lines = 1;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool crlf = text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n';
        if (text[i] != '\n' && text[i] != '\r')
            continue;
        if (lines == maxLines)
            return text.substr(0, i);
        ++lines;
        if (crlf)
            ++i;
    }
    return text;
}

int TMstCommentModel::NextCode() const
{
    int largest = 0;
    bool any = false;
    for (const auto &comment : FComments) {
        // The first code is taken as it is, so negative codes count too: a single -5 gives -4.
        // Codes 3, 12 and 7 give 13, gaps are not filled, and an empty list gives 1.
        largest = any ? std::max(largest, comment->FMessageCd) : comment->FMessageCd;
        any = true;
    }
    return (any ? largest : 0) + 1;
}

void TMstCommentModel::FillNextCode()
{
    if (!FCodeEnabled || !FCodeText.empty())
        return;
    TChangeNotifier::TScope scope(FNotifier);
    FCodeText = std::to_string(NextCode());
    FModified = true;
    FNotifier.Notify();
}

void TMstCommentModel::StartNew(const std::string &message)
{
    TChangeNotifier::TScope scope(FNotifier);
    FCurrent = ShownCount();
    // Clears the code, the message and the modified flag, so it has to come before the three lines
    // that set them.
    FillEditArea();
    FCodeText = std::to_string(NextCode());
    FMessage = LimitLines(message);
    // The proposed code alone does not count as an edit; a message does.
    FModified = !FMessage.empty();
    FNotifier.Notify();
}

void TMstCommentModel::Save() const
{
    WriteMaster("コメントマスタ", [this] { SaveComments(FMasterPath, FComments); });
}

// The checks come before any change to the list, so a refused comment leaves it untouched. Their
// order decides which field is reported when several are wrong.
void TMstCommentModel::Register()
{
    if (FCodeText.empty())
        throw ECommentFieldError(TCommentField::Code, "メッセージコードが設定されていません。");
    const auto code = TryParseInt(FCodeText);
    if (!code)
        throw ECommentFieldError(TCommentField::Code, "メッセージコードが有効な数値でありません。");
    const bool exists = std::any_of(FComments.begin(), FComments.end(),
                                    [&](const auto &comment) { return comment->FMessageCd == *code; });
    if (FCodeEnabled && exists)
        throw ECommentFieldError(TCommentField::Code, "指定されたメッセージコードは、すでに使用されています。");
    if (FMessage.empty())
        throw ECommentFieldError(TCommentField::Message, "メッセージが登録されていません。");
    // A comment outside every class would be listed nowhere and could never be edited again.
    const bool knownClass = std::any_of(FClasses.begin(), FClasses.end(),
                                        [&](const auto &value) { return value->FCd == FClassKey; });
    if (!knownClass)
        throw ECommentFieldError(TCommentField::ClassCd,
                                 FClasses.empty() ? "コメント分類が登録されていません。先にコメント分類マスタで登録してください。"
                                                  : "分類が選択されていません。");

    TChangeNotifier::TScope scope(FNotifier);
    TCommentBean *target = nullptr;
    if (FCodeEnabled) {
        FComments.push_back(std::make_unique<TCommentBean>());
        target = FComments.back().get();
        target->FMessageCd = *code;
        target->FClassCd = FClassKey;
        target->FReading = FKana;
        target->FMessage = FMessage;
        try {
            Save();
        } catch (...) {
            // The new comment is still the last one, so removing it restores the list as it was
            // before the failed save.
            FComments.pop_back();
            throw;
        }
    } else {
        // The comment shown is the one edited, even where an old file holds its code twice.
        target = FShown.at(static_cast<std::size_t>(FCurrent));
        // A full copy taken before the fields are overwritten, to be put back if the save fails.
        const TCommentBean before = *target;
        target->FClassCd = FClassKey;
        target->FReading = FKana;
        target->FMessage = FMessage;
        try {
            Save();
        } catch (...) {
            *target = before;
            throw;
        }
    }
    // Selects the comment just registered. If it was registered under a different class than the
    // one shown, it is not in the list and the first position is taken.
    ShowClass(FSelectedClass, target);
    FNotifier.Notify();
}

// Goes by the code in the edit area. The comment on screen comes first, since two may share a
// code; for a new comment, a typed code finds a registered comment of any class. Null if the text
// is no number or the code is unknown.
const TCommentBean *TMstCommentModel::DeleteTarget() const
{
    const auto code = TryParseInt(FCodeText);
    if (!code)
        return nullptr;
    if (!NewCommentSelected() && ShownAt(FCurrent).FMessageCd == *code)
        return &ShownAt(FCurrent);
    for (const auto &comment : FComments)
        if (comment->FMessageCd == *code)
            return comment.get();
    return nullptr;
}

void TMstCommentModel::Delete(bool confirmed)
{
    const TCommentBean *target = DeleteTarget();
    if (!target)
        return;
    TChangeNotifier::TScope scope(FNotifier);
    if (confirmed) {
        // Compares addresses, not codes, so that of two comments with one code the right one is
        // removed.
        const auto at = std::find_if(FComments.begin(), FComments.end(),
                                     [&](const auto &comment) { return comment.get() == target; });
        // Kept as a number because erase invalidates the iterator. On failure the same object goes
        // back to its old place, so the pointers in FShown stay valid.
        const std::ptrdiff_t position = at - FComments.begin();
        std::unique_ptr<TCommentBean> removed = std::move(*at);
        FComments.erase(at);
        try {
            Save();
        } catch (...) {
            FComments.insert(FComments.begin() + position, std::move(removed));
            throw;
        }
    } else {
        Save();
    }
    // After a deletion FShown still points to the destroyed comment, so it must be rebuilt before
    // the listeners read it.
    ShowClass(FSelectedClass, nullptr);
    FNotifier.Notify();
}

} // namespace mirume
