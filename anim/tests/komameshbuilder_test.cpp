// own
#include "anim/komameshbuilder.h"

// std
#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

// GoogleTest
#include <gtest/gtest.h>

namespace mirume {
namespace {

struct TPartShape
{
    int Vertices = 0;
    int Triangles = 0;
    double Radius = 0;        // largest distance from the axis
    double AngleFrom = 0;     // turns covered, 0 … 1, measured on the vertices
    double AngleTo = 0;
    int Alpha = -1;           // of every vertex, or −1 when they differ
};

TPartShape ShapeOf(const TKomaMesh &mesh, TKomaPart part)
{
    const TKomaPartRange &range = mesh.Part(part);
    TPartShape shape;
    shape.Vertices = range.VertexCount;
    shape.Triangles = range.IndexCount / 3;
    shape.AngleFrom = 1;
    for (int i = range.FirstVertex; i < range.FirstVertex + range.VertexCount; ++i) {
        const TMeshVertex &v = mesh.Mesh.Vertices[i];
        const double r = std::hypot(v.Position[0], v.Position[2]);
        shape.Radius = std::max(shape.Radius, r);
        if (r > 1e-6) {
            // Slightly below zero counts as a whole turn, so a band from π to 2π reads as such.
            double turn = std::atan2(v.Position[2], v.Position[0]) / (2 * std::numbers::pi);
            if (turn < -1e-6)
                turn += 1;
            if (part == TKomaPart::Group4 && turn < 1e-6)
                turn = 1;
            shape.AngleFrom = std::min(shape.AngleFrom, turn);
            shape.AngleTo = std::max(shape.AngleTo, turn);
        }
        const int alpha = int(v.Diffuse >> 24);
        shape.Alpha = i == range.FirstVertex || shape.Alpha == alpha ? alpha : -2;
    }
    return shape;
}

// Every band is a full ring or wedge up to its target, a wedge of about the ratio below it,
// never wider than 1.3 times; the axis is always whole.
TEST(KomaMeshBuilder, BandsFollowTheirRatios)
{
    struct Case {
        const char *why;
        TKomaPart part;
        double ratio;
        int segments;
        int vertices, triangles;
        double radius;
        double turnTo;
    };
    const Case cases[] = {
        // groups 1 to 3: 128 segments round the axis; closing faces only for a partial ring
        {"主食 met: a whole translucent ring", TKomaPart::Group1, 1, 128, 258, 256, 2.0, 1},
        {"主食 at 0.5: 65 of 128 segments", TKomaPart::Group1, 0.5, 65, 140, 134, 2.0, 65 / 128.0},
        {"主食 at 0: the first segment and its cuts", TKomaPart::Group1, 0, 1, 12, 6, 2.0, 1 / 128.0},
        {"主食 at 2: whole, 1.3 times wider", TKomaPart::Group1, 2, 128, 258, 256, 2.6, 1},
        {"副菜 met", TKomaPart::Group2, 1, 128, 388, 384, 1.8, 1},
        {"副菜 at 0.5", TKomaPart::Group2, 0.5, 65, 207, 199, 1.8, 65 / 128.0},
        {"副菜 at 0", TKomaPart::Group2, 0, 1, 15, 7, 1.8, 1 / 128.0},
        {"副菜 at 2", TKomaPart::Group2, 2, 128, 388, 384, 2.34, 1},
        // from group 3 down, an upper face under a band that covers it is left out
        {"主菜 met: its upper face lies under 副菜", TKomaPart::Group3, 1, 128, 258, 256, 1.5, 1},
        {"主菜 at 0.5", TKomaPart::Group3, 0.5, 65, 140, 134, 1.5, 65 / 128.0},
        {"主菜 at 0", TKomaPart::Group3, 0, 1, 12, 6, 1.5, 1 / 128.0},
        {"主菜 at 2", TKomaPart::Group3, 2, 128, 388, 384, 1.95, 1},
        {"主菜 at 1.2 widens by the ratio itself", TKomaPart::Group3, 1.2, 128, 388, 384, 1.8, 1},
        // groups 4 and 5: 64 segments of a half cone from the tip, always closed at both cuts
        {"牛乳 met: the half from π to 2π", TKomaPart::Group4, 1, 64, 136, 66, 3.1 / 3, 1},
        {"牛乳 at 0.5", TKomaPart::Group4, 0.5, 33, 74, 35, 3.1 / 3, 0.5 + 33 / 128.0},
        {"牛乳 at 0", TKomaPart::Group4, 0, 1, 10, 3, 3.1 / 3, 0.5 + 1 / 128.0},
        {"牛乳 at 2", TKomaPart::Group4, 2, 64, 202, 130, 3.1 / 3 * 1.3, 1},
        {"果物 met: the half from 0 to π", TKomaPart::Group5, 1, 64, 136, 66, 3.1 / 3, 0.5},
        {"果物 at 0.5", TKomaPart::Group5, 0.5, 33, 74, 35, 3.1 / 3, 33 / 128.0},
        {"果物 at 0", TKomaPart::Group5, 0, 1, 10, 3, 3.1 / 3, 1 / 128.0},
        {"果物 at 2", TKomaPart::Group5, 2, 64, 202, 130, 3.1 / 3 * 1.3, 0.5},
        {"果物 not a number: the first segment", TKomaPart::Group5, std::numeric_limits<double>::quiet_NaN(), 1, 10, 3,
         3.1 / 3, 1 / 128.0},
        // the top face follows group 1
        {"top face of a met 主食", TKomaPart::TopFace, 1, 128, 130, 128, 2.0, 1},
        {"top face at 0.5", TKomaPart::TopFace, 0.5, 65, 67, 65, 2.0, 65 / 128.0},
        {"top face at 0", TKomaPart::TopFace, 0, 1, 3, 1, 2.0, 1 / 128.0},
        {"top face at 2", TKomaPart::TopFace, 2, 128, 130, 128, 2.6, 1},
        // the axis never changes
        {"axis whatever 主食 is", TKomaPart::Axis, 0, 36, 112, 108, 0.1, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        std::array<double, 5> ratios{1, 1, 1, 1, 1};
        const int group = static_cast<int>(c.part);
        ratios[group < 5 ? group : 0] = c.ratio;
        const TKomaMesh mesh = BuildKomaMesh(ratios);
        EXPECT_EQ(mesh.Part(c.part).Segments, c.segments);
        const TPartShape shape = ShapeOf(mesh, c.part);
        EXPECT_EQ(shape.Vertices, c.vertices);
        EXPECT_EQ(shape.Triangles, c.triangles);
        EXPECT_NEAR(shape.Radius, c.radius, 1e-5);
        // A whole ring closes on the angle of its first vertex, so its last new angle is one
        // segment short of the whole turn.
        const bool ring = c.turnTo == 1 && c.part != TKomaPart::Group4;
        EXPECT_NEAR(shape.AngleTo, ring ? 1 - 1.0 / mesh.Part(c.part).SegmentsInBand : c.turnTo, 1e-5);
        EXPECT_NEAR(shape.AngleFrom, c.part == TKomaPart::Group4 ? 0.5 : 0, 1e-5);
        EXPECT_EQ(shape.Alpha, c.part == TKomaPart::Group1 ? 64 : 255);
    }
}

// An upper face is built where it can be seen: under the translucent 主食, beyond the rim of
// a narrower band above, or where the band above is short; inside the band above it is left out.
TEST(KomaMeshBuilder, UpperFacesOnlyWhereNothingCoversThem)
{
    struct Case {
        const char *why;
        std::array<double, 5> ratios;
        bool group2, group3, group4, group5;   // upper face built
    };
    const Case cases[] = {
        {"all met: only 副菜's, seen through 主食", {1, 1, 1, 1, 1}, true, false, false, false},
        {"副菜 short: 主菜's shows through the gap", {1, 0.5, 1, 1, 1}, true, true, false, false},
        {"主菜 wider than 副菜: its rim shows", {1, 1, 2, 1, 1}, true, true, false, false},
        {"主菜 half built: 牛乳's half lies open, 果物's is covered", {1, 1, 0.5, 1, 1}, true, false, true, false},
        {"牛乳 wider than 主菜", {1, 1, 1, 2, 1}, true, false, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        const TKomaMesh mesh = BuildKomaMesh(c.ratios);
        const auto hasUpperFace = [&](TKomaPart part, double top) {
            const TKomaPartRange &range = mesh.Part(part);
            for (int i = range.FirstVertex; i < range.FirstVertex + range.VertexCount; ++i) {
                const TMeshVertex &v = mesh.Mesh.Vertices[i];
                if (v.Normal[1] > 0.999f && std::abs(v.Position[1] - top) < 1e-6)
                    return true;
            }
            return false;
        };
        EXPECT_EQ(hasUpperFace(TKomaPart::Group2, 5.4), c.group2);
        EXPECT_EQ(hasUpperFace(TKomaPart::Group3, 4.5), c.group3);
        EXPECT_EQ(hasUpperFace(TKomaPart::Group4, 3.1), c.group4);
        EXPECT_EQ(hasUpperFace(TKomaPart::Group5, 3.1), c.group5);
    }
}

// The translucent band is drawn far side first by culling, which only works when every
// triangle turns its outer side the same way; the index list must stay within 16 bits.
TEST(KomaMeshBuilder, TrianglesFaceOutwardsAndStayWithinTheVertices)
{
    const std::array<double, 5> ratioSets[] = {{1, 1, 1, 1, 1}, {0, 0.5, 2, 0, 0.5}, {0.8, 1.7, 0.8, 0, 1}};
    for (const auto &ratios : ratioSets) {
        const TKomaMesh mesh = BuildKomaMesh(ratios);
        ASSERT_EQ(mesh.Mesh.Indices.size() % 3, 0u);
        ASSERT_LE(mesh.Mesh.Vertices.size(), 65536u);
        int inward = 0;
        for (std::size_t i = 0; i < mesh.Mesh.Indices.size(); i += 3) {
            const TMeshVertex *v[3];
            for (int k = 0; k < 3; ++k) {
                ASSERT_LT(mesh.Mesh.Indices[i + k], mesh.Mesh.Vertices.size());
                v[k] = &mesh.Mesh.Vertices[mesh.Mesh.Indices[i + k]];
            }
            double e1[3], e2[3], n[3] = {0, 0, 0};
            for (int k = 0; k < 3; ++k) {
                e1[k] = v[1]->Position[k] - v[0]->Position[k];
                e2[k] = v[2]->Position[k] - v[0]->Position[k];
                n[k] = v[0]->Normal[k] + v[1]->Normal[k] + v[2]->Normal[k];
            }
            const double cross[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2],
                                     e1[0] * e2[1] - e1[1] * e2[0]};
            if (cross[0] * n[0] + cross[1] * n[1] + cross[2] * n[2] <= 0)
                ++inward;
        }
        EXPECT_EQ(inward, 0);
    }
}

TEST(KomaMeshBuilder, WideningAndSegmentRules)
{
    struct Case { const char *why; double ratio; double widening; int of128, of64; };
    const Case cases[] = {
        {"nothing eaten", 0, 1, 1, 1},
        {"below one half rounds down", 0.2, 1, 27, 14},
        {"a half", 0.5, 1, 65, 33},
        {"just short of the whole band", 0.995, 1, 128, 64},
        {"on target", 1, 1, 128, 64},
        {"a little over widens by the ratio", 1.1, 1.1, 128, 64},
        {"1.3 and more widen by 1.3", 1.3, 1.3, 128, 64},
        {"twice the target still 1.3", 2, 1.3, 128, 64},
        {"a negative ratio is nothing eaten", -3, 1, 1, 1},
        {"infinity is at most the whole band", std::numeric_limits<double>::infinity(), 1.3, 128, 64},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_DOUBLE_EQ(WideningFactor(c.ratio), c.widening);
        EXPECT_EQ(SegmentsBuilt(c.ratio, 128), c.of128);
        EXPECT_EQ(SegmentsBuilt(c.ratio, 64), c.of64);
    }
}

} // namespace
} // namespace mirume
