// anim/komaanimation.h — the state of the spinning-top scene between frames: the spin, the
// character animations, and where the top, its character and the camera stand. Qt-free; the
// window advances it from its timer and the renderer only reads it.
//
// Placements are in the scene's units: the root frame has y up; the camera stands at
// (−11, 9.3, 0) and looks along +x, down onto the top.
#pragma once

// own
#include "anim/animateclass.h"
#include "anim/turn4096.h"

// std
#include <array>

namespace mirume {

// What the result screen hands over before the window is shown.
struct TKomaParams
{
    std::array<double, 5> Ratios{0.8, 1.7, 0.8, 0.0, 1.0};  // eaten ÷ target, group 1 … 5
    int Tilt = 150;                                          // 1/4096 of a turn; 0 in balance, 120 out of it
};

// The picture numbers of the character frames.
enum TKomaPicture { Running1, Running2, Running3, Running4, Running5, Tired1, Tired2, KomaPictureCount };

// A frame's orientation: its depth axis (where it faces) and its up axis, in its parent.
struct TFrameAxes
{
    TVector3 Direction;
    TVector3 Up;
};

class TKomaAnimation
{
public:
    explicit TKomaAnimation(const TKomaParams &params = {});

public: // queries
    const TKomaParams &Params() const { return FParams; }
    int Spin() const { return FSpin; }
    // The tired character stands beside a top tilted by 100/4096 of a turn or more; otherwise
    // the running one is on it.
    bool ShowsTired() const { return FParams.Tilt >= 100; }
    const TAnimateClass &Running() const { return FRunning; }
    const TAnimateClass &Tired() const { return FTired; }

    // The top's frame in the root: the tilted base axes turned about the vertical by minus
    // the spin, so a tilted top precesses as it turns.
    static TVector3 TopPosition() { return {1.5, -0.75, 0}; }
    TFrameAxes TopBaseAxes() const;
    TFrameAxes TopAxes() const;
    // The running character in the top's frame, turned by plus the spin so that it stays in
    // place on the upper face while the top turns beneath it; raised by the hop.
    TVector3 RunningPosition() const;
    double Hop() const;
    // The tired character in the root frame.
    static TVector3 TiredPosition() { return {-1.5, 2.5, -1.6}; }

    static TVector3 CameraPosition() { return {-11, 9.3, 0}; }
    // Looking along +x and down by 300/4096 of a turn.
    static TFrameAxes CameraAxes();

public: // commands
    // One timer call covering periods 20 ms periods (at least 1 is counted).
    void Advance(int periods);

private:
    TKomaParams FParams;
    int FSpin = 0;
    TAnimateClass FRunning;
    TAnimateClass FTired;
};

} // namespace mirume
