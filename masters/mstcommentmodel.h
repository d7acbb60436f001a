// masters/mstcommentmodel.h — the comment editor without widgets: the comment classes, the
// comments of the selected class, the edit area of one comment, and registering and deleting,
// each written to the comment master file at once.
#pragma once

// lower layers
#include "core/changenotifier.h"
#include "core/exceptions.h"
#include "model/cdvalue.h"
#include "model/commentbean.h"

// std
#include <functional>
#include <string>
#include <vector>

namespace mirume {

inline constexpr const char *NewCommentCaption = "(新規)";
inline constexpr int CommentMessageMaxLines = 7;

// The edit-area field a failed registration puts the focus on.
enum class TCommentField { Code, ClassCd, Kana, Message };

class ECommentFieldError : public Exception
{
public:
    ECommentFieldError(TCommentField field, std::string message) : Exception(std::move(message)), FField(field) {}
    TCommentField Field() const noexcept { return FField; }

private:
    TCommentField FField;
};

class TMstCommentModel
{
public:
    // Edits the comments in place and writes them to masterPath after every change; the lists
    // must outlive the model.
    TMstCommentModel(TCommentList &comments, const TCdValueList &classes, std::string masterPath);

public: // the class list, in list order; the combo box's items, sorted by code
    int ClassCount() const { return static_cast<int>(FClasses.size()); }
    const TCdValue &ClassAt(int index) const { return *FClasses.at(static_cast<std::size_t>(index)); }
    int SelectedClass() const { return FSelectedClass; }
    std::vector<const TCdValue *> ClassItems() const;

public: // the comment list of the selected class, then the "(新規)" row
    int ShownCount() const { return static_cast<int>(FShown.size()); }
    const TCommentBean &ShownAt(int index) const { return *FShown.at(static_cast<std::size_t>(index)); }
    int CurrentComment() const { return FCurrent; }
    bool NewCommentSelected() const { return FCurrent == ShownCount(); }

public: // the edit area; message lines end with CR LF
    const std::string &CodeText() const { return FCodeText; }
    bool CodeEnabled() const { return FCodeEnabled; }
    int ClassKey() const { return FClassKey; }
    const std::string &Kana() const { return FKana; }
    const std::string &Message() const { return FMessage; }
    // Changed since the comment was shown or registered.
    bool Modified() const { return FModified; }

public: // commands
    // Shows the class's comments and selects their first row; an index outside the list
    // leaves no class selected and shows none.
    void SelectClass(int index);
    // Fills the edit area from the row (a comment, or "(新規)" which clears it for a new one
    // of the selected class). Callers first ask whether to register a modified comment.
    void SelectComment(int index);
    void SetCodeText(const std::string &text);
    void SetClassKey(int key);
    void SetKana(const std::string &text);
    // Keeps the first seven lines.
    void SetMessage(const std::string &text);
    // Enter in the code field: an empty code becomes the largest code of the master + 1.
    void FillNextCode();
    // Selects "(新規)", proposes the next code and puts the text into the message: a new
    // comment from advice text.
    void StartNew(const std::string &message);
    // Checks the edit area and appends or updates the comment, writes the master file and
    // shows the class again. A failed check throws ECommentFieldError, a failed write the
    // file's error; either way the master stays as it was.
    void Register();
    // The comment F3 would delete: the shown one when the code is its own, else the first
    // with that code; none for a code that is not an integer or not in the master.
    const TCommentBean *DeleteTarget() const;
    // True when deleting the target leaves the master without any comment, which the
    // question before it says.
    bool DeleteEmptiesMaster() const { return FComments.size() == 1 && DeleteTarget(); }
    // Removes the target when confirmed, then writes the master file and shows the class again
    // in either case (F3 answered with No rewrites the file unchanged). No target: nothing.
    void Delete(bool confirmed);

    static std::string LimitLines(const std::string &text, int maxLines = CommentMessageMaxLines);
    int NextCode() const;

    [[nodiscard]] TConnection OnChanged(std::function<void()> listener) { return FNotifier.Subscribe(std::move(listener)); }

private:
    void ShowClass(int index, const TCommentBean *select);
    void FillEditArea();
    void Save() const;

    TCommentList &FComments;
    const TCdValueList &FClasses;
    std::string FMasterPath;
    int FSelectedClass = -1;
    std::vector<TCommentBean *> FShown;
    int FCurrent = 0;
    std::string FCodeText;
    bool FCodeEnabled = true;
    int FClassKey = -1;
    std::string FKana;
    std::string FMessage;
    bool FModified = false;
    TChangeNotifier FNotifier;
};

} // namespace mirume
