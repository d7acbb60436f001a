// own
#include "app/cooktree.h"
#include "app/dragcookdata.h"
#include "app/mainmodel.h"

// Qt
#include <QHeaderView>

namespace mirume {

namespace {

constexpr int DishRole = Qt::UserRole + 1;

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
    for (const TDishNode &dish : dishes) {
        auto *item = new QTreeWidgetItem(QStringList{dish.Caption});
        item->setData(0, DishRole, QVariant::fromValue(reinterpret_cast<quintptr>(dish.Dish)));
        item->setFlags(item->flags() | Qt::ItemIsDragEnabled);
        // A narrow tree cuts the servings summary at the right; the tooltip shows it whole.
        item->setToolTip(0, dish.Caption);
        children.push_back(item);
    }
    division->addChildren(children);
    addTopLevelItem(division);
    return division;
}

const TCookBean *TCookTree::DishOf(const QTreeWidgetItem *item)
{
    if (!item || !item->parent())
        return nullptr;
    return reinterpret_cast<const TCookBean *>(item->data(0, DishRole).value<quintptr>());
}

QMimeData *TCookTree::mimeData(const QList<QTreeWidgetItem *> &items) const
{
    if (items.size() != 1)
        return nullptr;
    const TCookBean *dish = DishOf(items.front());
    if (!dish)
        return nullptr;
    return new TDragCookData(TMainModel::TreeDrag(*dish));
}

QStringList TCookTree::mimeTypes() const
{
    return {TDragCookData::Format()};
}

} // namespace mirume
