// own
#include "app/copymealform.h"

// lower layers
#include "ui/controls/emrescfuncbuttons.h"
#include "ui/formkit.h"

// Qt
#include <QComboBox>
#include <QLabel>
#include <QVBoxLayout>

namespace mirume {

// The targets are moved into FTargetList before the body runs, so the body reads the member; the
// parameter is empty by then.
TCopyMealForm::TCopyMealForm(const std::string &source, std::vector<TCopyTarget> targets, QWidget *parent)
    : QDialog(parent), FTargetList(std::move(targets))
{
    setObjectName(QStringLiteral("CopyMealForm"));
    setWindowTitle(QStringLiteral("食事の複製"));
    setProperty("helpKeyword", QStringLiteral("HLP_IDH_COPYMENU"));
    FLabel = new QLabel(QStringLiteral("「%1」の料理を、同じ食事の最後に複製します。\n複製先の日:")
                            .arg(QString::fromStdString(source)),
                        this);
    FTargets = new QComboBox(this);
    FTargets->setObjectName(QStringLiteral("cmbTargetDay"));
    // The day goes in as the item's data, so TargetDay and SelectTargetDay work with days and not
    // with rows: with days 0 and 2 on offer, day 2 sits on row 1.
    for (const TCopyTarget &target : FTargetList)
        FTargets->addItem(QString::fromStdString(target.FCaption), target.FDay);
    FLabel->setBuddy(FTargets);
    FFuncs = MakeFuncBar(this, QStringLiteral("efbFuncs"), {{12, QStringLiteral("複製")}});
    // The test of TargetDay asks whether a day is chosen, not whether it is nonzero, so day 0 is
    // accepted. With no targets, F12 does nothing and only Esc closes the dialog.
    connect(FFuncs, &TEMREscFuncButtons::OnCustomClick, this, [this](int key) {
        if (key == TEMREscFuncButtons::EscKeyCode)
            reject();
        else if (FunctionKeyOf(key) == 12 && TargetDay())
            accept();
    });

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(FLabel);
    layout->addWidget(FTargets);
    layout->addStretch();
    layout->addWidget(FFuncs);
    resize(560, 170);
}

std::optional<int> TCopyMealForm::TargetDay() const
{
    // An empty combo box has index -1. Its data would convert to 0 and pass for the first day.
    if (FTargets->currentIndex() < 0)
        return std::nullopt;
    return FTargets->currentData().toInt();
}

void TCopyMealForm::SelectTargetDay(int day)
{
    // findData gives -1 for a day that is not on offer. The present choice then stays, where
    // setting index -1 would clear it.
    const int index = FTargets->findData(day);
    if (index >= 0)
        FTargets->setCurrentIndex(index);
}

} // namespace mirume
