// The reference of bench_startup: a minimal Qt Widgets main window (menu bar, tab widget, tree
// view of a few rows), shown and ended at its first paint.

// own
#include "firstpaint.h"

// Qt
#include <QMenuBar>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTreeView>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    for (const char *menu : {"File", "Edit", "View", "Help"})
        window.menuBar()->addMenu(QString::fromLatin1(menu))->addAction(QStringLiteral("Item"));
    auto *tabs = new QTabWidget;
    auto *model = new QStandardItemModel(&window);
    for (int i = 0; i < 7; ++i) {
        auto *group = new QStandardItem(QStringLiteral("Group %1").arg(i));
        for (int j = 0; j < 5; ++j)
            group->appendRow(new QStandardItem(QStringLiteral("Row %1").arg(j)));
        model->appendRow(group);
    }
    auto *tree = new QTreeView;
    tree->setModel(model);
    tabs->addTab(tree, QStringLiteral("Tree"));
    tabs->addTab(new QWidget, QStringLiteral("Other"));
    window.setCentralWidget(tabs);
    window.resize(1000, 700);
    window.show();
    return app.exec();
}
