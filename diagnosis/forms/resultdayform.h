// diagnosis/forms/resultdayform.h — the result screen "結果画面": a tab for the average day and
// one per menu day, each showing the spinning-top chart, the 3D top, the details text and the
// advice the user writes. Every rule is TResultModel's; this window binds its controls to it.
//
// What the screen reaches beyond the diagnosis (the 3D top, the comment editor, the sheet
// preview, the printer) is given to it by whoever opens it, as a TResultServices.
#pragma once

// lower layers
#include "core/changenotifier.h"
#include "diagnosis/resultmodel.h"
#include "model/cdvalue.h"
#include "model/commentbean.h"
#include "ui/formkit.h"

// Qt
#include <QDialog>
#include <QPointer>

// std
#include <functional>
#include <string>
#include <vector>

class QLabel;
class QPlainTextEdit;
class QTabBar;

namespace mirume {

class TBalanceX;
class TDialogs;
class TEMREscFuncButtons;

class TResultDayForm;

// The collaborators of one result screen. An empty member leaves its part out.
struct TResultServices
{
    // Makes the 3D top as a child of panel with the parameters of the tab's diagnosis, or
    // returns null for none; throws when it cannot be made (the half-made widget is its own to
    // discard). Called after every diagnosis (tab change, F11), after the previous top was
    // deleted; the screen lays the widget over the panel's whole client area. Never called
    // with Disable3D set: the panel then reads "3Dコマの描画しない設定です。", and after a
    // throw "3Dコマの描画ができない環境です。" with the reason in its tool tip. Empty: no top.
    std::function<QWidget *(QWidget *panel, const TTopAnimationParams &params)> MakeTop;
    // F5 "コメント登録" and F10 "ﾌﾟﾚﾋﾞｭｰ", each enabled exactly when given; they get the screen
    // (Model(), the advice's selected text through AdviceSelectionOrAll()).
    std::function<void(TResultDayForm &form)> EditComment;
    std::function<void(TResultDayForm &form)> Preview;
    // Gives the printer the paper of the sheet template at sheetPath, when the screen is made
    // and after F2 changed the layout; returns what the printer refused, which the screen shows.
    std::function<std::vector<std::string>(const std::string &sheetPath)> PreparePrinter;
};

class TResultDayForm : public QDialog
{
    Q_OBJECT

public:
    // The comment lists are the main window's, read by the comment search; they and the
    // dialogs outlive the window.
    TResultDayForm(TResultModelInputs inputs, const TCdValueList &commentClasses, const TCommentList &comments,
                   TDialogs &dialogs, TResultServices services = {}, QWidget *parent = nullptr);
    ~TResultDayForm() override;

public: // wiring
    TResultModel &Model() { return FModel; }
    // Fills the tabs and evaluates tab 0; an error is shown and the window still opens.
    void Prepare();
    // The parameters the current 3D top was made with.
    TTopAnimationParams CurrentAnimation() const { return FModel.Animation(); }
    // The advice's selected text, or all of it when nothing is selected (what F5 registers).
    QString AdviceSelectionOrAll() const;

public: // controls, named as the window names them
    QTabBar *tbcDays() const { return FTabs; }
    TBalanceX *BalanceX1() const { return FChart; }
    QWidget *pnl3D() const { return FPanel3D; }
    QLabel *lbl3DMessage() const { return FMessage3D; }
    QPlainTextEdit *redAdvice() const { return FAdvice; }
    QPlainTextEdit *memDetails() const { return FDetails; }
    TEMREscFuncButtons *efbFuncs() const { return FFuncs; }
    // The 3D top now in the panel, or null.
    QWidget *Top3D() const { return FTop3D; }

public: // commands of the function keys, as the bar runs them
    void efbFuncsCustomClick(int key);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    // Every way of closing (Esc, the close box, accept or reject) ends the 3D top.
    void done(int result) override;

private:
    void BuildControls();
    void Refresh();
    void Rebuild3D();
    void Discard3D();
    void LayoutPage();
    void tbcDaysChange(int index);
    void redAdviceChange();
    void InsertIntoAdvice(const QString &text);
    void OpenLayoutDialog();
    void TransferDetails();
    void SearchComment();
    void ChangeTargets();
    void OpenBreakdown();
    void Run(const std::function<void()> &command);
    void PreparePrinter();

    TResultModel FModel;
    TResultServices FServices;
    const TCdValueList &FCommentClasses;
    const TCommentList &FComments;
    TDialogs &FDialogs;
    TFormBinding FBinding{this, [this] { Refresh(); }};

    QTabBar *FTabs;
    QWidget *FPage;
    QLabel *FTitle;
    TBalanceX *FChart;
    QWidget *FPanel3D;
    QLabel *FMessage3D;
    QPointer<QWidget> FTop3D;
    QLabel *FAdviceLabel;
    QPlainTextEdit *FAdvice;
    QPlainTextEdit *FDetails;
    TEMREscFuncButtons *FFuncs;
    TConnection FModelConnection;
};

} // namespace mirume
