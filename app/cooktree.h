// app/cooktree.h — the dish tree of the main window: division nodes with their dishes below.
#pragma once

// Qt
#include <QTreeWidget>

// std
#include <vector>

namespace mirume {

class TCookBean;

class TCookTree : public QTreeWidget
{
    Q_OBJECT

public:
    explicit TCookTree(QWidget *parent = nullptr);

    struct TDishNode
    {
        QString Caption;
        const TCookBean *Dish;
    };
    // A top-level division node, drawn blue and bold, with a node for each dish below it. The
    // dishes must outlive the nodes (the tree is rebuilt whenever the dish master is).
    QTreeWidgetItem *AddDivision(const QString &caption, const std::vector<TDishNode> &dishes);
    // The dish of a node, or nullptr for a division node.
    static const TCookBean *DishOf(const QTreeWidgetItem *item);

protected:
    // A drag of a dish node carries a TDragCook; a division node starts no drag.
    QMimeData *mimeData(const QList<QTreeWidgetItem *> &items) const override;
    QStringList mimeTypes() const override;
};

} // namespace mirume
