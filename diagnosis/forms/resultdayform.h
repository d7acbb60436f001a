// diagnosis/forms/resultdayform.h — the result screen "結果画面": a tab for the average day and
// one per menu day, each showing the spinning-top chart, the 3D top, the details text and the
// advice the user writes. Every rule is TResultModel's; this window binds its controls to it.
//
// Hooks for the modules that come later, each installed once at start-up:
//   - SetTopAnimationFactory: makes the 3D spinning top inside pnl3D() with the parameters of
//     the tab's diagnosis. The window calls it after every diagnosis (tab change, F11), deletes
//     the previous top first, and lays the new widget over the panel's whole client area (a
//     layout keeps it there on resize, so the top only needs its own resizeEvent). Without a
//     factory the panel stays empty. With Disable3D set it is never called and the panel reads
//     "3Dコマの描画しない設定です。"; when the factory throws, the half-made widget is the
//     factory's to discard and the panel reads "3Dコマの描画ができない環境です。".
//   - SetCommentEditor (F5 "コメント登録") and SetPreview (F10 "ﾌﾟﾚﾋﾞｭｰ"): the key is
//     enabled exactly when its hook is installed; the hook gets the window (Model(), the advice's
//     selected text through AdviceSelectionOrAll()).
//   - SetPrinterPreparer: called with the template path of the chosen result sheet when the
//     window is made and after F2 changed the layout.
#pragma once

// lower layers
#include "core/changenotifier.h"
#include "diagnosis/resultmodel.h"
#include "model/cdvalue.h"
#include "model/commentbean.h"

// Qt
#include <QDialog>
#include <QPointer>

// std
#include <functional>

class QLabel;
class QPlainTextEdit;
class QTabBar;

namespace mirume {

class TBalanceX;
class TEMREscFuncButtons;

class TResultDayForm : public QDialog
{
    Q_OBJECT

public:
    // Returns the 3D top made as a child of panel, or null for none; throws when it cannot be made.
    using TTopAnimationFactory = std::function<QWidget *(QWidget *panel, const TTopAnimationParams &params)>;
    using TFormHook = std::function<void(TResultDayForm &form)>;
    using TPrinterPreparer = std::function<void(const std::string &sheetPath)>;

    static void SetTopAnimationFactory(TTopAnimationFactory factory);
    static void SetCommentEditor(TFormHook hook);
    static void SetPreview(TFormHook hook);
    static void SetPrinterPreparer(TPrinterPreparer preparer);

    // The comment lists are the main window's, read by the comment search.
    TResultDayForm(TResultModelInputs inputs, const TCdValueList &commentClasses, const TCommentList &comments,
                   QWidget *parent = nullptr);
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

    TResultModel FModel;
    const TCdValueList &FCommentClasses;
    const TCommentList &FComments;
    bool FRefreshing = false;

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
