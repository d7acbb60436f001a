// own
#include "clients/forms/importplanform.h"

// lower layers
#include "ui/commandguard.h"
#include "ui/formkit.h"

// Qt
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

// std
#include <algorithm>

namespace mirume {

namespace {

// Lays out the files of an import as table rows and turns what the user picks and types back into
// a plan. Row r stands for plan.Items[r] throughout, so filling the table, reading it back and
// naming a row in an error all rely on that order. The constructor fills the rows from the plan,
// Plan reads them into a fresh copy, and the OK button keeps that copy in FPlan only when each
// date parses. Review runs the dialog modally and hands FPlan to its caller; nothing is stored
// here.
enum TColumn { ColFile, ColName, ColBirthday, ColClient, ColDate, ColCount };

// Only this cell loses its edit flag. The table as a whole cannot be made read-only, since the
// date column has to accept typing.
QTableWidgetItem *Fixed(const QString &text)
{
    auto *item = new QTableWidgetItem(text);
    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    return item;
}

} // namespace

// The plan is copied into FPlan, while clients is read only to fill the combo boxes and need not
// outlive the constructor.
TImportPlanForm::TImportPlanForm(const TImportPlan &plan, const std::vector<TClient> &clients, QWidget *parent)
    : QDialog(parent), FPlan(plan)
{
    setObjectName(QStringLiteral("ImportPlanForm"));
    setWindowTitle(QStringLiteral("保存ファイルの取り込み"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("%1 個のファイルを来談として取り込みます。来談日はファイルの更新日です。"
                                                "違うときは来談日を、別の相談者の来談なら相談者を直してください。")
                                     .arg(plan.Items.size()),
                                 this));
    FFiles = new QTableWidget(static_cast<int>(plan.Items.size()), ColCount, this);
    FFiles->setObjectName(QStringLiteral("grdFiles"));
    FFiles->setHorizontalHeaderLabels({QStringLiteral("ファイル"), QStringLiteral("名前"), QStringLiteral("生年月日"),
                                       QStringLiteral("相談者"), QStringLiteral("来談日")});
    FFiles->verticalHeader()->hide();
    for (int row = 0; row < FFiles->rowCount(); ++row) {
        const TImportItem &item = plan.Items[static_cast<std::size_t>(row)];
        // The client proposed by name and birthday, or a new one; any other may be chosen.
        auto *client = new QComboBox(FFiles);
        // The invalid QVariant stands for a new client, so no id can be mistaken for it. As the
        // first entry it also stays current when no client below matches the proposal.
        client->addItem(QStringLiteral("（新しい相談者）"), QVariant());
        for (const TClient &c : clients) {
            // The id in front tells clients of the same name apart. It is stored as qlonglong
            // because Plan reads it back with toLongLong.
            client->addItem(QStringLiteral("%1 %2").arg(c.Id).arg(ToUi(c.Name)), QVariant::fromValue<qlonglong>(c.Id));
            if (item.Client && c.Id == *item.Client)
                client->setCurrentIndex(client->count() - 1);
        }
        FFiles->setItem(row, ColFile, Fixed(QFileInfo(ToUi(item.Path)).fileName()));
        FFiles->setItem(row, ColName, Fixed(ToUi(item.Reading.Person.Name)));
        FFiles->setItem(row, ColBirthday, Fixed(ToUi(FormatShortDate(item.Reading.Person.Birthday))));
        // Without an item the cell under the combo box would count as editable.
        FFiles->setItem(row, ColClient, Fixed(QString()));
        FFiles->setCellWidget(row, ColClient, client);
        // A plain item is editable by default. Plan parses this text for each row, whether the
        // user touched it or not.
        FFiles->setItem(row, ColDate, new QTableWidgetItem(ToUi(FormatShortDate(item.Date))));
    }
    FFiles->resizeColumnsToContents();
    // Starts from the width found for the column and widens it to the widest combo box of all
    // rows.
    int clientWidth = FFiles->columnWidth(ColClient);
    for (int row = 0; row < FFiles->rowCount(); ++row)
        clientWidth = std::max(clientWidth, FFiles->cellWidget(row, ColClient)->sizeHint().width());
    FFiles->setColumnWidth(ColClient, clientWidth);
    FFiles->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(FFiles, 1);
    if (!plan.Failures.empty()) {
        layout->addWidget(new QLabel(QStringLiteral("読み込めないため取り込まないファイル (%1 個):").arg(plan.Failures.size()), this));
        auto *failures = new QPlainTextEdit(this);
        failures->setObjectName(QStringLiteral("edtFailures"));
        failures->setReadOnly(true);
        for (const TImportFailure &f : plan.Failures)
            failures->appendPlainText(ToUi(f.Message));
        // About six lines are shown; a longer list scrolls and leaves the room to the table.
        failures->setMaximumHeight(failures->fontMetrics().height() * 6);
        layout->addWidget(failures);
    }
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("取り込む"));
    // A plan of failures alone can be read and cancelled, but not imported.
    buttons->button(QDialogButtonBox::Ok)->setEnabled(!plan.Items.empty());
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("キャンセル"));
    // Plan throws before the assignment takes place, so a bad date leaves FPlan as it was, and
    // accept runs only when RunGuarded returns true.
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        if (RunGuarded(this, [this] { FPlan = Plan(); }))
            accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    resize(720, 460);
}

TImportPlan TImportPlanForm::Plan() const
{
    // Starting from FPlan carries paths, readings and failures through unchanged; only Client and
    // Date come from the rows. As this is a copy, a throw halfway leaves FPlan whole.
    TImportPlan plan = FPlan;
    for (int row = 0; row < FFiles->rowCount(); ++row) {
        const std::string text = FromUi(FFiles->item(row, ColDate)->text().trimmed());
        // The unchecked cast relies on the constructor having put a combo box into this column of
        // each row.
        const QVariant client = static_cast<QComboBox *>(FFiles->cellWidget(row, ColClient))->currentData();
        // Assigned for each row, so picking the first entry also removes a client the plan had
        // proposed.
        plan.Items[static_cast<std::size_t>(row)].Client =
            client.isValid() ? std::optional<TRowId>(client.toLongLong()) : std::nullopt;
        try {
            // The parser's error is replaced by one naming the row, counted from 1: index 2 is
            // reported as 3 行目. The first bad date ends the loop.
            plan.Items[static_cast<std::size_t>(row)].Date = ParseShortDate(text);
        } catch (const Exception &) {
            throw Exception(std::to_string(row + 1) + " 行目の来談日「" + text + "」は日付ではありません。yyyy/mm/dd で入れてください。");
        }
    }
    return plan;
}

bool TImportPlanForm::Review(QWidget *parent, TImportPlan &plan, const std::vector<TClient> &clients)
{
    TImportPlanForm form(plan, clients, parent);
    if (form.exec() != QDialog::Accepted)
        return false;
    // Reached only after OK, so a cancel leaves the caller's plan untouched. FPlan was already
    // checked then; calling Plan again could throw here.
    plan = form.FPlan;
    return true;
}

} // namespace mirume
