// own
#include "masters/foodsform.h"

// lower layers
#include "ui/formkit.h"
#include "ui/commandguard.h"
#include "ui/controls/imemode.h"

// Qt
#include <QAbstractTableModel>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSplitter>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>

namespace mirume {

// The list shows the model's matches as they are; 2,538 rows are drawn only where visible.
class TFoodsTableModel : public QAbstractTableModel
{
public:
    // The matches are read through a reference and never copied, so any change in them must be
    // followed by Reset before the view draws again.
    TFoodsTableModel(const TFoodsModel &model, QObject *parent) : QAbstractTableModel(parent), FModel(model) {}
    int rowCount(const QModelIndex &parent = {}) const override
    {
        // Qt asks with a valid parent when it looks for children of a cell; a flat table has none,
        // so the count there must be 0.
        return parent.isValid() ? 0 : static_cast<int>(FModel.Matches().size());
    }
    // The count goes from 16 to 30 while grams are set, so a change of grams needs a model reset
    // just as a new search does.
    int columnCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : FModel.ColumnCount(); }
    QVariant data(const QModelIndex &index, int role) const override
    {
        // A long name that the column cuts shows whole as its tooltip.
        if (role == Qt::DisplayRole || (role == Qt::ToolTipRole && index.column() == foodcol::Name))
            return ToUi(FModel.CellText(index.row(), index.column()));
        // Columns 0 and 1 hold the number and the name and keep the default left alignment; from
        // column 2 on the cells are figures.
        if (role == Qt::TextAlignmentRole && index.column() >= foodcol::FirstNutrition)
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
            return ToUi(FModel.ColumnCaption(section));
        // Vertical sections and other roles, such as font or alignment, take Qt's defaults.
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    void Reset()
    {
        // The matches have already changed when this runs. The empty pair only tells the view to
        // read counts, captions and cells again. A reset also drops the view's current row, which
        // is why Refresh sets it afterwards.
        beginResetModel();
        endResetModel();
    }

private:
    const TFoodsModel &FModel;
};

TFoodsForm::TFoodsForm(TFoodCatalog &catalog, QWidget *parent) : QDialog(parent), FModel(catalog)
{
    setObjectName(QStringLiteral("FoodsForm"));
    setWindowTitle(QStringLiteral("食品成分表"));
    setProperty("helpKeyword", QStringLiteral("HLP_IDH_FOODSFORM"));
    // Comes before the subscription, because Refresh writes to the controls created here.
    BuildControls();
    FModelConnection = FModel.OnChanged([this] { Refresh(); });
    // The empty query runs the first search, and its notification fills the list through the
    // subscription made just above. The search reads the table and can throw, hence RunGuarded.
    RunGuarded(this, [this] { FModel.SetQuery({}); });
}

TFoodsForm::~TFoodsForm() = default;

// Creates the controls, lays them out, and connects their signals last, so that filling them here
// does not start a search.
void TFoodsForm::BuildControls()
{
    FSearch = new QLineEdit(this);
    FSearch->setObjectName(QStringLiteral("edtFoodSearch"));
    FSearch->setPlaceholderText(QStringLiteral("食品名・よみ・食品番号"));
    FSearch->setClearButtonEnabled(true);
    ApplyImeMode(FSearch, TImeMode::imHira);
    FGroup = new QComboBox(this);
    FGroup->setObjectName(QStringLiteral("cmbFoodGroup"));
    // The position in the box is the group number: 0 for every group, then 1 to 18. The first item
    // added makes index 0 current, which goes unnoticed because the signal is connected further
    // down.
    for (const std::string &caption : TFoodsModel::GroupCaptions())
        FGroup->addItem(ToUi(caption));
    FGrams = new QLineEdit(this);
    FGrams->setObjectName(QStringLiteral("edtFoodGrams"));
    FGrams->setPlaceholderText(QStringLiteral("グラム"));
    FGrams->setMaximumWidth(fontMetrics().horizontalAdvance(QStringLiteral("00000.00")) + 24);
    ApplyImeMode(FGrams, TImeMode::imClose);

    FTable = new TFoodsTableModel(FModel, this);
    FFoods = new QTableView(this);
    FFoods->setObjectName(QStringLiteral("tblFoods"));
    // The model has to be set before the column widths, since the header has no sections without
    // it, and before selectionModel() is connected below, since setModel gives the view a new
    // selection model.
    FFoods->setModel(FTable);
    FFoods->setSelectionBehavior(QAbstractItemView::SelectRows);
    FFoods->setSelectionMode(QAbstractItemView::SingleSelection);
    FFoods->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FFoods->verticalHeader()->hide();
    FFoods->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    FFoods->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    FFoods->setColumnWidth(foodcol::Number, fontMetrics().horizontalAdvance(QStringLiteral("食品番号")) + 16);
    // Room for 24 full-width characters in the current font; the tooltip shows the rest of a
    // longer name.
    FFoods->setColumnWidth(foodcol::Name, fontMetrics().horizontalAdvance(QString(24, QChar(0x3042))));
    for (int col = foodcol::FirstNutrition; col < foodcol::CountWithGrams; ++col)
        FFoods->setColumnWidth(col, fontMetrics().horizontalAdvance(QStringLiteral("食塩相当量")) + 10);

    FDetail = new QTableWidget(this);
    FDetail->setObjectName(QStringLiteral("tblFoodDetail"));
    FDetail->setColumnCount(3);
    // This also creates the header items. RefreshDetail changes the text of item 2 without a null
    // check, so the labels must exist before the first refresh.
    FDetail->setHorizontalHeaderLabels({QStringLiteral("成分"), QStringLiteral("100 g 当たり"), QStringLiteral("入力量当たり")});
    FDetail->verticalHeader()->hide();
    FDetail->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FDetail->horizontalHeader()->setStretchLastSection(true);
    FDetail->setColumnWidth(0, fontMetrics().horizontalAdvance(QStringLiteral("脂肪酸のトリアシルグリセロール当量 (g)")) + 12);

    FStatus = new QLabel(this);
    FStatus->setObjectName(QStringLiteral("lblFoodStatus"));
    auto *source = new QLabel(ToUi(TFoodsModel::SourceText()), this);
    source->setObjectName(QStringLiteral("lblFoodSource"));

    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("検索"), this));
    top->addWidget(FSearch, 1);
    top->addWidget(FGroup);
    top->addWidget(FGrams);
    top->addWidget(new QLabel(QStringLiteral("g 当たり"), this));
    auto *split = new QSplitter(Qt::Vertical, this);
    split->addWidget(FFoods);
    split->addWidget(FDetail);
    // Extra height is shared three parts to the list and two to the detail table.
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(FStatus, 1);
    bottom->addWidget(source);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addLayout(top);
    layout->addWidget(split, 1);
    layout->addLayout(bottom);
    resize(1100, 680);

    connect(FSearch, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (!FBinding.Refreshing())
            RunGuarded(this, [&] { FModel.SetQuery(text.toStdString()); });
    });
    // The index goes to the model unchanged as the group number, so the order of GroupCaptions
    // must not change.
    connect(FGroup, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (!FBinding.Refreshing())
            RunGuarded(this, [&] { FModel.SetGroup(index); });
    });
    connect(FGrams, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (!FBinding.Refreshing())
            RunGuarded(this, [&] { FModel.SetGrams(text.toStdString()); });
    });
    // Refresh sets the current row itself, which raises this signal. Without the check, Select
    // would notify, Refresh would run again inside itself and the two would call each other. An
    // invalid index has row -1, which Select takes as no selection.
    connect(FFoods->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex &index) {
        if (!FBinding.Refreshing())
            FModel.Select(index.row());
    });
    // The first click of the pair has already made the row current, so SelectedFood is the food
    // under the mouse.
    connect(FFoods, &QTableView::doubleClicked, this, [this](const QModelIndex &) {
        if (FChoosing && FModel.SelectedFood())
            accept();
    });
}

void TFoodsForm::SetChoosing(bool choosing)
{
    FChoosing = choosing;
    setWindowTitle(choosing ? QStringLiteral("食品成分表 - 食品の選択") : QStringLiteral("食品成分表"));
}

void TFoodsForm::keyPressEvent(QKeyEvent *event)
{
    // Enter chooses the food in choosing mode; otherwise it must not close the window.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // With an empty list there is no selected food and the window stays open, so a window
        // accepted here has a food for ChosenFood to return.
        if (FChoosing && FModel.SelectedFood())
            accept();
        return;
    }
    // Down from the search box goes to the list, so a food is chosen without the mouse.
    if (event->key() == Qt::Key_Down && FSearch->hasFocus()) {
        // A single-line edit does not use the Down key itself, so the event climbs to the form and
        // arrives here.
        FFoods->setFocus();
        return;
    }
    // Other keys keep the dialog's behaviour, such as Escape closing it without a choice.
    QDialog::keyPressEvent(event);
}

// Runs on every model notification and redraws from the model's state alone; the search, group and
// grams boxes are left as the user typed them.
void TFoodsForm::Refresh()
{
    {
        // Marks the form as refreshing until the inner block ends, so that signals raised by the
        // updates below are not taken for user input.
        const TFormBinding::TRefreshing refreshing(FBinding);
        // The reset goes first: the header must know the new column count before widths are set,
        // and a current row set earlier would be lost.
        FTable->Reset();
        // The grams columns come and go with the grams; each keeps a nutrient column's width.
        for (int col = foodcol::FirstPerGrams; col < FModel.ColumnCount(); ++col)
            FFoods->setColumnWidth(col, fontMetrics().horizontalAdvance(QStringLiteral("000 g 食塩相当量")) + 10);
        if (FModel.Selected() >= 0)
            FFoods->setCurrentIndex(FTable->index(FModel.Selected(), foodcol::Name));
        FStatus->setText(ToUi(FModel.StatusText()));
    }
    // Outside the guarded block, which does no harm because no signal of the detail table is
    // connected.
    RefreshDetail();
}

void TFoodsForm::RefreshDetail()
{
    const std::vector<TFoodDetailRow> rows = FModel.Details();
    // Without a selected food there are no rows, and this empties the table.
    FDetail->setRowCount(static_cast<int>(rows.size()));
    FDetail->horizontalHeaderItem(2)->setText(FModel.Grams() ? ToUi(FModel.GramsText() + " g 当たり")
                                                             : QStringLiteral("入力量当たり"));
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
        const TFoodDetailRow &row = rows[static_cast<std::size_t>(r)];
        const QString texts[] = {ToUi(row.FCaption), ToUi(row.FPer100g), ToUi(row.FPerGrams)};
        for (int c = 0; c < 3; ++c) {
            // The table takes ownership of the item in setItem and deletes the one that was in the
            // cell before.
            auto *item = new QTableWidgetItem(texts[c]);
            if (c > 0)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            FDetail->setItem(r, c, item);
        }
    }
    // Has to come last, as the heights are measured from the texts just set.
    FDetail->resizeRowsToContents();
}

} // namespace mirume
