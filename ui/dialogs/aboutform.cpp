// own
#include "ui/dialogs/aboutform.h"

// lower layers
#include "core/exceptions.h"

// Qt
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

namespace mirume {

// Child widgets are placed by fixed coordinates, not by a layout, so a longer text or an added
// line must be fitted into the 330 x 160 area by hand.
TAboutForm::TAboutForm(const QString &version, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowCloseButtonHint)
{
    // A version of nothing but blanks counts as empty too. The test comes before any child widget
    // is made; the label later shows the text untrimmed.
    if (version.trimmed().isEmpty())
        throw Exception("バージョン情報が見つかりません。");
    setObjectName(QStringLiteral("AboutForm"));
    setWindowTitle(QStringLiteral("このソフトについて"));
    setFixedSize(330, 160);

    QIcon icon = QApplication::windowIcon();
    if (icon.isNull())
        icon = style()->standardIcon(QStyle::SP_MessageBoxInformation);
    auto *image = new QLabel(this);
    image->setPixmap(icon.pixmap(32, 32));
    image->setGeometry(16, 16, 32, 32);

    // Outside a layout a label does not take the size of its text by itself, hence adjustSize. As
    // a child of the dialog it is freed with it.
    auto addLabel = [this](const QString &text, int x, int y) {
        auto *label = new QLabel(text, this);
        label->move(x, y);
        label->adjustSize();
        return label;
    };
    addLabel(QStringLiteral("ミルメ"), 64, 16);
    addLabel(QStringLiteral("食事バランス診断システム"), 64, 32);
    addLabel(QStringLiteral("version"), 64, 64);
    FLblVersion = addLabel(version, 112, 64);
    FLblVersion->setObjectName(QStringLiteral("lblVersion"));
    // The food table's publisher asks every program that uses its figures to name the source.
    addLabel(QStringLiteral("食品の値: 日本食品標準成分表（八訂）増補2023年"), 16, 92)->setObjectName(QStringLiteral("lblFoodSource"));

    FBtnOK = new QPushButton(QStringLiteral("OK"), this);
    FBtnOK->setObjectName(QStringLiteral("btnOK"));
    FBtnOK->setDefault(true);
    FBtnOK->setGeometry(127, 124, 75, 25);
    connect(FBtnOK, &QPushButton::clicked, this, &QDialog::accept);
}

void TAboutForm::showEvent(QShowEvent *event)
{
    // Centred on the owner, as the help menu opens it over the main window.
    if (QWidget *owner = parentWidget()) {
        // window() climbs to the top-level window, as the parent may be a widget inside it. An
        // owner at x 100 and 800 wide gives 100 + (800 - 330) / 2 = 335.
        const QRect o = owner->window()->geometry();
        move(o.x() + (o.width() - width()) / 2, o.y() + (o.height() - height()) / 2);
    }
    QDialog::showEvent(event);
}

} // namespace mirume
