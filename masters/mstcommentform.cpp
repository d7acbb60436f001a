// own
#include "masters/mstcommentform.h"

// lower layers
#include "ui/commandguard.h"
#include "ui/controls/emredit.h"
#include "ui/controls/emrescfuncbuttons.h"
#include "ui/controls/emrkeyorder.h"
#include "ui/controls/emrmultilinecombobox.h"
#include "ui/controls/imemode.h"
#include "ui/dialogs/dialogs.h"
#include "ui/formkit.h"
#include "ui/grid/ctrlgrid.h"
#include "ui/windowfit.h"

// Qt
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QVBoxLayout>

namespace mirume {

// Runs the comment editor on top of FModel, which holds the selected class, its comments and the
// edit area. Clicks and typing call the model's commands; its change notification runs Refresh,
// which writes the state back into the widgets while FBinding marks the refresh, so handlers can
// ignore signals it causes. Selecting another row or closing first goes through SettlePendingEdit,
// and a failed registration stops the move. The controls must be built before the first Refresh,
// which writes to them.
TMstCommentForm::TMstCommentForm(TCommentList &comments, const TCdValueList &classes, std::string masterPath,
                                 TDialogs &dialogs, QWidget *parent)
    : QDialog(parent), FModel(comments, classes, std::move(masterPath)), FDialogs(dialogs)
{
    setObjectName(QStringLiteral("MstCommentForm"));
    setWindowTitle(QStringLiteral("コメント登録"));
    setProperty("helpKeyword", QStringLiteral("HLP_IDH_MSTCOMMENTFORM"));
    BuildControls();
    FModelConnection = FModel.OnChanged([this] { Refresh(); });
    Refresh();
}

TMstCommentForm::~TMstCommentForm() = default;

void TMstCommentForm::BuildControls()
{
    FClassGrid = new TCtrlGrid(this);
    FClassGrid->setObjectName(QStringLiteral("ctgClass"));
    FClassGrid->SetColCountEx(2);
    FClassGrid->SetRowCountEx(1);
    FClassGrid->SetFixedColsEx(0);
    FClassGrid->SetFixedRowsEx(0);
    FClassGrid->SetDefaultRowHeight(20);
    FClassGrid->SetOptions({TGridOption::goRowSelect});
    FClassGrid->SetEnabledPopupMenu(false);
    FClassGrid->SetColFitWidth(0, 40, 64);
    FClassGrid->SetColFitWidth(1, 64, 280, true);
    FClassGrid->setMinimumWidth(200);
    FClassGrid->OnClick = [this](TDrawGridEx *grid) { ClassClick(grid->Row()); };

    FCommentGrid = new TCtrlGrid(this);
    FCommentGrid->setObjectName(QStringLiteral("ctgComment"));
    FCommentGrid->SetColCountEx(3);
    FCommentGrid->SetRowCountEx(2);
    FCommentGrid->SetFixedColsEx(0);
    FCommentGrid->SetFixedRowsEx(1);
    FCommentGrid->SetDefaultRowHeight(20);
    FCommentGrid->SetOptions({TGridOption::goRowSelect});
    FCommentGrid->SetEnabledPopupMenu(false);
    FCommentGrid->SetText(0, 0, QStringLiteral("CD"));
    FCommentGrid->SetText(1, 0, QStringLiteral("ｶﾅ"));
    FCommentGrid->SetText(2, 0, QStringLiteral("コメント"));
    // A message is mostly longer than any column; the editor below and the tooltip show it whole.
    FCommentGrid->SetColFitWidth(0, 48, 96);
    FCommentGrid->SetColFitWidth(1, 80, 240);
    FCommentGrid->SetColFitWidth(2, 256, 560, true);
    FCommentGrid->OnClick = [this](TDrawGridEx *grid) { CommentClick(grid->Row()); };

    FCode = new TEMREdit(this);
    FCode->setObjectName(QStringLiteral("eedMessageCd"));
    ApplyImeMode(FCode, TImeMode::imClose);
    FCode->setMaximumWidth(120);
    FClassCd = new TEMRMultiLineComboBox(this);
    FClassCd->setObjectName(QStringLiteral("emcClassCd"));
    FClassCd->setMinimumWidth(200);
    FKana = new TEMREdit(this);
    FKana->setObjectName(QStringLiteral("eedKana"));
    ApplyImeMode(FKana, TImeMode::imSKata);
    FMessage = new QPlainTextEdit(this);
    FMessage->setObjectName(QStringLiteral("redMessage"));
    FMessage->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    FMessage->setTabChangesFocus(true);
    ApplyImeMode(FMessage, TImeMode::imHira);
    // Tall enough for the model's line limit: with a line spacing of 16 this is 16 * 7 + 12 = 124
    // pixels.
    FMessage->setFixedHeight(FMessage->fontMetrics().lineSpacing() * CommentMessageMaxLines + 12);

    // textEdited fires for typing but not for setText, so this handler needs no check for a
    // running refresh; the kana field works the same way.
    connect(FCode, &QLineEdit::textEdited, this, [this](const QString &text) {
        RunGuarded(this, [&] { FModel.SetCodeText(text.toStdString()); });
    });
    // The key order below cancels its own move for this field, so Enter has to set the focus here
    // after the code is filled in.
    connect(FCode, &QLineEdit::returnPressed, this, [this] {
        RunGuarded(this, [this] { FModel.FillNextCode(); });
        if (FClassCd->isVisible())
            FClassCd->setFocus();
    });
    // Without the check, a selection set by Refresh could be taken for the user's choice and
    // written back to the model.
    connect(FClassCd, &TEMRMultiLineComboBox::OnSelect, this, [this] {
        if (!FBinding.Refreshing())
            RunGuarded(this, [this] { FModel.SetClassKey(FClassCd->GetSelectedIntKey()); });
    });
    connect(FKana, &QLineEdit::textEdited, this, [this](const QString &text) {
        RunGuarded(this, [&] { FModel.SetKana(text.toStdString()); });
    });
    // textChanged also fires for setPlainText, so the check keeps Refresh from storing its own
    // text as an edit.
    connect(FMessage, &QPlainTextEdit::textChanged, this, [this] {
        if (!FBinding.Refreshing())
            RunGuarded(this, [this] { FModel.SetMessage(FromUi(FMessage->toPlainText())); });
    });

    FFuncs = MakeFuncBar(this, QStringLiteral("efbTest"), {{3, QStringLiteral("削除")}, {12, QStringLiteral("登録")}}, MasterFuncBarHeight);
    connect(FFuncs, &TEMREscFuncButtons::OnCustomClick, this, [this](int key) { FuncClick(key); });

    // Enter moves on, except where the field itself needs it: the code field proposes a code,
    // the message starts a new line.
    FKeyOrder = new TEMRKeyOrder(this);
    FKeyOrder->setObjectName(QStringLiteral("ekoKeyOrder"));
    FKeyOrder->SetSuccKey(Qt::Key_Return);
    FKeyOrder->SetOnMoveFocus([this](TEMRKeyOrder *, QWidget *source, QWidget *, TMoveFocusAction &action) {
        if (source == FCode || source == FMessage)
            action = TMoveFocusAction::maCancel;
    });

    auto *edit = new QGridLayout;
    edit->addWidget(new QLabel(QStringLiteral("メッセージコード"), this), 0, 0);
    edit->addWidget(FCode, 0, 1);
    edit->addWidget(new QLabel(QStringLiteral("分類"), this), 0, 2);
    edit->addWidget(FClassCd, 0, 3);
    edit->addWidget(new QLabel(QStringLiteral("カナ"), this), 1, 0);
    edit->addWidget(FKana, 1, 1, 1, 3);
    edit->addWidget(new QLabel(QStringLiteral("メッセージ"), this), 2, 0, Qt::AlignTop);
    edit->addWidget(FMessage, 2, 1, 1, 3);
    edit->setColumnStretch(3, 1);

    auto *right = new QVBoxLayout;
    right->addWidget(FCommentGrid, 1);
    right->addLayout(edit);
    auto *top = new QHBoxLayout;
    top->addWidget(FClassGrid);
    top->addLayout(right, 1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addLayout(top, 1);
    layout->addWidget(FFuncs);
    setTabOrder(FCode, FClassCd);
    setTabOrder(FClassCd, FKana);
    setTabOrder(FKana, FMessage);
    resize(860, 560);
    OpenWideEnough(*this);

    // Each item is the code, a semicolon and the name, so class 3 named A becomes "3;A". The items
    // are filled once; Refresh only changes which one is selected.
    QStringList items;
    for (const TCdValue *value : FModel.ClassItems())
        items << QString::number(value->FCd) + QLatin1Char(';') + ToUi(value->FValue);
    FClassCd->SetItems(items);
}

// The model goes first, so that its refresh has put the text into the field before the cursor
// moves to the end, where the user can go on typing.
void TMstCommentForm::StartNew(const QString &message)
{
    FModel.StartNew(FromUi(message));
    FMessage->setFocus();
    FMessage->moveCursor(QTextCursor::End);
}

void TMstCommentForm::Refresh()
{
    // Covers the whole method: the click, combo box and message handlers return early while it
    // lives.
    const TFormBinding::TRefreshing refreshing(FBinding);
    // An empty class list still shows one blank row, which ClassClick ignores because its row is
    // not below ClassCount.
    const int classRows = std::max(1, FModel.ClassCount());
    FClassGrid->SetRowCountEx(classRows);
    for (int row = 0; row < classRows; ++row) {
        const bool there = row < FModel.ClassCount();
        FClassGrid->SetText(0, row, there ? QString::number(FModel.ClassAt(row).FCd) : QString());
        FClassGrid->SetText(1, row, there ? ToUi(FModel.ClassAt(row).FValue) : QString());
    }
    // With no class selected the index is -1, and the grid keeps its current cell.
    if (FModel.SelectedClass() >= 0)
        FClassGrid->SetCurrentCell(FClassGrid->Col(), FModel.SelectedClass());

    // Two extra rows for the header and the new-comment row: three comments give five rows, with
    // comments in 1 to 3 and the new row at 4.
    FCommentGrid->SetRowCountEx(FModel.ShownCount() + 2);
    for (int i = 0; i < FModel.ShownCount(); ++i) {
        const TCommentBean &comment = FModel.ShownAt(i);
        FCommentGrid->SetText(0, i + 1, QString::number(comment.FMessageCd));
        FCommentGrid->SetText(1, i + 1, ToUi(comment.FReading));
        // One line per row; the edit area shows the whole text.
        FCommentGrid->SetText(2, i + 1, ToUi(comment.FMessage).replace(QLatin1Char('\n'), QLatin1Char(' ')));
    }
    const int newRow = FModel.ShownCount() + 1;
    FCommentGrid->SetText(0, newRow, ToUi(NewCommentCaption));
    FCommentGrid->SetText(1, newRow, QString());
    FCommentGrid->SetText(2, newRow, QString());
    // The model counts from 0 without the header, hence the + 1. An index equal to ShownCount
    // lands on the new-comment row.
    FCommentGrid->SetCurrentCell(FCommentGrid->Col(), FModel.CurrentComment() + 1);

    // Written only when different, because setText moves the cursor to the end and would disturb
    // typing in the middle of the code. The kana field follows the same rule.
    if (FCode->text() != ToUi(FModel.CodeText()))
        FCode->setText(ToUi(FModel.CodeText()));
    FCode->setEnabled(FModel.CodeEnabled());
    if (FClassCd->GetSelectedIntKey() != FModel.ClassKey()) {
        FClassCd->SelectIntKey(FModel.ClassKey());
        // The key may have no item; the selection is then cleared, so the box does not go on
        // showing another class.
        if (FClassCd->GetSelectedIntKey() != FModel.ClassKey())
            FClassCd->setCurrentIndex(-1);
    }
    if (FKana->text() != ToUi(FModel.Kana()))
        FKana->setText(ToUi(FModel.Kana()));
    const QString message = ToUi(FModel.Message());
    // Equal text is left alone, since setPlainText resets the cursor and the undo history. When
    // the model has cut the text to its line limit the two differ, and the field is rewritten with
    // the shortened text.
    if (FMessage->toPlainText() != message) {
        FMessage->setPlainText(message);
        FMessage->moveCursor(QTextCursor::End);
    }
}

// True means the caller may go on: nothing was modified, the user answered No, or the registration
// succeeded. After No the edit stays in the model until the caller's next step replaces it or
// closes the window.
bool TMstCommentForm::SettlePendingEdit()
{
    if (!FModel.Modified() || !FDialogs.AskYesNo(this, QStringLiteral("変更を登録しますか？")))
        return true;
    // Carries the outcome out of the guarded call: it turns true only after Register returns, so
    // any exception leaves it false.
    bool registered = false;
    RunGuarded(this, [this, &registered] {
        try {
            FModel.Register();
        } catch (const ECommentFieldError &e) {
            // Only a failed field check names a field to focus. The rethrow passes the error on to
            // RunGuarded, and a failed file write goes there directly.
            FocusField(e.Field());
            throw;
        }
        registered = true;
    });
    return registered;
}

void TMstCommentForm::ClassClick(int row)
{
    // A click on the class already selected does nothing, so it neither asks about an edit nor
    // reloads the comments.
    if (FBinding.Refreshing() || row == FModel.SelectedClass() || row >= FModel.ClassCount())
        return;
    // A registration that failed keeps the comment on screen, so nothing typed is lost.
    if (!SettlePendingEdit()) {
        // The click has already moved the grid's highlight; this puts it back on the model's
        // selected class.
        Refresh();
        return;
    }
    RunGuarded(this, [&] { FModel.SelectClass(row); });
}

void TMstCommentForm::CommentClick(int row)
{
    // Row 0 is the header, and comment indexes are one less than grid rows. With three comments,
    // row 4 gives index 3, the new comment.
    if (FBinding.Refreshing() || row < 1 || row - 1 == FModel.CurrentComment())
        return;
    if (!SettlePendingEdit()) {
        Refresh();
        return;
    }
    // The registration may have rebuilt the list; the row clicked still names the same place.
    RunGuarded(this, [&] { FModel.SelectComment(row - 1); });
}

void TMstCommentForm::FuncClick(int keyCode)
{
    switch (FunctionKeyOf(keyCode)) {
    case 0:
        // Key 0 closes with Accepted, while reject ends with Rejected; both settle a pending edit
        // first.
        if (SettlePendingEdit())
            accept();
        break;
    case 3: Delete(); break;
    case 12: Register(); break;
    default: break;
    }
}

void TMstCommentForm::Register()
{
    // Unlike SettlePendingEdit, F12 registers without a question and without looking at Modified.
    RunGuarded(this, [this] {
        try {
            FModel.Register();
        } catch (const ECommentFieldError &e) {
            FocusField(e.Field());
            throw;
        }
    });
}

void TMstCommentForm::Delete()
{
    RunGuarded(this, [this] {
        // Without a target the method ends before any question is asked.
        if (!FModel.DeleteTarget())
            return;
        // An empty master is saved only once the user has been told it will be.
        QString question = QStringLiteral("登録されているコメントを削除しますか？");
        // Has to be asked before the deletion, while the last comment is still in the list.
        if (FModel.DeleteEmptiesMaster())
            question += QStringLiteral("\n最後のコメントです。削除するとコメントマスタは空になります。");
        // The answer is passed on instead of deciding here, because the model also acts on No.
        FModel.Delete(FDialogs.AskYesNo(this, question));
    });
}

// Translates the model's field names into widgets, so the model can report a bad field without
// knowing the window. A new field needs a case here.
void TMstCommentForm::FocusField(TCommentField field)
{
    switch (field) {
    case TCommentField::Code: FCode->setFocus(); break;
    case TCommentField::ClassCd: FClassCd->setFocus(); break;
    case TCommentField::Kana: FKana->setFocus(); break;
    case TCommentField::Message: FMessage->setFocus(); break;
    }
}

void TMstCommentForm::reject()
{
    // A failed registration keeps the window open with the typed text; answering No closes it and
    // drops the edit.
    if (SettlePendingEdit())
        QDialog::reject();
}

} // namespace mirume
