// own
#include "app/cooktree.h"
#include "app/dragcookdata.h"
#include "app/mainmodel.h"

// Qt
#include <QHeaderView>

namespace mirume {

namespace {

// Builds the two-level tree from which dishes are dragged. AddDish stores a dish's address in its
// node under this role, DishOf reads it back, and mimeData turns it into drag data when a drag
// starts. The tree owns no dish. A node's level tells its kind: without a parent it is a division.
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
    // A copy leaves the dragged node in the tree; the view removes its source rows after a move.
    setDefaultDropAction(Qt::CopyAction);
}

QTreeWidgetItem *TCookTree::AddDivision(const QString &caption)
{
    auto *item = new QTreeWidgetItem(this, QStringList{caption});
    QFont font = item->font(0);
    font.setBold(true);
    item->setFont(0, font);
    item->setForeground(0, QBrush(Qt::blue));
    // Only dishes can be dragged; Qt asks the flags before it asks for the drag data.
    item->setFlags(item->flags() & ~Qt::ItemIsDragEnabled);
    return item;
}

QTreeWidgetItem *TCookTree::AddDish(QTreeWidgetItem *division, const QString &caption, const TCookBean *dish)
{
    auto *item = new QTreeWidgetItem(division, QStringList{caption});
    // Stored as a pointer-sized integer, a type QVariant knows without registration. DishOf must
    // read the same type.
    item->setData(0, DishRole, QVariant::fromValue(reinterpret_cast<quintptr>(dish)));
    item->setFlags(item->flags() | Qt::ItemIsDragEnabled);
    // A narrow tree cuts the servings summary at the right; the tooltip shows it whole.
    item->setToolTip(0, caption);
    return item;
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
    // The new object passes to Qt, whose QDrag deletes it. The null returns above make the view
    // start no drag.
    return new TDragCookData(TMainModel::TreeDrag(*dish));
}

QStringList TCookTree::mimeTypes() const
{
    return {TDragCookData::Format()};
}

} // namespace mirume
