// ui/dialogs/waitform.h — the "please wait" panel shown during long output.
#pragma once

// Qt
#include <QWidget>

class QLabel;
class QProgressBar;

namespace mirume {

// Borderless, always on top, centred on the screen. Shown without blocking; the caller
// may then set the bar's range and position and show it — every show starts without it.
class TWaitForm : public QWidget
{
    Q_OBJECT

public:
    explicit TWaitForm(QWidget *parent = nullptr);

    QProgressBar *prgBar() const { return FPrgBar; }
    QLabel *lblMessage() const { return FLabel; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    QLabel *FLabel;
    QProgressBar *FPrgBar;
};

} // namespace mirume
