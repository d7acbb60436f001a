// own
#include "ui/controls/formpositionresister.h"

// Qt
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace mirume {

namespace {

// The values kept for WindowState.
constexpr int StateNormal = 0;
constexpr int StateMinimized = 1;
constexpr int StateMaximized = 2;

} // namespace

// The store becomes a child of the window and filters its events from the start. A null owner is
// allowed: no filter is installed, and the load and save methods return early.
TFormPositionResister::TFormPositionResister(QWidget *owner)
    : QObject(owner)
    , FOwner(owner)
{
    if (owner != nullptr)
        owner->installEventFilter(this);
}

bool TFormPositionResister::eventFilter(QObject *watched, QEvent *event)
{
    // The show event comes before the window is mapped, so the stored place is applied
    // without the window first flashing at its default place.
    if (watched == FOwner && event->type() == QEvent::Show && !FShown) {
        // Set once and not cleared, so hiding and showing the window again does not move it back
        // to the stored place. The same flag is what lets SaveOnDestroy write.
        FShown = true;
        LoadAll();
    }
    return QObject::eventFilter(watched, event);
}

// This cannot run from the destructor of this class: by then the subclass part is gone and
// WriteValue would be pure virtual.
void TFormPositionResister::SaveOnDestroy()
{
    if (FShown && FOwner)
        SaveAll();
}

void TFormPositionResister::SaveAll()
{
    if (FManageElements & TManageElement::meWinState)
        SaveWindowState();
    if (FManageElements & TManageElement::mePosition)
        SavePosition();
    if (FManageElements & TManageElement::meSize)
        SaveSize();
}

void TFormPositionResister::LoadAll()
{
    // The state comes last, so that place and size are set on the window before it is maximised or
    // minimised.
    if (FManageElements & TManageElement::mePosition)
        LoadPosition();
    if (FManageElements & TManageElement::meSize)
        LoadSize();
    if (FManageElements & TManageElement::meWinState)
        LoadWindowState();
}

void TFormPositionResister::SavePosition()
{
    if (!FOwner)
        return;
    // normalGeometry is empty for a child widget, so geometry stands in for it there. A window
    // maximised from 100,80 still stores 100 and 80.
    const QRect normal = FOwner->normalGeometry().isValid() ? FOwner->normalGeometry() : FOwner->geometry();
    WriteValue(QStringLiteral("Left"), normal.x());
    WriteValue(QStringLiteral("Top"), normal.y());
}

void TFormPositionResister::LoadPosition()
{
    if (!FOwner)
        return;
    const std::optional<int> left = ReadValue(QStringLiteral("Left"));
    const std::optional<int> top = ReadValue(QStringLiteral("Top"));
    // One coordinate without the other is useless, so the window then stays where it is.
    if (!left || !top)
        return;
    QRect g = FOwner->geometry();
    g.moveTopLeft(QPoint(*left, *top));
    FOwner->setGeometry(g);
    CentreIfOffScreen();
}

void TFormPositionResister::SaveSize()
{
    if (!FOwner)
        return;
    const QRect normal = FOwner->normalGeometry().isValid() ? FOwner->normalGeometry() : FOwner->geometry();
    WriteValue(QStringLiteral("Height"), normal.height());
    WriteValue(QStringLiteral("Width"), normal.width());
}

void TFormPositionResister::LoadSize()
{
    if (!FOwner)
        return;
    const std::optional<int> height = ReadValue(QStringLiteral("Height"));
    const std::optional<int> width = ReadValue(QStringLiteral("Width"));
    // A size below one pixel would leave a window nobody can grab.
    if (!height || !width || *height <= 0 || *width <= 0)
        return;
    FOwner->resize(*width, *height);
    // A place that fitted the earlier size may not fit this one. On a 1920 wide screen, a window
    // at x 1500 fits with width 400, but width 800 ends at 2300, so it is centred at 960 - 400 =
    // 560.
    CentreIfOffScreen();
}

void TFormPositionResister::SaveWindowState()
{
    if (!FOwner)
        return;
    int state = StateNormal;
    // Both flags can be set at once on a maximised window that was then minimised; it is stored as
    // minimised. Full screen is stored as normal.
    if (FOwner->isMinimized())
        state = StateMinimized;
    else if (FOwner->isMaximized())
        state = StateMaximized;
    WriteValue(QStringLiteral("WindowState"), state);
}

void TFormPositionResister::LoadWindowState()
{
    if (!FOwner)
        return;
    const std::optional<int> state = ReadValue(QStringLiteral("WindowState"));
    if (!state)
        return;
    // Only these two flags are replaced and other state flags are kept. A stored value other than
    // 1 or 2 therefore gives a window that is neither minimised nor maximised.
    Qt::WindowStates s = FOwner->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized);
    if (*state == StateMinimized)
        s |= Qt::WindowMinimized;
    else if (*state == StateMaximized)
        s |= Qt::WindowMaximized;
    FOwner->setWindowState(s);
}

void TFormPositionResister::CentreIfOffScreen()
{
    const QRect g = FOwner->geometry();
    // The top left corner decides which screen counts. If it lies on no screen, the primary one is
    // used, and the contains test below then fails, so the window is centred there.
    QScreen *screen = QGuiApplication::screenAt(g.topLeft());
    if (screen == nullptr)
        screen = QGuiApplication::primaryScreen();
    if (screen == nullptr)
        return;
    const QRect s = screen->geometry();
    // The sums are used because QRect::right() is one less than x + width. Touching the edge still
    // fits: 1520 + 400 = 1920. A window reaching over to a second monitor does not fit and is
    // centred.
    if (s.contains(g.topLeft()) && g.x() + g.width() <= s.x() + s.width() && g.y() + g.height() <= s.y() + s.height())
        return;
    // Halves are taken with integer division, which rounds toward zero.
    const int left = s.x() + s.width() / 2 - g.width() / 2;
    // A window larger than the screen overhangs equally on both sides: height 1200 on a 1080
    // screen at y 0 gives 540 - 600 = -60.
    const int top = s.y() + s.height() / 2 - g.height() / 2;
    QRect centred = g;
    centred.moveTopLeft(QPoint(left, top));
    FOwner->setGeometry(centred);
}

} // namespace mirume
