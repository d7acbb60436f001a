// masters/mstcommentform.h — the comment editor: the comment classes on the left, the comments
// of the selected class on the right, and one comment at a time in the edit area below.
#pragma once

// own
#include "masters/mstcommentmodel.h"

// lower layers
#include "ui/formkit.h"

// Qt
#include <QDialog>

// std
#include <memory>

class QPlainTextEdit;

namespace mirume {

class TDialogs;

class TCtrlGrid;
class TEMREdit;
class TEMREscFuncButtons;
class TEMRKeyOrder;
class TEMRMultiLineComboBox;

// Every registration and deletion is written at once; Esc closes with Accepted, nothing being
// left to save.
class TMstCommentForm : public QDialog
{
    Q_OBJECT

public:
    // The lists are the main window's; the file is the data folder's comment master. The lists
    // and the dialogs outlive the window.
    TMstCommentForm(TCommentList &comments, const TCdValueList &classes, std::string masterPath, TDialogs &dialogs,
                    QWidget *parent = nullptr);
    ~TMstCommentForm() override;

    // A new comment of the selected class with the text in its message, as the result screen
    // registers advice.
    void StartNew(const QString &message);
    TMstCommentModel &Model() { return FModel; }

public: // controls
    TCtrlGrid *ctgClass() const { return FClassGrid; }
    TCtrlGrid *ctgComment() const { return FCommentGrid; }
    TEMREdit *eedMessageCd() const { return FCode; }
    TEMRMultiLineComboBox *emcClassCd() const { return FClassCd; }
    TEMREdit *eedKana() const { return FKana; }
    QPlainTextEdit *redMessage() const { return FMessage; }
    TEMREscFuncButtons *efbTest() const { return FFuncs; }

public:
    // Closing asks first about an edit of the comment shown that is not registered yet.
    void reject() override;

private:
    void BuildControls();
    void Refresh();
    // Asks "変更を登録しますか？" for a modified comment; false when its registration failed and
    // the selection must stay.
    bool SettlePendingEdit();
    void ClassClick(int row);
    void CommentClick(int row);
    void FuncClick(int keyCode);
    void Register();
    void Delete();
    void FocusField(TCommentField field);

    TMstCommentModel FModel;
    TDialogs &FDialogs;
    TCtrlGrid *FClassGrid;
    TCtrlGrid *FCommentGrid;
    TEMREdit *FCode;
    TEMRMultiLineComboBox *FClassCd;
    TEMREdit *FKana;
    QPlainTextEdit *FMessage;
    TEMREscFuncButtons *FFuncs;
    TEMRKeyOrder *FKeyOrder;
    TFormBinding FBinding{this, [this] { Refresh(); }};
    TConnection FModelConnection;
};

} // namespace mirume
