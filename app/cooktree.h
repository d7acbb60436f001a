// app/cooktree.h — the dish tree of the main window: division nodes with their dishes below.
#pragma once

// Qt
#include <QTreeWidget>

namespace mirume {

class TCookBean;

class TCookTree : public QTreeWidget
{
    Q_OBJECT

public:
    explicit TCookTree(QWidget *parent = nullptr);

    // A top-level division node, drawn blue and bold.
    QTreeWidgetItem *AddDivision(const QString &caption);
    // A dish node under a division; the dish must outlive the node (the tree is rebuilt
    // whenever the dish master is).
    QTreeWidgetItem *AddDish(QTreeWidgetItem *division, const QString &caption, const TCookBean *dish);
    // The dish of a node, or nullptr for a division node.
    static const TCookBean *DishOf(const QTreeWidgetItem *item);

protected:
    // A drag of a dish node carries a TDragCook; a division node starts no drag.
    QMimeData *mimeData(const QList<QTreeWidgetItem *> &items) const override;
    QStringList mimeTypes() const override;
};

} // namespace mirume
