// own
#include "anim/komaanimation.h"
#include "anim/periodcounter.h"

// std
#include <cmath>
#include <numbers>
#include <vector>

// GoogleTest
#include <gtest/gtest.h>

namespace mirume {
namespace {

// Checks the animation's state as a function of elapsed periods, without a window or real clock.
// Time enters as plain numbers: Advance moves the spin, both characters' frames and the hop
// together, and the period counter turns timestamps into the counts such a call takes. Most tests
// run a table of cases on a fresh object each, so no state leaks between rows. This one pins the
// spin at 20 steps a period modulo 4096: 204 periods give 4080, and 205 give 4100, which wraps to
// 4.
TEST(KomaAnimation, SpinAdvancesTwentyStepsAPeriodWithinOneTurn)
{
    struct Case { const char *why; std::vector<int> calls; int spin; };
    const Case cases[] = {
        {"one period", {1}, 20},
        {"a late call counts every period it covers", {3}, 60},
        {"a call never counts less than one period", {0}, 20},
        {"just short of a turn", {200, 4}, 4080},
        {"past a turn starts again", {205}, 4},
        {"a stall of hours still lands within one turn", {1000000}, 20000000 % 4096},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        TKomaAnimation animation;
        for (const int periods : c.calls)
            animation.Advance(periods);
        EXPECT_EQ(animation.Spin(), c.spin);
    }
}

TEST(KomaAnimation, CharacterFramesComeInTheirOrderAndPeriods)
{
    struct Case { const char *why; bool tired; int ticks; std::vector<int> pictures; };
    // The tick counts run past one full cycle to prove the wrap. Running takes 8 × 4 = 32 ticks,
    // so ticks 32 to 35 show the first picture again; tired takes 2 × 10 = 20, so ticks 40 to 44
    // begin its third round.
    const Case cases[] = {
        {"running: eight frames there and back, four ticks each", false, 36,
         {Running1, Running2, Running3, Running4, Running5, Running4, Running3, Running2, Running1}},
        {"tired: two frames, ten ticks each", true, 45, {Tired1, Tired2, Tired1, Tired2, Tired1}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        TKomaAnimation animation;
        std::vector<int> seen;
        for (int t = 0; t < c.ticks; ++t) {
            const TAnimateClass &a = c.tired ? animation.Tired() : animation.Running();
            // Only changes are recorded, and the picture is read before advancing so that tick 0
            // counts. A frame held too long or too briefly shifts the later changes and alters the
            // list's end or length.
            if (seen.empty() || seen.back() != a.Picture())
                seen.push_back(a.Picture());
            animation.Advance(1);
        }
        EXPECT_EQ(seen, c.pictures);
    }
}

// A late timer call must leave the same state as the calls it stands for.
TEST(KomaAnimation, OneLateCallEqualsThePeriodsItCovers)
{
    // The larger counts cross cycle ends: 41 is one running cycle of 32 ticks plus 9, and two
    // tired cycles of 20 plus 1.
    for (const int periods : {1, 3, 7, 41, 1000}) {
        SCOPED_TRACE(periods);
        TKomaAnimation once, stepwise;
        once.Advance(periods);
        for (int i = 0; i < periods; ++i)
            stepwise.Advance(1);
        EXPECT_EQ(once.Spin(), stepwise.Spin());
        // Frame index and ticks are compared instead of the picture, because running shows some
        // pictures twice per cycle and a picture says nothing about how far its frame has
        // progressed.
        for (const auto member : {&TKomaAnimation::Running, &TKomaAnimation::Tired}) {
            EXPECT_EQ((once.*member)().FrameIndex(), (stepwise.*member)().FrameIndex());
            EXPECT_EQ((once.*member)().Ticks(), (stepwise.*member)().Ticks());
        }
    }
}

TEST(KomaAnimation, SpritesAndTheirPlaces)
{
    struct Case { const char *why; int tilt; bool tired; };
    // The tired character appears from a tilt of 100 inclusive, so 99 and 100 pin both sides of
    // the boundary.
    const Case cases[] = {
        {"balanced", 0, false},
        {"just below the tired threshold", 99, false},
        {"from 100 on", 100, true},
        {"unbalanced", 120, true},
        {"the default before the parameters come", 150, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(TKomaAnimation({{1, 1, 1, 1, 1}, c.tilt}).ShowsTired(), c.tired);
    }
    const TKomaAnimation animation;
    EXPECT_DOUBLE_EQ(animation.Running().Width(), 1.8);
    EXPECT_DOUBLE_EQ(animation.Running().Height(), 1.8);
    EXPECT_DOUBLE_EQ(animation.Tired().Width(), 1.8);
    EXPECT_DOUBLE_EQ(animation.Tired().Height(), 2.4);
    EXPECT_DOUBLE_EQ(animation.Tired().Position().X, -1.5);
    EXPECT_DOUBLE_EQ(animation.Tired().Position().Y, 2.5);
    EXPECT_DOUBLE_EQ(animation.Tired().Position().Z, -1.6);
}

// The hop: |cos((ticks ÷ period + frame) ÷ 4 × π)| × 0.05 above the running place.
TEST(KomaAnimation, RunningCharacterHopsWithItsFrames)
{
    struct Case { const char *why; int ticks; double hop; };
    // Each frame lasts four ticks. Tick 5 is one tick into frame 1, giving 1/4 + 1 = 1.25; tick 8
    // starts frame 2, where cos(π/2) is 0. Tick 12 gives a negative cosine, so that row fails if
    // the absolute value is lost.
    const Case cases[] = {
        {"at the start", 0, 0.05},
        {"half way through the first frame", 2, std::cos(0.5 / 4 * std::numbers::pi) * 0.05},
        {"the first tick of the second frame", 5, std::cos(1.25 / 4 * std::numbers::pi) * 0.05},
        {"the end of the second frame, lowest", 8, 0},
        {"the third frame comes down again", 12, std::fabs(std::cos(3.0 / 4 * std::numbers::pi)) * 0.05},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        TKomaAnimation animation({{1, 1, 1, 1, 1}, 0});
        for (int i = 0; i < c.ticks; ++i)
            animation.Advance(1);
        EXPECT_NEAR(animation.Hop(), c.hop, 1e-12);
        EXPECT_NEAR(animation.RunningPosition().Y, 6.3 + c.hop, 1e-12);
    }
}

// The top turns by minus the spin and its character by plus the spin inside it, so an
// upright top's character keeps its place in the scene.
TEST(KomaAnimation, RunningCharacterStaysInPlaceWhileTheTopTurns)
{
    // Converts the character's place from the top's axes to the root's. The missing side axis is
    // up × direction, and the result is the sum of the three axes weighted by the point's
    // coordinates.
    const auto inRoot = [](const TKomaAnimation &a) {
        const TFrameAxes axes = a.TopAxes();
        const TVector3 &z = axes.Direction, &y = axes.Up;
        const TVector3 x{y.Y * z.Z - y.Z * z.Y, y.Z * z.X - y.X * z.Z, y.X * z.Y - y.Y * z.X};
        const TVector3 p = a.RunningPosition();
        return TVector3{p.X * x.X + p.Y * y.X + p.Z * z.X, p.X * x.Y + p.Y * y.Y + p.Z * z.Y,
                        p.X * x.Z + p.Y * y.Z + p.Z * z.Z};
    };
    TKomaAnimation animation({{1, 1, 1, 1, 1}, 0});
    const TVector3 start = inRoot(animation);
    // The same animation keeps advancing, so the totals checked are 1, 16, 67 and 167 periods, or
    // spins of 20, 320, 1340 and 3340.
    for (const int periods : {1, 15, 51, 100}) {
        SCOPED_TRACE(periods);
        animation.Advance(periods);
        const TVector3 now = inRoot(animation);
        EXPECT_NEAR(now.X, start.X, 1e-9);
        EXPECT_NEAR(now.Z, start.Z, 1e-9);
        // Height is compared with the current hop, not the starting point, since the hop changes
        // with the frames while X and Z must stay put.
        EXPECT_NEAR(now.Y, 6.3 + animation.Hop(), 1e-9);
    }
}

TEST(PeriodCounter, CountsWholePeriodsAndAtLeastOne)
{
    struct Case { const char *why; std::vector<long long> times; std::vector<int> periods; };
    // With 20 per period, a call at 45 yields 2 and keeps 5 over, so 100 is measured from 40 and
    // yields 3. The early call at 19 still yields 1 but moves the base to 19; measured from 0, the
    // call at 40 would yield 2.
    const Case cases[] = {
        {"on time", {20, 40, 60}, {1, 1, 1}},
        {"late calls catch up", {45, 100}, {2, 3}},
        {"a remainder is carried to the next call", {30, 40}, {1, 1}},
        {"an early call counts one and starts again from there", {19, 40}, {1, 1}},
        {"a stall", {60000}, {3000}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        TPeriodCounter counter(20);
        counter.Start(0);
        std::vector<int> seen;
        for (const long long t : c.times)
            seen.push_back(counter.Take(t));
        EXPECT_EQ(seen, c.periods);
    }
}

} // namespace
} // namespace mirume
