// diagnosis/forms/searchcommentform.h — "コメント検索": pick a prepared advice sentence by its
// class and its reading. The rules are TCommentSearch's.
#pragma once

// lower layers
#include "core/changenotifier.h"
#include "diagnosis/commentsearch.h"

// Qt
#include <QDialog>

class QLabel;
class QLineEdit;

namespace mirume {

class TCtrlGrid;
class TEMREscFuncButtons;

// The list follows every committed change of the kana (text an input method is still composing
// does not count), with the number of matches beside it.
// F12 "決定" or a press on a comment closes with Accepted when the row holds a comment; Esc
// "閉じる" closes with Rejected and no choice.
class TSearchCommentForm : public QDialog
{
    Q_OBJECT

public:
    // The lists are the main window's and must outlive the dialog. Lists every comment.
    TSearchCommentForm(const TCdValueList &classes, const TCommentList &comments, QWidget *parent = nullptr);
    ~TSearchCommentForm() override;

public: // result
    TCommentSearch &Search() { return FSearch; }
    // The chosen comment after Accepted; none otherwise.
    const TCommentBean *Chosen() const { return FSearch.Chosen(); }

public: // controls
    QLineEdit *eedKana() const { return FKana; }
    QLabel *lblCount() const { return FCount; }
    TCtrlGrid *ctgClasses() const { return FClasses; }
    TCtrlGrid *ctgComments() const { return FComments; }
    TEMREscFuncButtons *efbFuncs() const { return FFuncs; }

private:
    void Refresh();
    void Filter();
    void ChooseRow(int row);

    TCommentSearch FSearch;
    QLabel *FKanaLabel;
    QLineEdit *FKana;
    QLabel *FCount;
    TCtrlGrid *FClasses;
    TCtrlGrid *FComments;
    TEMREscFuncButtons *FFuncs;
    TConnection FSearchConnection;
};

} // namespace mirume
