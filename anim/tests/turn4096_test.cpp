// own
#include "anim/turn4096.h"
#include "anim/komaanimation.h"

// std
#include <cmath>
#include <numbers>

// GoogleTest
#include <gtest/gtest.h>

namespace mirume {
namespace {

// Checks the table look-ups, the three vector turns and the axes reported by TKomaAnimation
// against values taken straight from std::sin and std::cos, so the expected numbers do not come
// from the tables being tested. Each test walks a local list of cases and names the running one
// through SCOPED_TRACE.
double Radians(int angle)
{
    return 2 * std::numbers::pi * angle / 4096;
}

// Compares component by component. The tolerance is wider than the 1e-15 of the table test because
// products and sums of table values add their own rounding.
void ExpectNear(const TVector3 &actual, const TVector3 &expected)
{
    EXPECT_NEAR(actual.X, expected.X, 1e-12);
    EXPECT_NEAR(actual.Y, expected.Y, 1e-12);
    EXPECT_NEAR(actual.Z, expected.Z, 1e-12);
}

TEST(Turn4096, TablesHoldOneTurnInAnyIntegerAngle)
{
    struct Case { const char *why; int angle; int sameAs; };
    // sameAs is the angle reduced by hand into 0..4095: 5000 − 4096 = 904, and −8492 + 3 · 4096 =
    // 3796, which is 4096 − 300.
    const Case cases[] = {
        {"zero", 0, 0},
        {"a quarter turn", 1024, 1024},
        {"one step", 1, 1},
        {"a whole turn is zero", 4096, 0},
        {"minus one step is the last entry", -1, 4095},
        {"beyond a turn", 5000, 904},
        {"far below zero", -8192 - 300, 4096 - 300},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        // The expected value uses the reduced angle, since the rounding of a larger argument could
        // by itself exceed so tight a tolerance.
        EXPECT_NEAR(SinTurn(c.angle), std::sin(Radians(c.sameAs)), 1e-15);
        EXPECT_NEAR(CosTurn(c.angle), std::cos(Radians(c.sameAs)), 1e-15);
    }
}

TEST(Turn4096, TurnsFollowTheSystemsSignConventions)
{
    enum TAxis { Y, X, Z };
    struct Case { const char *why; TAxis axis; TVector3 v; int angle; TVector3 expected; };
    const double s = std::sin(Radians(300)), c = std::cos(Radians(300));
    // Quarter turns pin the signs, as each sends one axis exactly onto another. The general cases
    // use the unequal components 1, 2, 3, so a swapped component shows, and the last one feeds an
    // earlier result back with −300 to regain the start.
    const Case cases[] = {
        {"vertical: x goes to +z by a quarter turn", Y, {1, 0, 0}, 1024, {0, 0, 1}},
        {"vertical: z goes to −x", Y, {0, 0, 1}, 1024, {-1, 0, 0}},
        {"vertical: y stays", Y, {0, 5, 0}, 777, {0, 5, 0}},
        {"X axis: y goes to −z", X, {0, 1, 0}, 1024, {0, 0, -1}},
        {"X axis: z goes to +y", X, {0, 0, 1}, 1024, {0, 1, 0}},
        {"depth: x goes to −y", Z, {1, 0, 0}, 1024, {0, -1, 0}},
        {"depth: y goes to +x", Z, {0, 1, 0}, 1024, {1, 0, 0}},
        {"vertical, general", Y, {1, 2, 3}, 300, {1 * c - 3 * s, 2, 1 * s + 3 * c}},
        {"X axis, general", X, {1, 2, 3}, 300, {1, 2 * c + 3 * s, -2 * s + 3 * c}},
        {"depth, general", Z, {1, 2, 3}, 300, {1 * c + 2 * s, -1 * s + 2 * c, 3}},
        {"a negative angle turns back", Z, {1 * c + 2 * s, -1 * s + 2 * c, 3}, -300, {1, 2, 3}},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.why);
        const TVector3 turned = k.axis == Y ? TurnAboutY(k.v, k.angle)
                                : k.axis == X ? TurnAboutX(k.v, k.angle) : TurnAboutZ(k.v, k.angle);
        ExpectNear(turned, k.expected);
    }
}

// The top's base axes are tilted in the x-y plane; the spin turns them about the vertical,
// so the up axis keeps its lean from the vertical while the direction of the lean goes round.
TEST(Turn4096, TiltedTopPrecessesAsItSpins)
{
    struct Case { const char *why; int tilt; int periods; int spin; };
    const Case cases[] = {
        {"not yet turned", 120, 0, 0},
        {"one period", 120, 1, 20},
        {"about a quarter turn", 120, 51, 1020},
        {"past a whole turn", 120, 205, 4},
        {"upright tops only spin", 0, 51, 1020},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        TKomaAnimation animation({{1, 1, 1, 1, 1}, c.tilt});
        for (int i = 0; i < c.periods; ++i)
            animation.Advance(1);
        // One period adds 20 steps and the spin wraps at a whole turn: 205 periods give 4100,
        // which is 4.
        ASSERT_EQ(animation.Spin(), c.spin);
        const double st = std::sin(Radians(c.tilt)), ct = std::cos(Radians(c.tilt));
        // The spin enters with a minus sign: the expected axes are the base axes turned about the
        // vertical by −spin. That turn leaves the y components −st and ct alone, which is why the
        // lean stays constant.
        const double ss = std::sin(Radians(-c.spin)), cs = std::cos(Radians(-c.spin));
        const TFrameAxes base = animation.TopBaseAxes();
        ExpectNear(base.Direction, {ct, -st, 0});
        ExpectNear(base.Up, {st, ct, 0});
        const TFrameAxes axes = animation.TopAxes();
        ExpectNear(axes.Direction, {ct * cs, -st, ct * ss});
        ExpectNear(axes.Up, {st * cs, ct, st * ss});
    }
}

} // namespace
} // namespace mirume
