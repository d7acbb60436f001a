// own
#include "ui/windowfit.h"
#include "ui/grid/drawgridex.h"

// Qt
#include <QEvent>
#include <QLayout>
#include <QScreen>
#include <QWidget>

// std
#include <algorithm>
#include <utility>
#include <vector>

namespace mirume {

namespace {

// Runs before the window's own show handling, so a dialog centres itself on its new size.
class TWidenOnShow : public QObject
{
public:
    explicit TWidenOnShow(QWidget &window) : QObject(&window), FWindow(window) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == &FWindow && event->type() == QEvent::Show && !event->spontaneous())
            Widen();
        return false;
    }

private:
    void Widen()
    {
        if (QLayout *layout = FWindow.layout())
            layout->activate();
        // What the grids lack at the window's present size: grids side by side add up, grids
        // above one another need only the most any of them lacks.
        std::vector<std::pair<QRect, int>> lacks;
        for (const TDrawGridEx *grid : FWindow.findChildren<TDrawGridEx *>()) {
            if (grid->isHidden())
                continue;
            const QRect span(grid->mapTo(&FWindow, QPoint(0, 0)), grid->size());
            const int lack = grid->sizeHint().width() - grid->width();
            auto above = std::find_if(lacks.begin(), lacks.end(), [&](const auto &entry) {
                return entry.first.left() < span.right() && span.left() < entry.first.right();
            });
            if (above == lacks.end())
                lacks.emplace_back(span, std::max(0, lack));
            else
                above->second = std::max(above->second, lack);
        }
        long long wanted = FWindow.width();
        for (const auto &entry : lacks)
            wanted += entry.second;
        int height = FWindow.height();
        if (const QScreen *screen = FWindow.screen()) {
            const QRect available = screen->availableGeometry();
            wanted = std::min<long long>(wanted, available.width());
            height = std::min(height, available.height());
        }
        const int width = std::max(static_cast<int>(wanted), std::max(FWindow.width(), FWindow.minimumWidth()));
        if (width != FWindow.width() || height != FWindow.height())
            FWindow.resize(width, height);
    }

    QWidget &FWindow;
};

} // namespace

void OpenWideEnough(QWidget &window)
{
    window.installEventFilter(new TWidenOnShow(window));
}

} // namespace mirume
