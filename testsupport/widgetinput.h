// testsupport/widgetinput.h — what widget tests do as a user would: type into a grid cell,
// commit text through the input method, click a tab, act in a modal window, and see the
// messages a window shows.
// Header-only: every widget test links Qt Test and the control kit already.
#pragma once

// lower layers
#include "testsupport/messagecapture.h"
#include "ui/grid/ctrlgrid.h"

// Qt
#include <QApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QStringList>
#include <QTabBar>
#include <QTimer>
#include <QtTest>

// std
#include <functional>

namespace mirume::test {

// Japanese text arrives as an input method's commit, never as key presses.
inline void CommitText(QWidget *target, const QString &text)
{
    QInputMethodEvent commit;
    commit.setCommitString(text);
    QApplication::sendEvent(target, &commit);
}

// A cell typed over: F2 opens its editor, the old text is deleted, the new one typed (ASCII as
// keys, anything else through the input method), Enter commits.
inline void TypeIntoCell(TCtrlGrid *grid, int col, int row, const QString &text)
{
    grid->setFocus();
    grid->SetCurrentCell(col, row);
    QTest::keyClick(grid, Qt::Key_F2);
    QLineEdit *editor = grid->InplaceEditor();
    QVERIFY2(editor, "the cell has no editor");
    editor->selectAll();
    QTest::keyClick(editor, Qt::Key_Delete);
    bool ascii = true;
    for (QChar c : text)
        ascii = ascii && c.unicode() < 0x80;
    if (ascii)
        QTest::keyClicks(editor, text);
    else
        CommitText(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
}

// A real click on the middle of the tab.
inline void ClickTab(QTabBar *bar, int index)
{
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
}

// Runs act on the next modal window of class W once it is up and active, from inside its own
// event loop. A wait that may never be answered can belong to an owner, so it ends with it.
template <class W>
void WhenModal(std::function<void(W &)> act, QObject *owner = nullptr)
{
    auto *timer = new QTimer(owner);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, act] {
        auto *window = qobject_cast<W *>(QApplication::activeModalWidget());
        if (!window || !window->isActiveWindow())
            return;
        timer->stop();
        timer->deleteLater();
        act(*window);
    });
    timer->start(10);
}

} // namespace mirume::test
