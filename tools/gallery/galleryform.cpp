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

// Qt
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace mirume {

TGalleryForm::TGalleryForm(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("GalleryForm"));
    setWindowTitle(QStringLiteral("ミルメ — コントロール見本"));
    auto *root = new QVBoxLayout(this);

    auto *entry = new QGroupBox(QStringLiteral("入力欄（Enter で次の欄へ）"), this);
    auto *form = new QFormLayout(entry);

    auto *eedName = new TEMREdit(entry);
    eedName->setText(QStringLiteral("山田 花子"));
    eedName->SetFocusColor(QColor(255, 255, 204));
    eedName->SetImeMode(TImeMode::imHira);
    form->addRow(QStringLiteral("氏名"), eedName);

    FBirthDay = new TJpDateEdit(entry);
    FBirthDay->SetDate(EncodeDate(1980, 4, 3));
    form->addRow(QStringLiteral("生年月日"), FBirthDay);

    auto *emcGender = new TEMRMultiLineComboBox(entry);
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
    order->SetOnMoveFocus([memo](TEMRKeyOrder *, QWidget *source, QWidget *, TMoveFocusAction &action) {
        if (source == memo)
            action = TMoveFocusAction::maCancel;
    });

    auto *buttons = new QHBoxLayout();
    auto *btnCommand = new TEMRDblLineCommandButton(this);
    btnCommand->SetCaption(QStringLiteral("F12"));
    btnCommand->SetCaption2(QStringLiteral("設定"));
    QFont small = btnCommand->font();
    small.setPointSize(7);
    btnCommand->setFont(small);
    btnCommand->SetFontColor(QColor(128, 128, 0));
    btnCommand->SetVirtualKey(Qt::Key_F12);
    btnCommand->setMinimumSize(72, 36);
    buttons->addWidget(btnCommand);
    connect(btnCommand, &QAbstractButton::clicked, this, [this] { Report(QStringLiteral("設定ボタン")); });

    auto *btnWait = new QPushButton(QStringLiteral("待機画面"), this);
    auto *btnAbout = new QPushButton(QStringLiteral("バージョン情報"), this);
    buttons->addWidget(btnWait);
    buttons->addWidget(btnAbout);
    buttons->addStretch();
    root->addLayout(buttons);
    connect(btnWait, &QPushButton::clicked, this, [this] {
        auto *wait = new TWaitForm(this);
        wait->setAttribute(Qt::WA_DeleteOnClose);
        wait->show();
        QTimer::singleShot(1500, wait, &QWidget::close);
    });
    connect(btnAbout, &QPushButton::clicked, this, [this] {
        TAboutForm about(QStringLiteral(MIRUME_VERSION), this);
        about.exec();
    });

    FStatus = new QLabel(QStringLiteral("F キーまたはボタンを押してください。"), this);
    root->addWidget(FStatus);

    auto *preview = new TEMRFuncButtons(this);
    preview->SetDisableIfEmpty(true);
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
    connect(FFuncs, &TEMREscFuncButtons::OnCustomClick, this, [this](int key) {
        if (key == TEMREscFuncButtons::EscKeyCode)
            close();
        else
            Report(QStringLiteral("キーコード %1 (F%2)").arg(key).arg(key - TEMREscFuncButtons::F1KeyCode + 1));
    });

    resize(560, sizeHint().height());
}

void TGalleryForm::Report(const QString &text)
{
    FStatus->setText(text);
}

} // namespace mirume
