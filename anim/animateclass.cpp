// own
#include "anim/animateclass.h"

// std
#include <utility>

namespace mirume {

TAnimateClass::TAnimateClass(std::vector<int> pictures, int period, double width, double height, TVector3 position)
    : FPictures(std::move(pictures)), FPeriod(period > 0 ? period : 1), FWidth(width), FHeight(height),
      FPosition(position)
{
    if (FPictures.empty())
        FPictures.push_back(0);
}

void TAnimateClass::Advance(int ticks)
{
    if (ticks <= 0)
        return;
    // Whole cycles are taken off at once, so a long stall costs no long loop.
    const int frames = int(FPictures.size());
    const long long total = (long long)FTicks + ticks;
    if (total > FPeriod) {
        const long long steps = (total - 1) / FPeriod;
        FTicks = int(total - steps * FPeriod);
        FFrameIndex = int((FFrameIndex + steps) % frames);
    } else {
        FTicks = int(total);
    }
}

} // namespace mirume
