// own
#include "clients/forms/clienteditform.h"

// lower layers
#include "ui/commandguard.h"
#include "ui/formkit.h"

// Qt
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace mirume {

namespace {

// Builds the modal dialogs for a client's fields and for a visit date. Pressing OK converts and
// checks the typed text first, and only a check that passes accepts the dialog; the caller's value
// is written after that, so cancelling leaves it untouched. A blank date field and NullDate stand
// for each other in both directions.
QString Q(const std::string &text) { return ToUi(text); }

double DateOfText(const QString &text)
{
    return text.trimmed().isEmpty() ? NullDate : ParseShortDate(text.toStdString());
}

// OK runs check under the command guard: a refusal is shown and the dialog stays open.
QDialogButtonBox *OkCancel(QDialog *dialog, const std::function<void()> &check)
{
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("キャンセル"));
    // The lambda holds its own copy of check, because the parameter is gone by the time OK is
    // pressed. A throw from check makes RunGuarded return false, and accept is skipped.
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, [dialog, check] {
        if (RunGuarded(dialog, check))
            dialog->accept();
    });
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttons;
}

} // namespace

TClientEditForm::TClientEditForm(const TClient &client, QWidget *parent) : QDialog(parent), FClient(client)
{
    setObjectName(QStringLiteral("ClientEditForm"));
    // An id of 0 marks a client that hasn't been stored yet.
    setWindowTitle(client.Id ? QStringLiteral("相談者の編集") : QStringLiteral("相談者の追加"));
    auto *form = new QFormLayout(this);
    FName = new QLineEdit(Q(client.Name), this);
    FName->setObjectName(QStringLiteral("edtName"));
    FReading = new QLineEdit(Q(client.Reading), this);
    FReading->setObjectName(QStringLiteral("edtReading"));
    FBirthday = new QLineEdit(client.Birthday == NullDate ? QString() : Q(FormatShortDate(client.Birthday)), this);
    FBirthday->setObjectName(QStringLiteral("edtBirthday"));
    FBirthday->setPlaceholderText(QStringLiteral("yyyy/mm/dd"));
    FSex = new QComboBox(this);
    FSex->setObjectName(QStringLiteral("cmbSex"));
    FSex->addItems({QStringLiteral("不明"), QStringLiteral("男"), QStringLiteral("女")});
    // The row index is the stored value, so the order of the items above must not change. A value
    // outside 0 to 2, such as 5, selects row 0.
    FSex->setCurrentIndex(client.Sex >= 0 && client.Sex <= 2 ? client.Sex : 0);
    FNote = new QPlainTextEdit(Q(client.Note), this);
    FNote->setObjectName(QStringLiteral("edtNote"));
    // Without this the Tab key would type a tab into the note instead of moving on to the buttons.
    FNote->setTabChangesFocus(true);
    form->addRow(QStringLiteral("名前 (&N)"), FName);
    form->addRow(QStringLiteral("よみ (&Y)"), FReading);
    form->addRow(QStringLiteral("生年月日 (&B)"), FBirthday);
    form->addRow(QStringLiteral("性別 (&S)"), FSex);
    form->addRow(QStringLiteral("メモ (&M)"), FNote);
    // Client() runs inside the check, so a birthday that can't be parsed is refused in the same
    // way as a field the register's rule rejects.
    form->addRow(OkCancel(this, [this] { CheckClientFields(Client()); }));
    resize(420, 300);
}

TClient TClientEditForm::Client() const
{
    // Starting from the client passed in keeps what the dialog doesn't show, such as the id and
    // the version that UpdateClient relies on.
    TClient c = FClient;
    c.Name = FName->text().trimmed().toStdString();
    c.Reading = FReading->text().trimmed().toStdString();
    c.Birthday = DateOfText(FBirthday->text());
    c.Sex = FSex->currentIndex();
    c.Note = FNote->toPlainText().toStdString();
    return c;
}

bool TClientEditForm::Edit(QWidget *parent, TClient &client)
{
    TClientEditForm form(client, parent);
    if (form.exec() != QDialog::Accepted)
        return false;
    client = form.Client();
    return true;
}

bool TClientEditForm::EditDate(QWidget *parent, double &date)
{
    QDialog dialog(parent);
    dialog.setWindowTitle(QStringLiteral("来談日"));
    auto *form = new QFormLayout(&dialog);
    auto *edit = new QLineEdit(date == NullDate ? QString() : Q(FormatShortDate(date)), &dialog);
    edit->setPlaceholderText(QStringLiteral("yyyy/mm/dd"));
    form->addRow(QStringLiteral("来談日 (&D)"), edit);
    // A refused entry can leave typed at NullDate, so date is assigned only once the dialog is
    // accepted. The check refers to these locals, which outlive exec().
    double typed = date;
    form->addRow(OkCancel(&dialog, [&] {
        typed = DateOfText(edit->text());
        if (typed == NullDate)
            throw Exception("来談日を入れてください。");
    }));
    if (dialog.exec() != QDialog::Accepted)
        return false;
    date = typed;
    return true;
}

} // namespace mirume
