// own
#include "ui/dialogs/waitform.h"

// Qt
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>

namespace mirume {

// Builds a frameless panel with a message and a hidden progress bar, and centres it on a screen at
// every show.
TWaitForm::TWaitForm(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("WaitForm"));
    setFixedSize(319, 96);
    auto *panel = new QFrame(this);
    panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    panel->setLineWidth(1);
    panel->setGeometry(rect());

    FLabel = new QLabel(QStringLiteral("しばらくお待ちください。"), panel);
    FLabel->setAlignment(Qt::AlignCenter);
    FLabel->setGeometry(16, 16, 289, 32);

    FPrgBar = new QProgressBar(panel);
    FPrgBar->setObjectName(QStringLiteral("prgBar"));
    FPrgBar->setGeometry(16, 56, 289, 17);
    FPrgBar->setTextVisible(false);
    FPrgBar->hide();
}

void TWaitForm::showEvent(QShowEvent *event)
{
    // A bar made visible before the panel is shown gets hidden again here, so callers show it
    // afterwards.
    FPrgBar->hide();
    // The parent's screen counts, else the primary one. On an area 1920 wide starting at 0, the
    // panel's x is (1920 - 319) / 2 = 800.
    if (QScreen *screen = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen()) {
        const QRect s = screen->availableGeometry();
        move(s.x() + (s.width() - width()) / 2, s.y() + (s.height() - height()) / 2);
    }
    QWidget::showEvent(event);
}

} // namespace mirume
