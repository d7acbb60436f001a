// own
#include "clients/forms/savevisitform.h"

// lower layers
#include "ui/commandguard.h"
#include "ui/formkit.h"

// Qt
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace mirume {

namespace {
// Asks where a record goes: over the visit it was opened from, or into a new visit of an existing
// or new client. The constructor sets the starting answers from the origin, the person and today's
// date, and the radio buttons decide whether client and date take part. Choice computes its answer
// from the controls at each call, so it follows later changes and can throw each time.
QString Q(const std::string &text) { return ToUi(text); }
} // namespace

TSaveVisitForm::TSaveVisitForm(const TClientsModel &model, const TVisitPerson &person, const TVisitOrigin *origin,
                               double today, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("SaveVisitForm"));
    setWindowTitle(QStringLiteral("相談者に保存"));
    auto *form = new QFormLayout(this);
    FOver = new QRadioButton(origin ? QStringLiteral("開いた来談 %1 に上書き (&O)").arg(Q(origin->Caption))
                                    : QStringLiteral("開いた来談に上書き (&O)"),
                             this);
    FOver->setObjectName(QStringLiteral("rbOver"));
    // Without an origin there is nothing to overwrite, so this button stays disabled and the new
    // visit is checked instead.
    FOver->setEnabled(origin != nullptr);
    FNew = new QRadioButton(QStringLiteral("新しい来談として保存 (&N)"), this);
    FNew->setObjectName(QStringLiteral("rbNew"));
    (origin ? FOver : FNew)->setChecked(true);
    FClient = new QComboBox(this);
    FClient->setObjectName(QStringLiteral("cmbClient"));
    FClient->addItem(QStringLiteral("（新しい相談者: %1）").arg(Q(person.Name)), QVariant());
    // The origin's client takes precedence, and the model is asked only when there is no origin.
    // With no proposal, or one missing from the list, the new client stays selected.
    const std::optional<TRowId> proposed = origin ? std::optional<TRowId>(origin->ClientId) : model.ProposedClient(person);
    for (const TClient &c : model.AllClients()) {
        FClient->addItem(Q(c.Name) + (c.Birthday == NullDate ? QString() : QStringLiteral("　") + Q(FormatShortDate(c.Birthday))),
                         QVariant::fromValue<qlonglong>(c.Id));
        if (proposed && c.Id == *proposed)
            FClient->setCurrentIndex(FClient->count() - 1);
    }
    FDate = new QLineEdit(Q(FormatShortDate(today)), this);
    FDate->setObjectName(QStringLiteral("edtDate"));
    form->addRow(FOver);
    form->addRow(FNew);
    form->addRow(QStringLiteral("相談者 (&C)"), FClient);
    form->addRow(QStringLiteral("来談日 (&D)"), FDate);
    // The two buttons exclude each other, so FNew toggles on a change in either direction and one
    // connection is enough. The direct call below sets the starting state, because setChecked ran
    // before the connection existed.
    const auto follow = [this] {
        FClient->setEnabled(FNew->isChecked());
        FDate->setEnabled(FNew->isChecked());
    };
    connect(FNew, &QRadioButton::toggled, this, follow);
    follow();
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("保存"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("キャンセル"));
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        // Called only for its exception; the result is dropped and the dialog closes when the date
        // parses.
        if (RunGuarded(this, [this] { Choice(); }))
            accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    form->addRow(buttons);
    setMinimumWidth(400);
}

TSaveVisitChoice TSaveVisitForm::Choice() const
{
    TSaveVisitChoice choice;
    choice.OverOrigin = FOver->isChecked();
    // When overwriting, Client and Date keep their defaults, and the text of the disabled date
    // field is not parsed, so it cannot block the save. Otherwise an empty Client means the new
    // client entry.
    if (!choice.OverOrigin) {
        const QVariant id = FClient->currentData();
        if (id.isValid())
            choice.Client = id.toLongLong();
        choice.Date = ParseShortDate(FDate->text().toStdString());
    }
    return choice;
}

} // namespace mirume
