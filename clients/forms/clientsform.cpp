// own
#include "clients/forms/clientsform.h"
#include "clients/forms/clienteditform.h"
#include "clients/forms/importplanform.h"
#include "clients/forms/rowstablemodel.h"

// lower layers
#include "core/numberformat.h"
#include "ui/dialogs/dialogs.h"

// Qt
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>

// std
#include <algorithm>

namespace mirume {

namespace {

// Shows the clients and the current client's visits in two tables and turns clicks, typing and
// selection into commands on the model. Data runs one way round: a widget signal goes through
// FBinding to the model, the model notifies, and Refresh brings the widgets back in line with it.
// The row models hold no data of their own but read the model's lists when a cell is drawn, so
// their row counts must be reset after a change. Dialogs are reached through FDialogs and
// FEditors, and commands that report a result write it to the status line last.
QString Q(const std::string &text) { return ToUi(text); }
QString DateText(double day) { return day == NullDate ? QString() : Q(FormatShortDate(day)); }
// Unknown is left blank in the list, whereas the edit dialog spells it out.
QString SexText(int sex) { return sex == 1 ? QStringLiteral("男") : sex == 2 ? QStringLiteral("女") : QString(); }
QString Figure(const std::optional<double> &value, int decimals)
{
    return value ? Q(FormatFixed(*value, decimals)) : QString();
}

// Each column as wide as its header or its widest likely text, whichever is wider, without
// measuring every row of a long list.
QTableView *MakeTable(QWidget *parent, const QString &name, TRowsTableModel *rows, const QStringList &samples)
{
    auto *table = new QTableView(parent);
    table->setObjectName(name);
    // The model has to be set before the column widths, as there are no sections to resize without
    // it. It also creates the selection model that BuildControls connects to.
    table->setModel(rows);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    // One selected row at a time matches the model, which knows a single current client.
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->verticalHeader()->hide();
    table->horizontalHeader()->setStretchLastSection(true);
    table->setAlternatingRowColors(true);
    table->verticalHeader()->setDefaultSectionSize(table->fontMetrics().height() + 6);
    const QFontMetrics metrics = table->fontMetrics();
    for (int c = 0; c < samples.size(); ++c) {
        const QString header = rows->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        // The wider text plus 20 pixels: a header of 40 and a sample of 70 give 90. The last
        // column stretches over the remaining width whatever its sample.
        table->horizontalHeader()->resizeSection(
            c, std::max(metrics.horizontalAdvance(header), metrics.horizontalAdvance(samples[c])) + 20);
    }
    return table;
}

} // namespace

// The controls are built before the subscription and the first Refresh, since Refresh reaches into
// the tables, the buttons and the status label. FEditors starts out with the real dialogs, and the
// click handlers call them only through it.
TClientsForm::TClientsForm(TClientsModel &model, std::function<void(const TVisitOrigin &)> open,
                           std::function<void(TRowId)> trend, TDialogs &dialogs, QWidget *parent)
    : QWidget(parent), FModel(model), FOpen(std::move(open)), FTrend(std::move(trend)), FDialogs(dialogs),
      FEditors{&TClientEditForm::Edit, &TClientEditForm::EditDate, &TImportPlanForm::Review}, FBinding(this, [this] { Refresh(); })
{
    setObjectName(QStringLiteral("ClientsForm"));
    setWindowTitle(QStringLiteral("相談者"));
    setProperty("helpKeyword", QStringLiteral("HLP_IDH_CLIENTSFORM"));
    BuildControls();
    FChanged = FModel.OnChanged([this] { Refresh(); });
    Refresh();
}

TClientsForm::~TClientsForm() = default;

QPushButton *TClientsForm::AddButton(QWidget *parent, const QString &name, const QString &caption,
                                     void (TClientsForm::*click)())
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(name);
    // The member pointer is copied into the lambda and called on this form. Every button thus goes
    // through FBinding.Command, as do the double clicks on the tables.
    connect(button, &QPushButton::clicked, this, [this, click] { FBinding.Command([this, click] { (this->*click)(); }); });
    return button;
}

// Looks the button up by the object name AddButton gave it. An unknown name gives null, which
// Refresh would dereference, so a renamed button must be renamed there as well.
QPushButton *TClientsForm::Button(const QString &name) const { return findChild<QPushButton *>(name); }

void TClientsForm::BuildControls()
{
    // The cell functions below keep this reference after the method returns. It refers to the
    // model itself rather than to a local, so the model has to outlive the form.
    const TClientsModel &m = FModel;
    FClientRows = new TRowsTableModel(
        {QStringLiteral("番号"), QStringLiteral("名前"), QStringLiteral("よみ"), QStringLiteral("生年月日"),
         QStringLiteral("性別"), QStringLiteral("来談数"), QStringLiteral("最終来談日")},
        [&m](int row, int column) {
            // There is no range check here: the row is valid because Refresh sets the row count to
            // the size of Shown().
            const TClient &c = m.Shown()[static_cast<std::size_t>(row)];
            switch (column) {
            case 0: return QString::number(c.Id);
            case 1: return Q(c.Name);
            case 2: return Q(c.Reading);
            case 3: return DateText(c.Birthday);
            case 4: return SexText(c.Sex);
            case 5: return QString::number(c.VisitCount);
            default: return DateText(c.LastVisit);
            }
        },
        {0, 5}, this);
    FVisitRows = new TRowsTableModel(
        {QStringLiteral("来談日"), QStringLiteral("体重"), QStringLiteral("BMI"), QStringLiteral("エネルギー 摂取 / 目標"),
         QStringLiteral("食塩相当量"), QStringLiteral("保存した人")},
        [&m](int row, int column) {
            // Valid under the same rule as the client rows, with the count taken from Visits().
            const TVisit &v = m.Visits()[static_cast<std::size_t>(row)];
            const TVisitFigures &f = v.Figures;
            switch (column) {
            case 0: return DateText(v.Date);
            case 1: return f.Weight ? Q(ShortestDecimal(*f.Weight)) : QString();
            case 2: return Figure(f.Bmi, 1);
            // Eaten energy comes before the target, both without decimals, as in "1850 / 2000".
            case 3: return Q(FormatFixed(f.EatenEnergy, 0) + " / " + FormatFixed(f.TargetEnergy, 0));
            case 4: return Figure(f.EatenNutrients[13], 1) + QStringLiteral(" g");
            default: return Q(v.ChangedBy);
            }
        },
        {1, 2, 3, 4}, this);

    auto *layout = new QVBoxLayout(this);
    auto *searchRow = new QHBoxLayout;
    auto *searchLabel = new QLabel(QStringLiteral("検索 (&F)"), this);
    FSearch = new QLineEdit(this);
    FSearch->setObjectName(QStringLiteral("edtSearch"));
    FSearch->setPlaceholderText(QStringLiteral("名前・よみの一部"));
    FSearch->setClearButtonEnabled(true);
    searchLabel->setBuddy(FSearch);
    searchRow->addWidget(searchLabel);
    searchRow->addWidget(FSearch, 1);
    layout->addLayout(searchRow);

    auto *splitter = new QSplitter(Qt::Vertical, this);
    auto *clientPane = new QWidget(splitter);
    auto *clientLayout = new QVBoxLayout(clientPane);
    clientLayout->setContentsMargins(0, 0, 0, 0);
    FClients = MakeTable(clientPane, QStringLiteral("grdClients"), FClientRows,
                         {QStringLiteral("99999"), QStringLiteral("見本 花子子子"), QStringLiteral("みほん はなこ"),
                          QStringLiteral("2026/12/31"), QStringLiteral("女"), QStringLiteral("999"),
                          QStringLiteral("2026/12/31")});
    clientLayout->addWidget(FClients);
    auto *clientButtons = new QHBoxLayout;
    clientButtons->addWidget(AddButton(clientPane, QStringLiteral("btnAdd"), QStringLiteral("追加 (&A)"), &TClientsForm::AddClientClick));
    clientButtons->addWidget(AddButton(clientPane, QStringLiteral("btnEdit"), QStringLiteral("編集 (&E)"), &TClientsForm::EditClientClick));
    clientButtons->addWidget(AddButton(clientPane, QStringLiteral("btnDelete"), QStringLiteral("削除 (&D)"), &TClientsForm::DeleteClientClick));
    clientButtons->addWidget(AddButton(clientPane, QStringLiteral("btnTrend"), QStringLiteral("経過 (&T)"), &TClientsForm::TrendClick));
    clientButtons->addStretch(1);
    clientButtons->addWidget(AddButton(clientPane, QStringLiteral("btnImport"), QStringLiteral("取り込み (&I)"), &TClientsForm::ImportClick));
    clientButtons->addWidget(AddButton(clientPane, QStringLiteral("btnBackup"), QStringLiteral("バックアップ (&B)"), &TClientsForm::BackupClick));
    clientLayout->addLayout(clientButtons);

    auto *visitPane = new QWidget(splitter);
    auto *visitLayout = new QVBoxLayout(visitPane);
    visitLayout->setContentsMargins(0, 0, 0, 0);
    visitLayout->addWidget(new QLabel(QStringLiteral("来談"), visitPane));
    FVisits = MakeTable(visitPane, QStringLiteral("grdVisits"), FVisitRows,
                        {QStringLiteral("2026/12/31"), QStringLiteral("999.9"), QStringLiteral("99.9"),
                         QStringLiteral("9999 / 9999"), QStringLiteral("99.9 g"), QStringLiteral("someone@host")});
    visitLayout->addWidget(FVisits);
    auto *visitButtons = new QHBoxLayout;
    visitButtons->addWidget(AddButton(visitPane, QStringLiteral("btnOpen"), QStringLiteral("開く (&O)"), &TClientsForm::OpenVisitClick));
    visitButtons->addWidget(AddButton(visitPane, QStringLiteral("btnVisitDate"), QStringLiteral("来談日の変更"), &TClientsForm::VisitDateClick));
    visitButtons->addWidget(AddButton(visitPane, QStringLiteral("btnDeleteVisit"), QStringLiteral("来談の削除"), &TClientsForm::DeleteVisitClick));
    visitButtons->addWidget(AddButton(visitPane, QStringLiteral("btnExport"), QStringLiteral("保存ファイルに書き出し (&X)"), &TClientsForm::ExportVisitClick));
    visitButtons->addStretch(1);
    visitLayout->addLayout(visitButtons);
    splitter->addWidget(clientPane);
    splitter->addWidget(visitPane);
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 2);
    layout->addWidget(splitter, 1);
    FStatus = new QLabel(this);
    FStatus->setObjectName(QStringLiteral("lblStatus"));
    layout->addWidget(FStatus);

    connect(FSearch, &QLineEdit::textChanged, this,
            [this](const QString &text) { FBinding.Edit([&] { FModel.Search(FromUi(text)); }); });
    connect(FClients->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex &current) {
        // An invalid index means that no row is current, which the model knows as -1.
        FBinding.Edit([&] { FModel.Select(current.isValid() ? current.row() : -1); });
    });
    // A double click does what the edit button does, but isn't held back by the button being
    // disabled, so the handlers check for a current row themselves.
    connect(FClients, &QTableView::doubleClicked, this, [this] { FBinding.Command([this] { EditClientClick(); }); });
    connect(FVisits, &QTableView::doubleClicked, this, [this] { FBinding.Command([this] { OpenVisitClick(); }); });
    resize(760, 560);
}

void TClientsForm::Refresh()
{
    // Held over the whole method, because moving the current row and setting the search text below
    // fire the same signals that the user's own actions do.
    const TFormBinding::TRefreshing refreshing(FBinding);
    // The counts come first: an index for a row the table model doesn't have yet would be invalid,
    // and nothing would be selected.
    FClientRows->Reset(static_cast<int>(FModel.Shown().size()));
    FVisitRows->Reset(static_cast<int>(FModel.Visits().size()));
    if (FModel.CurrentIndex() >= 0)
        FClients->selectionModel()->setCurrentIndex(FClientRows->index(FModel.CurrentIndex(), 0),
                                                    QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // Visits are listed by date, so the last row is the latest visit: with 3 visits, row 2 is
    // selected. This happens on every refresh, so a selection made in the visit table doesn't
    // survive one.
    if (!FModel.Visits().empty())
        FVisits->selectionModel()->setCurrentIndex(FVisitRows->index(static_cast<int>(FModel.Visits().size()) - 1, 0),
                                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // The text differs when the model has cleared the search itself, as it does after adding a
    // client. Setting it only then matters, because setText moves the cursor to the end and would
    // disturb typing in the middle.
    if (FromUi(FSearch->text()) != FModel.SearchText())
        FSearch->setText(ToUi(FModel.SearchText()));
    const bool client = FModel.Current() != nullptr;
    // Asked after the selection above has been made, otherwise the visit buttons would follow the
    // previous client's row.
    const bool visit = CurrentVisit() >= 0;
    for (const char *name : {"btnEdit", "btnDelete", "btnTrend"})
        Button(QLatin1String(name))->setEnabled(client);
    for (const char *name : {"btnOpen", "btnVisitDate", "btnDeleteVisit", "btnExport"})
        Button(QLatin1String(name))->setEnabled(visit);
    // The first number counts all loaded clients and the second those the search lets through.
    // Setting the text here replaces any message a command left behind.
    FStatus->setText(QStringLiteral("相談者 %1 人中 %2 人を表示　記録: %3")
                         .arg(FModel.ClientCount())
                         .arg(FModel.Shown().size())
                         .arg(ToUi(FModel.Register().Location().Display())));
}

// The selected visit lives only in the table, not in the model. The row is compared with the list
// as it is now, and -1 stands for no usable visit.
int TClientsForm::CurrentVisit() const
{
    const QModelIndex index = FVisits->selectionModel()->currentIndex();
    return index.isValid() && index.row() < static_cast<int>(FModel.Visits().size()) ? index.row() : -1;
}

void TClientsForm::AddClientClick()
{
    TClient client;
    // The dialog shows NullDate as an empty birthday field.
    client.Birthday = NullDate;
    if (FEditors.EditClient(this, client))
        FModel.AddClient(client);
}

void TClientsForm::EditClientClick()
{
    if (!FModel.Current())
        return;
    // The editor works on a copy, so cancelling leaves the model's list alone. The copy carries
    // the id and version that the update is checked by.
    TClient client = *FModel.Current();
    if (FEditors.EditClient(this, client))
        FModel.UpdateClient(client);
}

void TClientsForm::DeleteClientClick()
{
    // Without a current client the question isn't asked at all.
    if (FModel.Current() && FDialogs.AskYesNo(this, Q(FModel.DeleteQuestion())))
        FModel.DeleteCurrent();
}

void TClientsForm::OpenVisitClick()
{
    if (const int visit = CurrentVisit(); visit >= 0)
        FOpen(FModel.OpenVisit(visit));
}

void TClientsForm::VisitDateClick()
{
    const int visit = CurrentVisit();
    if (visit < 0)
        return;
    // The dialog starts from the listed date and changes only this local. ChangeVisitDate compares
    // it with the stored date and ignores an unchanged one.
    double date = FModel.Visits()[static_cast<std::size_t>(visit)].Date;
    if (FEditors.EditDate(this, date))
        FModel.ChangeVisitDate(visit, date);
}

void TClientsForm::DeleteVisitClick()
{
    const int visit = CurrentVisit();
    if (visit < 0)
        return;
    const QString text = QStringLiteral("%1 の来談を削除しますか？元に戻すことはできません。")
                             .arg(DateText(FModel.Visits()[static_cast<std::size_t>(visit)].Date));
    if (FDialogs.AskYesNo(this, text))
        FModel.DeleteVisit(visit);
}

void TClientsForm::ExportVisitClick()
{
    const int visit = CurrentVisit();
    if (visit < 0)
        return;
    const QString path = FDialogs.ChooseFile(this, {TFileChoice::TMode::Save, QStringLiteral("保存ファイルに書き出し"),
                                                    {QStringLiteral("ミルメセーブデータ (*.mls)")}, QStringLiteral("mls")});
    if (path.isEmpty())
        return;
    // A failed export throws here, so the message below appears only for a file that was written.
    FModel.ExportVisit(visit, path.toStdString());
    FStatus->setText(path + QStringLiteral(" に書き出しました。"));
}

void TClientsForm::ImportClick()
{
    const QString folder =
        FDialogs.ChooseFile(this, {TFileChoice::TMode::Folder, QStringLiteral("取り込む保存ファイルのフォルダ"), {}, {}});
    if (folder.isEmpty())
        return;
    const std::vector<std::string> files = ImportFiles({folder.toStdString()});
    // Each file counts twice, once for reading and once for storing. With 10 files the range is 0
    // to 20: reading fills 0 to 10 and storing continues from 10.
    QProgressDialog progress(QStringLiteral("保存ファイルを読み込んでいます…"), QStringLiteral("キャンセル"), 0,
                             static_cast<int>(files.size()) * 2, this);
    progress.setWindowModality(Qt::WindowModal);
    // An import that is over quickly shows no progress window.
    progress.setMinimumDuration(300);
    // Makes the callback for one half of the bar by adding an offset to its count. The callback
    // returns false once the user has cancelled, which asks the running step to stop.
    const auto step = [&progress](int offset) {
        return [&progress, offset](int done, int) {
            // For a modal progress dialog, setValue also processes pending events, so this call is
            // what lets a click on the cancel button be noticed.
            progress.setValue(offset + done);
            return !progress.wasCanceled();
        };
    };
    // The clients come straight from the register rather than from the model's list, so ones added
    // elsewhere since the last load are taken into account.
    std::optional<TImportPlan> plan = PlanImport(files, FModel.Context(), FModel.Register().Clients(), step(0));
    if (!plan)
        return;
    // Hidden so that it doesn't stand in front of the review dialog. Nothing has been stored up to
    // here, so leaving at the review needs no undoing.
    progress.hide();
    if (!FEditors.ReviewImport(this, *plan, FModel.AllClients()))
        return;
    progress.setLabelText(QStringLiteral("来談として保存しています…"));
    // The model reloads and notifies inside this call, and Refresh writes the usual status line.
    // The messages below must therefore come afterwards to stay visible.
    const std::optional<TImportResult> result = FModel.CommitImport(*plan, step(static_cast<int>(files.size())));
    progress.reset();
    if (!result) {
        FStatus->setText(QStringLiteral("取り込みを取り消しました。何も保存していません。"));
        return;
    }
    QString text = QStringLiteral("来談 %1 件を取り込みました（新しい相談者 %2 人）。").arg(result->Visits).arg(result->NewClients);
    // The files left out are added only when there are some, so a plain import reads as one
    // sentence.
    if (!result->AlreadyStored.empty())
        text += QStringLiteral("取り込み済みの %1 個のファイルは取り込んでいません。").arg(result->AlreadyStored.size());
    if (!plan->Failures.empty())
        text += QStringLiteral("読み込めなかった %1 個のファイルは取り込んでいません。").arg(plan->Failures.size());
    FStatus->setText(text);
}

void TClientsForm::BackupClick()
{
    const QString path = FDialogs.ChooseFile(this, {TFileChoice::TMode::Save, QStringLiteral("相談者の記録のバックアップ"),
                                                    {QStringLiteral("相談者の記録 (*.sqlite)")}, QStringLiteral("sqlite")});
    if (path.isEmpty())
        return;
    // Reached directly through the register, since a backup changes nothing the model shows. If it
    // throws, the message below isn't written.
    FModel.Register().Backup(path.toStdString());
    FStatus->setText(path + QStringLiteral(" にバックアップしました。"));
}

void TClientsForm::TrendClick()
{
    // FTrend may be an empty function, and calling that would throw.
    if (FModel.Current() && FTrend)
        FTrend(FModel.Current()->Id);
}

} // namespace mirume
