// own
#include "anim/komaanimation.h"

// std
#include <cmath>
#include <numbers>

namespace mirume {

namespace {

constexpr int SpinPerPeriod = 20;
constexpr int CameraPitch = 300;
const TVector3 RunningBase{1, 6.3, -0.3};

} // namespace

TKomaAnimation::TKomaAnimation(const TKomaParams &params)
    : FParams(params),
      FRunning({Running1, Running2, Running3, Running4, Running5, Running4, Running3, Running2}, 4, 1.8, 1.8,
               RunningBase),
      FTired({Tired1, Tired2}, 10, 1.8, 2.4, TiredPosition())
{
}

TFrameAxes TKomaAnimation::TopBaseAxes() const
{
    return {TurnAboutZ({1, 0, 0}, FParams.Tilt), TurnAboutZ({0, 1, 0}, FParams.Tilt)};
}

TFrameAxes TKomaAnimation::TopAxes() const
{
    const TFrameAxes base = TopBaseAxes();
    return {TurnAboutY(base.Direction, -FSpin), TurnAboutY(base.Up, -FSpin)};
}

double TKomaAnimation::Hop() const
{
    const double phase = double(FRunning.Ticks()) / FRunning.Period() + FRunning.FrameIndex();
    return std::fabs(std::cos(phase / 4 * std::numbers::pi) * 0.05);
}

TVector3 TKomaAnimation::RunningPosition() const
{
    TVector3 position = TurnAboutY(RunningBase, FSpin);
    position.Y += Hop();
    return position;
}

TFrameAxes TKomaAnimation::CameraAxes()
{
    // The camera looks along its depth axis; pitching it down is a turn of both axes in the
    // x-y plane, the same turn that tilts the top.
    return {TurnAboutZ({1, 0, 0}, CameraPitch), TurnAboutZ({0, 1, 0}, CameraPitch)};
}

void TKomaAnimation::Advance(int periods)
{
    if (periods < 1)
        periods = 1;
    // Reduced by whole turns, so even a long stall leaves the angle within one turn.
    FSpin += int((long long)SpinPerPeriod * periods % StepsPerTurn);
    while (FSpin > StepsPerTurn)
        FSpin -= StepsPerTurn;
    FRunning.Advance(periods);
    FTired.Advance(periods);
    FRunning.SetPosition(RunningPosition());
}

} // namespace mirume
