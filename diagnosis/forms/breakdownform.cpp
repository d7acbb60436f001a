// own
#include "diagnosis/forms/breakdownform.h"

// lower layers
#include "ui/commandguard.h"
#include "ui/controls/emrescfuncbuttons.h"
#include "ui/formkit.h"

// Qt
#include <QHeaderView>
#include <QLabel>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace mirume {

namespace {

// Which item and dish a line shows; a dish line keeps its index, other lines -1.
constexpr int ItemRole = Qt::UserRole;
constexpr int ContributorRole = Qt::UserRole + 1;

// Over in the red and short in the blue of the result sheet's bars, light enough to read on.
QColor DeviationColor(TDeviation deviation)
{
    // Anything but Over gets the blue, None included, so a caller has to rule out None first, as
    // Fill does.
    return deviation == TDeviation::Over ? QColor(0xFF, 0xD8, 0xD8) : QColor(0xD8, 0xE8, 0xFF);
}

QStringList Texts(const std::vector<std::string> &texts)
{
    QStringList list;
    for (const std::string &text : texts)
        list << QString::fromStdString(text);
    return list;
}

} // namespace

// The model is moved into FModel, which leaves the parameter emptied; from here on the title, the
// note and the lines have to be read from FModel. BuildControls must come before Fill, which
// writes into the tree made there.
TBreakdownForm::TBreakdownForm(TBreakdownModel model, QWidget *parent) : QDialog(parent), FModel(std::move(model))
{
    setObjectName(QStringLiteral("BreakdownForm"));
    setWindowTitle(QString::fromStdString(FModel.Title()));
    setProperty("helpKeyword", QStringLiteral("HLP_IDH_BREAKDOWNFORM"));
    BuildControls();
    Fill();
}

void TBreakdownForm::BuildControls()
{
    FNote = new QLabel(QString::fromStdString(FModel.Note()), this);
    FNote->setObjectName(QStringLiteral("lblNote"));
    FNote->setWordWrap(true);
    FTree = new QTreeWidget(this);
    FTree->setObjectName(QStringLiteral("trvBreakdown"));
    // The header labels also set the number of columns, which the loop below and the background
    // loop in Fill take from columnCount().
    FTree->setHeaderLabels(Texts(TBreakdownModel::ColumnCaptions()));
    FTree->setRootIsDecorated(true);
    FTree->setUniformRowHeights(true);
    FTree->setAlternatingRowColors(false);
    // Without this the last column would stretch too and take part of the spare width meant for
    // the name column 0.
    FTree->header()->setStretchLastSection(false);
    FTree->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    for (int column = 1; column < FTree->columnCount(); ++column)
        FTree->header()->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    FHint = new QLabel(QStringLiteral("料理をダブルクリックすると、結果画面を閉じたときに献立の表でその料理が選ばれます。"), this);
    FHint->setWordWrap(true);
    FFuncs = MakeFuncBar(this, QStringLiteral("efbFuncs"), {});

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(FNote);
    layout->addWidget(FTree, 1);
    layout->addWidget(FHint);
    layout->addWidget(FFuncs);
    resize(720, 560);

    connect(FTree, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem *line) { RunGuarded(this, [this, line] { trvBreakdownDblClick(line); }); });
    // Esc ends the dialog with Rejected, which the result screen takes as no dish chosen, whatever
    // the model holds.
    connect(FFuncs, &TEMREscFuncButtons::OnCustomClick, this, [this](int key) {
        if (key == TEMREscFuncButtons::EscKeyCode)
            reject();
    });
}

// Builds two levels: an item per top line and its dishes below it. The roles on column 0 carry the
// model's indexes, so a double-click is resolved from them and not from the line's position or
// text.
void TBreakdownForm::Fill()
{
    FTree->clear();
    if (FModel.NoDishes()) {
        auto *line = new QTreeWidgetItem(FTree, QStringList(QString::fromUtf8(TBreakdownModel::NoDishesText)));
        // With -1 in both roles this line can neither be found as an item nor chosen as a dish.
        line->setData(0, ItemRole, -1);
        line->setData(0, ContributorRole, -1);
        return;
    }
    const int itemCount = static_cast<int>(FModel.Items().size());
    for (int item = 0; item < itemCount; ++item) {
        const TBreakdownItem &data = FModel.Items()[static_cast<std::size_t>(item)];
        auto *line = new QTreeWidgetItem(FTree, Texts(FModel.ItemTexts(item)));
        line->setData(0, ItemRole, item);
        line->setData(0, ContributorRole, -1);
        QFont bold = line->font(0);
        bold.setBold(true);
        line->setFont(0, bold);
        for (int column = 2; column <= 4; ++column)
            line->setTextAlignment(column, Qt::AlignRight | Qt::AlignVCenter);
        // The colour is set column by column because a tree line has no background of its own; an
        // item without deviation keeps the normal one.
        if (data.Deviation != TDeviation::None)
            for (int column = 0; column < FTree->columnCount(); ++column)
                line->setBackground(column, DeviationColor(data.Deviation));
        for (int c = 0; c < FModel.ShownContributorCount(item); ++c) {
            auto *dish = new QTreeWidgetItem(line, Texts(FModel.ContributorTexts(item, c)));
            dish->setData(0, ItemRole, item);
            // c is the dish's index within its item, counted from 0. The same number goes back to
            // the model through Choose, so the third dish below item 4 is stored as 4 and 2.
            dish->setData(0, ContributorRole, c);
            for (int column = 2; column <= 4; ++column)
                dish->setTextAlignment(column, Qt::AlignRight | Qt::AlignVCenter);
        }
        const std::string rest = FModel.RestText(item);
        if (!rest.empty()) {
            auto *more = new QTreeWidgetItem(line, QStringList(QString::fromStdString(rest)));
            more->setData(0, ItemRole, item);
            // This line stands for no single dish, so -1 makes a double-click on it do nothing.
            more->setData(0, ContributorRole, -1);
            more->setForeground(0, palette().color(QPalette::Disabled, QPalette::Text));
        }
        // The view holds the open state, so this works only because the line already belongs to
        // the tree.
        line->setExpanded(data.Deviation != TDeviation::None);
    }
}

// Compares the stored roles, so the result does not depend on the order of the lines. Null comes
// back for an unknown item, for a dish beyond the shown ones and when the menu has no dishes.
QTreeWidgetItem *TBreakdownForm::ContributorLine(int item, int contributor) const
{
    for (int top = 0; top < FTree->topLevelItemCount(); ++top) {
        QTreeWidgetItem *line = FTree->topLevelItem(top);
        if (line->data(0, ItemRole).toInt() != item)
            continue;
        for (int child = 0; child < line->childCount(); ++child)
            if (line->child(child)->data(0, ContributorRole).toInt() == contributor)
                return line->child(child);
    }
    return nullptr;
}

void TBreakdownForm::trvBreakdownDblClick(QTreeWidgetItem *line)
{
    if (!line)
        return;
    // Item lines, the grey rest line and the line for an empty menu carry -1; the window stays
    // open for them.
    const int contributor = line->data(0, ContributorRole).toInt();
    if (contributor < 0)
        return;
    // The choice must be in the model before accept() ends exec(), because the caller reads
    // Model().Chosen() right after. If Choose throws, the window is not accepted.
    FModel.Choose(line->data(0, ItemRole).toInt(), contributor);
    accept();
}

} // namespace mirume
