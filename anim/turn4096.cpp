// own
#include "anim/turn4096.h"

// std
#include <array>
#include <cmath>
#include <numbers>

namespace mirume {

namespace {

// Keeps one turn of sines and cosines in tables built on first use, and turns vectors with them.
// Each look-up first brings its angle into 0..4095 through TableIndex.
struct TTables
{
    std::array<double, StepsPerTurn> Sin{};
    std::array<double, StepsPerTurn> Cos{};

    TTables()
    {
        for (int i = 0; i < StepsPerTurn; ++i) {
            const double radians = 2 * std::numbers::pi * i / StepsPerTurn;
            Sin[i] = std::sin(radians);
            Cos[i] = std::cos(radians);
        }
    }
};

const TTables &Tables()
{
    static const TTables tables;
    return tables;
}

int TableIndex(int angle)
{
    // The remainder takes the sign of the angle, so −8492 gives −300 and needs one more turn to
    // become 3796; −4096 gives 0 and stays.
    const int index = angle % StepsPerTurn;
    return index < 0 ? index + StepsPerTurn : index;
}

} // namespace

double SinTurn(int angle)
{
    return Tables().Sin[TableIndex(angle)];
}

double CosTurn(int angle)
{
    return Tables().Cos[TableIndex(angle)];
}

// A quarter turn (1024) takes {1, 0, 0} to {0, 0, 1}, up to rounding.
TVector3 TurnAboutY(const TVector3 &v, int angle)
{
    const double s = SinTurn(angle), c = CosTurn(angle);
    return {v.X * c - v.Z * s, v.Y, v.X * s + v.Z * c};
}

TVector3 TurnAboutX(const TVector3 &v, int angle)
{
    const double s = SinTurn(angle), c = CosTurn(angle);
    return {v.X, v.Y * c + v.Z * s, -v.Y * s + v.Z * c};
}

TVector3 TurnAboutZ(const TVector3 &v, int angle)
{
    const double s = SinTurn(angle), c = CosTurn(angle);
    return {v.X * c + v.Y * s, -v.X * s + v.Y * c, v.Z};
}

} // namespace mirume
