// own
#include "masters/recipepane.h"
#include "masters/foodsform.h"

// lower layers
#include "ui/formkit.h"
#include "core/exceptions.h"
#include "model/dietcodes.h"
#include "ui/commandguard.h"
#include "ui/controls/imemode.h"

// Qt
#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>

namespace mirume {

namespace {
namespace linecol {
// Shows one dish's recipe in widgets and carries edits between them and the TRecipePaneModel the
// pane is given. An edit goes to the model as a command; the model's change notice runs Refresh,
// which fills the widgets again from the model. FBinding marks a refresh in progress, so signals
// raised by filling the table are not taken for edits. FRefusals counts refused commands, which
// lets CommitEdits report whether what was still being typed went through. Building, filling and
// reading the lines table share the column numbers below.
constexpr int Number = 0, Name = 1, Grams = 2, Main = 3, Count = 4;
} // namespace linecol
} // namespace

// The controls come first because Refresh writes into them, both from the subscription and from
// the direct call that gives the first display. The model and the catalog are held by reference,
// so both must outlive the pane.
TRecipePane::TRecipePane(TRecipePaneModel &model, TFoodCatalog &foods, QWidget *parent)
    : QWidget(parent), FModel(model), FFoods(foods)
{
    setObjectName(QStringLiteral("RecipePane"));
    BuildControls();
    FModelConnection = FModel.OnChanged([this] { Refresh(); });
    Refresh();
}

void TRecipePane::BuildControls()
{
    FDish = new QLabel(this);
    FDish->setObjectName(QStringLiteral("lblRecipeDish"));
    FReading = new QLineEdit(this);
    FReading->setObjectName(QStringLiteral("edtReading"));
    ApplyImeMode(FReading, TImeMode::imHira);
    FServes = new QLineEdit(this);
    FServes->setObjectName(QStringLiteral("edtServes"));
    // Four digits are enough for 1000, the largest count SetServes accepts; the 16 pixels are a
    // margin.
    FServes->setMaximumWidth(fontMetrics().horizontalAdvance(QStringLiteral("0000")) + 16);
    ApplyImeMode(FServes, TImeMode::imClose);

    FLines = new QTableWidget(0, linecol::Count, this);
    FLines->setObjectName(QStringLiteral("tblRecipeLines"));
    FLines->setHorizontalHeaderLabels({QStringLiteral("食品番号"), QStringLiteral("食品名"), QStringLiteral("グラム"),
                                       QStringLiteral("主材料")});
    FLines->verticalHeader()->hide();
    FLines->horizontalHeader()->setSectionResizeMode(linecol::Name, QHeaderView::Stretch);
    FLines->setSelectionBehavior(QAbstractItemView::SelectRows);

    FFigures = new QTableWidget(2, NutritionCount, this);
    FFigures->setObjectName(QStringLiteral("tblRecipeFigures"));
    QStringList captions;
    // NutritionName and NutritionUnit count from 1, the table's columns from 0, so nutrient 1
    // heads column 0.
    for (int n = 1; n <= NutritionCount; ++n)
        captions << ToUi(NutritionName(n) + "\n" + NutritionUnit(n));
    FFigures->setHorizontalHeaderLabels(captions);
    FFigures->setVerticalHeaderLabels({QStringLiteral("1人分"), QStringLiteral("Sv")});
    FFigures->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FFigures->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Two header lines, the two rows and room for the scroll bar of a narrow window.
    FFigures->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 8);
    // With a font height of 16 this is 44 for the header and 48 for the two rows, then the scroll
    // bar's hint and 6 more.
    FFigures->setFixedHeight(2 * fontMetrics().height() + 12 + 2 * (fontMetrics().height() + 8) +
                             FFigures->horizontalScrollBar()->sizeHint().height() + 6);
    FMissing = new QLabel(this);
    FMissing->setObjectName(QStringLiteral("lblRecipeMissing"));
    FMissing->setWordWrap(true);

    FAdd = new QPushButton(QStringLiteral("食品を追加..."), this);
    FAdd->setObjectName(QStringLiteral("btnAddFood"));
    FRemove = new QPushButton(QStringLiteral("食品を削除"), this);
    FRemove->setObjectName(QStringLiteral("btnRemoveFood"));
    FTakeNutrients = new QPushButton(QStringLiteral("食品から計算"), this);
    FTakeNutrients->setObjectName(QStringLiteral("btnTakeNutrients"));
    FTakeServings = new QPushButton(QStringLiteral("Svを採用"), this);
    FTakeServings->setObjectName(QStringLiteral("btnTakeServings"));

    auto *head = new QHBoxLayout;
    head->addWidget(FDish, 1);
    head->addWidget(new QLabel(QStringLiteral("よみ"), this));
    head->addWidget(FReading, 1);
    head->addWidget(new QLabel(QStringLiteral("人数"), this));
    head->addWidget(FServes);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(FAdd);
    buttons->addWidget(FRemove);
    buttons->addStretch(1);
    buttons->addWidget(FTakeNutrients);
    buttons->addWidget(FTakeServings);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(head);
    layout->addWidget(FLines, 1);
    layout->addWidget(FFigures);
    layout->addWidget(FMissing);
    layout->addLayout(buttons);

    connect(FReading, &QLineEdit::editingFinished, this, [this] { CommitReading(); });
    connect(FServes, &QLineEdit::editingFinished, this, [this] { CommitServes(); });
    // Qt also sends itemChanged when code sets an item. Without the check for a running refresh,
    // filling the table would send its values back to the model as commands.
    connect(FLines, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) {
        if (FBinding.Refreshing())
            return;
        // The row is read before the command runs: the model's change notice refills the table,
        // and replacing an item deletes the old one.
        const int line = item->row();
        if (item->column() == linecol::Grams)
            Apply([&] { FModel.SetGrams(line, item->text().toStdString()); });
        else if (item->column() == linecol::Main)
            Apply([&] { FModel.SetMain(line, item->checkState() == Qt::Checked); });
    });
    connect(FAdd, &QPushButton::clicked, this, [this] { AddFood(); });
    connect(FRemove, &QPushButton::clicked, this, [this] {
        // With no current row currentRow() is -1, which CheckLine in the model refuses by
        // throwing, so nothing is removed.
        RunGuarded(this, [this] { FModel.RemoveLine(FLines->currentRow()); });
    });
    connect(FTakeNutrients, &QPushButton::clicked, this, [this] {
        // The handler may be unset, and calling an empty std::function throws. The figures are
        // computed at the click, inside the guard, because an unreadable food table makes
        // Figures() throw.
        if (OnTakeNutrients && FModel.Recipe().HasFoods())
            RunGuarded(this, [this] { OnTakeNutrients(FModel.Figures()); });
    });
    connect(FTakeServings, &QPushButton::clicked, this, [this] {
        if (OnTakeServings && FModel.Recipe().HasFoods())
            RunGuarded(this, [this] { OnTakeServings(FModel.Figures()); });
    });
}

void TRecipePane::AddFood()
{
    RunGuarded(this, [this] {
        // Asked before the window opens; otherwise the user would choose a food first and only
        // then be refused by the model.
        if (!FModel.HasDish())
            throw Exception("料理コードを入力してから、食品を追加してください。");
        TFoodsForm form(FFoods, this);
        form.SetChoosing(true);
        if (form.exec() != QDialog::Accepted || !form.ChosenFood())
            return;
        // The grams typed in the food window come with the food; 100 g otherwise.
        const std::string grams = form.Model().Grams() ? form.Model().GramsText() : "100";
        // Only the number and the text are passed on. The model looks the food up again and parses
        // the grams, so its checks hold for this path too.
        FModel.AddFood(form.ChosenFood()->FNumber, grams);
    });
}

void TRecipePane::Refresh()
{
    const TFormBinding::TRefreshing refreshing(FBinding);
    // Without a readable food table the pane says why instead of failing the grid's event.
    try {
        RefreshContents();
    } catch (const Exception &e) {
        // The rows may already be filled when NutritionTexts throws, so they are taken out again.
        // Both take buttons go off because Figures() needs the same table.
        FLines->setRowCount(0);
        FMissing->setText(ToUi(e.Message()));
        FTakeNutrients->setEnabled(false);
        FTakeServings->setEnabled(false);
    }
}

void TRecipePane::RefreshContents()
{
    const TFormBinding::TRefreshing refreshing(FBinding);
    const bool has = FModel.HasDish();
    FDish->setText(has ? QStringLiteral("料理 %1 のレシピ").arg(FModel.DishCode()) : QStringLiteral("料理コードのある行を選ぶとレシピを表示します"));
    FReading->setText(ToUi(FModel.ReadingText()));
    // Left blank without a dish, since ServesText would give the count of the empty recipe.
    FServes->setText(has ? ToUi(FModel.ServesText()) : QString());
    for (QWidget *w : {static_cast<QWidget *>(FReading), static_cast<QWidget *>(FServes), static_cast<QWidget *>(FLines),
                       static_cast<QWidget *>(FAdd), static_cast<QWidget *>(FRemove)})
        w->setEnabled(has);
    const int lines = static_cast<int>(FModel.Recipe().FLines.size());
    FLines->setRowCount(lines);
    for (int line = 0; line < lines; ++line) {
        // The texts first: without a food table the name throws, and no item may be left unowned.
        const QString foodName = ToUi(FModel.FoodName(line));
        const QString gramsText = ToUi(FModel.GramsText(line));
        auto *number = new QTableWidgetItem(ToUi(FModel.Recipe().FLines[static_cast<std::size_t>(line)].FFoodNumber));
        auto *name = new QTableWidgetItem(foodName);
        // Number and name are read-only because the itemChanged handler passes on only the grams
        // and main columns.
        for (QTableWidgetItem *fixed : {number, name})
            fixed->setFlags(fixed->flags() & ~Qt::ItemIsEditable);
        auto *grams = new QTableWidgetItem(gramsText);
        grams->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        auto *main = new QTableWidgetItem;
        // The box can be ticked but its text cannot be edited, so a user's change in this column
        // is a change of the check state.
        main->setFlags((main->flags() | Qt::ItemIsUserCheckable) & ~Qt::ItemIsEditable);
        main->setCheckState(FModel.Recipe().FLines[static_cast<std::size_t>(line)].FMain ? Qt::Checked : Qt::Unchecked);
        // setItem passes ownership to the table, which deletes the item that was in the cell
        // before.
        FLines->setItem(line, linecol::Number, number);
        FLines->setItem(line, linecol::Name, name);
        FLines->setItem(line, linecol::Grams, grams);
        FLines->setItem(line, linecol::Main, main);
    }
    const std::vector<std::string> nutrients = FModel.NutritionTexts();
    const std::vector<std::string> servings = FModel.SvTexts();
    // Both lists are empty for a recipe without foods, and the cells are then blanked so that no
    // figures of the previous dish remain. The servings row has fewer meanings in common with the
    // column captions, so each of its cells carries its own group name; SvName counts from 1, so
    // column 0 takes SvName(1).
    for (int n = 0; n < NutritionCount; ++n) {
        FFigures->setItem(0, n, new QTableWidgetItem(n < static_cast<int>(nutrients.size()) ? ToUi(nutrients[static_cast<std::size_t>(n)]) : QString()));
        FFigures->setItem(1, n, new QTableWidgetItem(n < static_cast<int>(servings.size())
                                                         ? ToUi(SvName(n + 1) + " " + servings[static_cast<std::size_t>(n)])
                                                         : QString()));
    }
    FMissing->setText(ToUi(FModel.MissingText()));
    // The same condition the click handlers test: there is a dish and its recipe has at least one
    // line.
    FTakeNutrients->setEnabled(has && lines > 0);
    FTakeServings->setEnabled(has && lines > 0);
}

// Edits of the fields and of the table go through here, so a refusal raises FRefusals even when it
// happens inside a signal handler, where no result can be returned.
void TRecipePane::Apply(const std::function<void()> &command)
{
    if (!FBinding.Command(command))
        ++FRefusals;
}

void TRecipePane::CommitReading()
{
    // The comparison is with the stored reading, not with the text shown. A suggestion standing in
    // the field therefore differs from an empty stored reading and is stored when the field is
    // left.
    if (!FBinding.Refreshing() && FModel.HasDish() && FReading->text().toStdString() != FModel.Recipe().FReading)
        Apply([this] { FModel.SetReading(FReading->text().toStdString()); });
}

void TRecipePane::CommitServes()
{
    // Unchanged text sends no command. Edited() raises the recipes revision on each call, so
    // merely leaving the field would otherwise look like a change.
    if (!FBinding.Refreshing() && FModel.HasDish() && FServes->text().toStdString() != FModel.ServesText())
        Apply([this] { FModel.SetServes(FServes->text().toStdString()); });
}

bool TRecipePane::CommitEdits()
{
    // The grams reach the model through itemChanged, which returns nothing, so the count is
    // compared before and after: 2 before and 3 after means one value was refused. Reading and
    // servings are still committed after refused grams.
    const int refusals = FRefusals;
    // A line's open editor hands its grams over when it loses the focus.
    if (QWidget *focused = QApplication::focusWidget(); focused && FLines->isAncestorOf(focused))
        focused->clearFocus();
    CommitReading();
    CommitServes();
    return FRefusals == refusals;
}

} // namespace mirume
