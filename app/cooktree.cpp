// own
#include "app/cooktree.h"
#include "app/dragcookdata.h"
#include "app/mainmodel.h"

// Qt
#include <QHeaderView>

namespace mirume {

namespace {

// A dish node holds its dish, and answers for its tooltip with its caption (a narrow tree cuts
// the servings summary at the right; the tooltip shows it whole): a division of thousands of
// dishes then stores nothing per node but the caption.
class TDishItem : public QTreeWidgetItem
{
public:
    TDishItem(const QString &caption, const TCookBean *dish) : QTreeWidgetItem(QStringList{caption}), FDish(dish)
    {
        setFlags(flags() | Qt::ItemIsDragEnabled);
    }

    QVariant data(int column, int role) const override
    {
        return QTreeWidgetItem::data(column, role == Qt::ToolTipRole && column == 0 ? int(Qt::DisplayRole) : role);
    }

    const TCookBean *FDish;
};

} // namespace

TCookTree::TCookTree(QWidget *parent) : QTreeWidget(parent)
{
    setColumnCount(1);
    header()->hide();
    setIndentation(19);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::DragOnly);
    // A copy leaves the dragged node in the tree; the view removes its source rows after a move.
    setDefaultDropAction(Qt::CopyAction);
}

QTreeWidgetItem *TCookTree::AddDivision(const QString &caption, const std::vector<TDishNode> &dishes)
{
    // The nodes are made apart from the tree and go in at once: a node added to the tree one
    // by one is announced to the view each time, which a division of thousands of dishes feels.
    auto *division = new QTreeWidgetItem(QStringList{caption});
    QFont font = division->font(0);
    font.setBold(true);
    division->setFont(0, font);
    division->setForeground(0, QBrush(Qt::blue));
    // Only dishes can be dragged; Qt asks the flags before it asks for the drag data.
    division->setFlags(division->flags() & ~Qt::ItemIsDragEnabled);
    QList<QTreeWidgetItem *> children;
    children.reserve(static_cast<qsizetype>(dishes.size()));
    for (const TDishNode &dish : dishes)
        children.push_back(new TDishItem(dish.Caption, dish.Dish));
    division->addChildren(children);
    addTopLevelItem(division);
    return division;
}

const TCookBean *TCookTree::DishOf(const QTreeWidgetItem *item)
{
    const auto *dish = dynamic_cast<const TDishItem *>(item);
    return dish ? dish->FDish : nullptr;
}

QMimeData *TCookTree::mimeData(const QList<QTreeWidgetItem *> &items) const
{
    if (items.size() != 1)
        return nullptr;
    const TCookBean *dish = DishOf(items.front());
    if (!dish)
        return nullptr;
    // The new object passes to Qt, whose QDrag deletes it. The null returns above make the view
    // start no drag.
    return new TDragCookData(TMainModel::TreeDrag(*dish));
}

QStringList TCookTree::mimeTypes() const
{
    return {TDragCookData::Format()};
}

} // namespace mirume
