// own
#include "tools/gallery/galleryform.h"

// lower layers
#include "core/datenum.h"
#include "ui/controls/emrdbllinecommandbutton.h"
#include "ui/controls/emredit.h"
#include "ui/controls/emrescfuncbuttons.h"
#include "ui/controls/emrfuncbuttons.h"
#include "ui/controls/emrkeyorder.h"
#include "ui/controls/emrmultilinecombobox.h"
#include "ui/dateedit/jpdateedit.h"
#include "ui/dialogs/aboutform.h"
#include "ui/dialogs/waitform.h"
#include "ui/grid/ctrlgrid.h"

// Qt
#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace mirume {

// Builds a window that shows the kit's controls with sample data, stacked from top to bottom: an
// entry form, two grids, a row of buttons, a status line and two rows of function buttons. The
// constructor creates and connects everything, and the two Build methods return finished grids for
// it to place. Most click handlers end in Report, which writes to the status label, while others
// open a dialog or close the window. Widgets are created with this window or its entry group as
// parent, so Qt deletes them with it.
TGalleryForm::TGalleryForm(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("GalleryForm"));
    setWindowTitle(QStringLiteral("コントロール見本"));
    auto *root = new QVBoxLayout(this);

    auto *entry = new QGroupBox(QStringLiteral("入力欄（Enter で次の欄へ）"), this);
    auto *form = new QFormLayout(entry);

    auto *eedName = new TEMREdit(entry);
    eedName->setText(QStringLiteral("山田 花子"));
    eedName->SetFocusColor(QColor(255, 255, 204));
    eedName->SetImeMode(TImeMode::imHira);
    form->addRow(QStringLiteral("氏名"), eedName);

    // Kept in a member because BirthDay() hands this control to callers.
    FBirthDay = new TJpDateEdit(entry);
    FBirthDay->SetDate(EncodeDate(1980, 4, 3));
    form->addRow(QStringLiteral("生年月日"), FBirthDay);

    auto *emcGender = new TEMRMultiLineComboBox(entry);
    // Each item is "key;text", and SelectIntKey looks for the key and not the position: key 2
    // selects 女, which is the first entry.
    emcGender->SetItems({QStringLiteral("2;女"), QStringLiteral("1;男")});
    emcGender->Rearrange();
    emcGender->SelectIntKey(2);
    form->addRow(QStringLiteral("性別"), emcGender);

    auto *emcMethod = new TEMRMultiLineComboBox(entry);
    emcMethod->SetItems({QStringLiteral("0;食事摂取基準"), QStringLiteral("1;基礎代謝×活動係数"),
                         QStringLiteral("2;METs基準")});
    emcMethod->SelectIntKey(0);
    form->addRow(QStringLiteral("算出方法"), emcMethod);

    auto *eedHeight = new TEMREdit(entry);
    eedHeight->setText(QStringLiteral("158.5"));
    eedHeight->SetImeMode(TImeMode::imClose);
    eedHeight->SetFocusColor(QColor(255, 255, 204));
    form->addRow(QStringLiteral("身長 [cm]"), eedHeight);

    auto *memo = new QPlainTextEdit(entry);
    memo->setPlainText(QStringLiteral("朝食を抜くことが多い。\n（この欄では Enter が改行になります）"));
    memo->setMaximumHeight(56);
    form->addRow(QStringLiteral("メモ"), memo);
    root->addWidget(entry);

    auto *order = new TEMRKeyOrder(this);
    // Enter normally moves the focus on. Cancelling the move when it starts from the memo leaves
    // the key to the memo, where it inserts a line break. The lambda copies the pointer, so it
    // stays usable after the constructor returns.
    order->SetOnMoveFocus([memo](TEMRKeyOrder *, QWidget *source, QWidget *, TMoveFocusAction &action) {
        if (source == memo)
            action = TMoveFocusAction::maCancel;
    });

    root->addWidget(BuildMenuGrid());
    root->addWidget(BuildControlGrid());

    auto *buttons = new QHBoxLayout();
    auto *btnCommand = new TEMRDblLineCommandButton(this);
    btnCommand->SetCaption(QStringLiteral("F12"));
    btnCommand->SetCaption2(QStringLiteral("設定"));
    // font() gives a read-only reference, so a copy is changed and set back.
    QFont small = btnCommand->font();
    small.setPointSize(7);
    btnCommand->setFont(small);
    btnCommand->SetFontColor(QColor(128, 128, 0));
    btnCommand->SetVirtualKey(Qt::Key_F12);
    btnCommand->setMinimumSize(72, 36);
    buttons->addWidget(btnCommand);
    // Captures this and not the label: FStatus is still null here and is created further down,
    // before a click can arrive.
    connect(btnCommand, &QAbstractButton::clicked, this, [this] { Report(QStringLiteral("設定ボタン")); });

    auto *btnWait = new QPushButton(QStringLiteral("待機画面"), this);
    auto *btnAbout = new QPushButton(QStringLiteral("バージョン情報"), this);
    buttons->addWidget(btnWait);
    buttons->addWidget(btnAbout);
    buttons->addStretch();
    root->addLayout(buttons);
    connect(btnWait, &QPushButton::clicked, this, [this] {
        // show() returns at once, so the form must live on the heap and delete itself on closing.
        // The timer has the form as its context object, so if the form is closed and deleted
        // within the 1.5 seconds the call is dropped.
        auto *wait = new TWaitForm(this);
        wait->setAttribute(Qt::WA_DeleteOnClose);
        wait->show();
        QTimer::singleShot(1500, wait, &QWidget::close);
    });
    connect(btnAbout, &QPushButton::clicked, this, [this] {
        // exec() blocks until the dialog is closed, so a local object is enough here.
        TAboutForm about(QStringLiteral(MIRUME_VERSION), this);
        about.exec();
    });

    FStatus = new QLabel(QStringLiteral("F キーまたはボタンを押してください。"), this);
    root->addWidget(FStatus);

    auto *preview = new TEMRFuncButtons(this);
    preview->SetDisableIfEmpty(true);
    // The position in the list is the button index. The empty string at index 1 keeps the later
    // captions on their keys: 前頁 at index 2 is reported as Shift+F3.
    const QStringList previewCaptions{QStringLiteral("閉じる"), QString(), QStringLiteral("前頁"), QStringLiteral("次頁"),
                                      QStringLiteral("縮小"), QStringLiteral("拡大"), QStringLiteral("出力"),
                                      QStringLiteral("印刷設定"), QStringLiteral("印刷")};
    for (int i = 0; i < previewCaptions.size(); ++i)
        preview->SetCaption(i, previewCaptions[i]);
    preview->SetExtendState(TFunctionExtendState::fesShift);
    preview->setFixedHeight(33);
    root->addWidget(new QLabel(QStringLiteral("Shift + F キーの列"), this));
    root->addWidget(preview);
    connect(preview, &TEMRFuncButtons::OnClick, this,
            [this](int button) { Report(QStringLiteral("Shift+F%1").arg(button + 1)); });

    FFuncs = new TEMREscFuncButtons(this);
    FFuncs->SetDisableIfEmpty(true);
    FFuncs->SetCaptionEsc(QStringLiteral("閉じる"));
    FFuncs->SetCaption(0, QStringLiteral("ヘルプ"));
    FFuncs->SetCaption(2, QStringLiteral("削除"));
    FFuncs->SetCaption(6, QStringLiteral("行削除"));
    FFuncs->SetCaption(8, QStringLiteral("検索"));
    FFuncs->SetCaption(11, QStringLiteral("登録"));
    FFuncs->setFixedHeight(33);
    root->addWidget(FFuncs);
    // Esc is tested first because the F number is counted from F1KeyCode and has no meaning for
    // it. F1KeyCode itself gives 1, and F1KeyCode + 8 gives F9.
    connect(FFuncs, &TEMREscFuncButtons::OnCustomClick, this, [this](int key) {
        if (key == TEMREscFuncButtons::EscKeyCode)
            close();
        else
            Report(QStringLiteral("キーコード %1 (F%2)").arg(key).arg(key - TEMREscFuncButtons::F1KeyCode + 1));
    });

    // Must stay after the last addWidget, since sizeHint() covers just what the layout holds at
    // that moment.
    resize(560, sizeHint().height());
}

// Works from the meals table: rows are counted first, then filled meal by meal with one running
// row index, and the height is summed at the end.
TCtrlGrid *TGalleryForm::BuildMenuGrid()
{
    // A day's menu as the main window shows it: one merged label per meal, the meal's
    // colour across its rows, an empty row after each meal's dishes.
    struct TMeal { QString Label; QColor Color; QStringList Dishes; QStringList Ratios; };
    const TMeal meals[] = {
        {QStringLiteral("朝食"), QColor(0xDD, 0xFF, 0xFF), {QStringLiteral("ごはん"), QStringLiteral("みそ汁")},
         {QStringLiteral("1"), QStringLiteral("1")}},
        {QStringLiteral("昼食"), QColor(0xFF, 0xFF, 0xDD), {QStringLiteral("焼き魚定食")}, {QStringLiteral("0.5")}},
        {QStringLiteral("夕食"), QColor(0xFF, 0xDD, 0xBB), {}, {}},
    };
    auto *grid = new TCtrlGrid(this);
    int rows = 0;
    // The extra 1 is the empty row, so a meal without dishes still has a row to carry its label:
    // (2 + 1) + (1 + 1) + (0 + 1) = 6.
    for (const TMeal &m : meals)
        rows += int(m.Dishes.size()) + 1;
    grid->SetColCountEx(3);
    grid->SetRowCountEx(rows);
    grid->SetFixedColsEx(1);
    grid->SetFixedRowsEx(0);
    grid->SetColWidth(0, 48);
    grid->SetColWidth(1, 256);
    grid->SetColWidth(2, 32);
    int row = 0;
    for (const TMeal &m : meals) {
        const int first = row;
        // Runs one step past the last dish to make the empty row. row is not reset between meals:
        // 昼食 starts at 3 and leaves it at 5, where 夕食 begins.
        for (qsizetype i = 0; i <= m.Dishes.size(); ++i, ++row) {
            const bool dish = i < m.Dishes.size();
            grid->SetText(1, row, dish ? m.Dishes[i] : QString());
            grid->SetText(2, row, dish ? m.Ratios[i] : QString());
            for (int col = 1; col <= 2; ++col) {
                grid->SetColor(col, row, m.Color);
                grid->SetReadOnly(col, row, !dish);
            }
        }
        // row already points at the next meal, so the merged label ends at row - 1. For 朝食 it
        // covers rows 0 to 2.
        grid->CreateControl(0, first, 0, row - 1, cckMerged);
        grid->SetText(0, first, m.Label);
    }
    // Adds a pixel per row for the grid line, then both frame edges and the height of a horizontal
    // scroll bar, so that all rows fit without vertical scrolling.
    int height = 0;
    for (int r = 0; r < rows; ++r)
        height += grid->RowHeight(r) + 1;
    grid->setFixedHeight(height + 2 * grid->frameWidth() + grid->horizontalScrollBar()->sizeHint().height());
    grid->SetTopRow(0);
    return grid;
}

// Row 0 holds the headers and row 1 the controls, each created over a single cell and then given
// its value.
TCtrlGrid *TGalleryForm::BuildControlGrid()
{
    // Cell controls: a key;text combo, a date entry and a check box laid over cells.
    auto *grid = new TCtrlGrid(this);
    grid->SetColCountEx(4);
    grid->SetRowCountEx(2);
    grid->SetFixedColsEx(0);
    grid->SetFixedRowsEx(1);
    const QStringList headers{QStringLiteral("区分"), QStringLiteral("日付"), QStringLiteral("確認"),
                              QStringLiteral("備考")};
    const int widths[] = {120, 170, 48, 150};
    // The count 4 must match the column count and the lengths of headers and widths.
    for (int col = 0; col < 4; ++col) {
        grid->SetText(col, 0, headers[col]);
        grid->SetColWidth(col, widths[col]);
    }
    grid->SetRowHeight(1, 24);
    // qobject_cast gives null when the returned widget is of another type, and the setup is then
    // skipped.
    if (auto *combo = qobject_cast<TEMRMultiLineComboBox *>(grid->CreateControl(0, 1, 0, 1, cckMultiLineComboBox))) {
        combo->SetItems({QStringLiteral("1;主食"), QStringLiteral("2;副菜"), QStringLiteral("3;主菜")});
        combo->SelectIntKey(3);
    }
    if (auto *date = qobject_cast<TJpDateEdit *>(grid->CreateControl(1, 1, 1, 1, cckDateEdit)))
        date->SetDate(EncodeDate(2019, 5, 1));
    if (auto *check = qobject_cast<QCheckBox *>(grid->CreateControl(2, 1, 2, 1, cckCheckBox)))
        check->setChecked(true);
    grid->SetText(3, 1, QStringLiteral("令和元年の初日"));
    // Written out for exactly two rows, with 2 for their grid lines. Another row would have to be
    // added to this sum.
    grid->setFixedHeight(grid->RowHeight(0) + grid->RowHeight(1) + 2 + 2 * grid->frameWidth()
                         + grid->horizontalScrollBar()->sizeHint().height());
    return grid;
}

// Replaces the previous text, so the label shows the latest event and no log.
void TGalleryForm::Report(const QString &text)
{
    FStatus->setText(text);
}

} // namespace mirume
