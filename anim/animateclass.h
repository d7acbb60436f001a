// anim/animateclass.h — one sprite animation: an order of pictures shown one after another,
// each for a period of timer ticks, drawn at a size and a position in a frame of the scene.
// Qt-free; the renderer maps the picture numbers to its textures.
#pragma once

// own
#include "anim/turn4096.h"

// std
#include <vector>

namespace mirume {

class TAnimateClass
{
public:
    // pictures: the order of picture numbers (a picture may come back, as in a run cycle).
    TAnimateClass(std::vector<int> pictures, int period, double width, double height, TVector3 position);

public: // queries
    int Picture() const { return FPictures[FFrameIndex]; }
    int FrameIndex() const { return FFrameIndex; }
    int Ticks() const { return FTicks; }
    int Period() const { return FPeriod; }
    double Width() const { return FWidth; }
    double Height() const { return FHeight; }
    const TVector3 &Position() const { return FPosition; }

public: // commands
    // Adds the ticks; while they exceed the period, the period is taken off and the next
    // picture comes, the first again after the last.
    void Advance(int ticks);
    void SetPosition(const TVector3 &position) { FPosition = position; }

private:
    std::vector<int> FPictures;
    int FPeriod;
    int FFrameIndex = 0;
    int FTicks = 0;
    double FWidth;
    double FHeight;
    TVector3 FPosition;
};

} // namespace mirume
