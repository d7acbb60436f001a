// own
#include "anim/komameshbuilder.h"

// std
#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <vector>

namespace mirume {

namespace {

// Builds the spinning top as one indexed triangle mesh: five cone-shaped bands, a top face and an
// axis. BuildKomaMesh holds the table of bands and goes part by part: the builders append vertices
// and indices through one TMeshWriter while it records the range each part fills. A ratio acts
// twice: SegmentsBuilt decides how far around the axis a band reaches, WideningFactor how far out.
// Corners are ordered so that the right-hand rule gives the outward side, which the culling of
// translucent triangles depends on.
constexpr double Pi = std::numbers::pi;
// A soft highlight: the light's specular grey times this stays well below the band colours.
constexpr std::uint32_t BandSpecular = Argb(255, 64, 64, 64);

// The shape of a band before its ratio is applied. Span ÷ SegmentsInBand is the angle of one
// segment: 2π ÷ 128 for a ring and π ÷ 64 for a half, so all bands share one step.
struct TBand
{
    double Bottom, Top;       // heights
    std::uint32_t Colour;
    double StartAngle, Span;  // radians
    int SegmentsInBand;
    bool WholeCircle;
    bool UpperFace;           // group 1's upper face is the top face, built on its own
};

struct TVec
{
    double X, Y, Z;
};

TVec Normalised(TVec v)
{
    const double length = std::sqrt(v.X * v.X + v.Y * v.Y + v.Z * v.Z);
    // A vector without length gets the up direction instead of a division by zero.
    return length > 0 ? TVec{v.X / length, v.Y / length, v.Z / length} : TVec{0, 1, 0};
}

class TMeshWriter
{
public:
    explicit TMeshWriter(TMeshData &mesh) : FMesh(mesh) {}

    // Appends without looking for an equal vertex, so faces that meet at an edge keep their own
    // normals and colours there.
    std::uint16_t Vertex(TVec position, TVec normal, std::uint32_t colour, double tu, double tv)
    {
        const TVec n = Normalised(normal);
        FMesh.Vertices.push_back({{float(position.X), float(position.Y), float(position.Z)},
                                  {float(n.X), float(n.Y), float(n.Z)},
                                  colour, BandSpecular, float(tu), float(tv)});
        // Indices are 16 bits wide. With every ratio at 1 or more the whole mesh has 1680
        // vertices, far below the 65536 they can reach.
        return static_cast<std::uint16_t>(FMesh.Vertices.size() - 1);
    }

    void Triangle(std::uint16_t a, std::uint16_t b, std::uint16_t c)
    {
        FMesh.Indices.insert(FMesh.Indices.end(), {a, b, c});
    }

private:
    TMeshData &FMesh;
};

TVec OnCircle(double radius, double height, double angle)
{
    return {radius * std::cos(angle), height, radius * std::sin(angle)};
}

// The rim points first … last of a flat face and the chords between them, split in the middle
// again and again: fat triangles inside and thin ones only along the rim. A software renderer
// pays for every small block of pixels a triangle touches, so a fan of thin triangles from the
// centre would cost several times the face's pixels. Triangles run against the angle, as they
// face up.
void BuildArc(TMeshWriter &out, const std::vector<std::uint16_t> &rim, int first, int last)
{
    if (last - first < 2)
        return;
    const int middle = (first + last) / 2;
    out.Triangle(rim[first], rim[last], rim[middle]);
    BuildArc(out, rim, first, middle);
    BuildArc(out, rim, middle, last);
}

// The flat sector at height h out to radius r over the given angles, facing up: as many
// triangles as segments. Pieces of at most a third of a turn keep every triangle through the
// centre a real one (half a turn would lay the centre on the chord).
void BuildUpperFace(TMeshWriter &out, double h, double r, std::uint32_t colour, double start, double step,
                    int segments)
{
    const std::uint16_t centre = out.Vertex({0, h, 0}, {0, 1, 0}, colour, 0.5, 0.5);
    std::vector<std::uint16_t> rim;
    rim.reserve(std::size_t(segments) + 1);
    for (int i = 0; i <= segments; ++i) {
        const double angle = start + step * i;
        rim.push_back(out.Vertex(OnCircle(r, h, angle), {0, 1, 0}, colour, 0.5 + 0.5 * std::cos(angle),
                                 0.5 + 0.5 * std::sin(angle)));
    }
    const double span = std::abs(step) * segments;
    const int pieces = std::clamp(int(std::ceil(span / (2 * Pi / 3) - 1e-9)), 1, segments);
    for (int k = 0; k < pieces; ++k) {
        const int first = segments * k / pieces, last = segments * (k + 1) / pieces;
        out.Triangle(centre, rim[last], rim[first]);
        BuildArc(out, rim, first, last);
    }
}

// The face of a cut at the given angle, from the axis out to the rim; atEnd says which way
// it faces (the way the angle grows, or back).
void BuildClosingFace(TMeshWriter &out, const TBand &band, double r0, double r1, double angle, bool atEnd)
{
    // The start cut faces back against the growing angle, the end cut along it; the normal and the
    // corner order below must flip together.
    const double sign = atEnd ? 1 : -1;
    const TVec normal{-std::sin(angle) * sign, 0, std::cos(angle) * sign};
    const std::uint16_t axisBottom = out.Vertex({0, band.Bottom, 0}, normal, band.Colour, 0, 0);
    const std::uint16_t axisTop = out.Vertex({0, band.Top, 0}, normal, band.Colour, 0, 1);
    const std::uint16_t rimTop = out.Vertex(OnCircle(r1, band.Top, angle), normal, band.Colour, 1, 1);
    if (atEnd) {
        out.Triangle(axisBottom, rimTop, axisTop);
    } else {
        out.Triangle(axisBottom, axisTop, rimTop);
    }
    // A band that starts at height 0 has its bottom rim on the axis, so its cut is a single
    // triangle; otherwise a second one completes the quadrilateral.
    if (r0 > 0) {
        const std::uint16_t rimBottom = out.Vertex(OnCircle(r0, band.Bottom, angle), normal, band.Colour, 1, 0);
        if (atEnd) {
            out.Triangle(axisBottom, rimBottom, rimTop);
        } else {
            out.Triangle(axisBottom, rimTop, rimBottom);
        }
    }
}

// What a built band covers: its angles and the radius of its underside.
struct TBuiltBand
{
    double Bottom, BottomRadius, From, To;
    bool Opaque;
};

// A band's upper face lies inside the band above it when that band is opaque, at least as wide
// at its underside and built over at least the same angles: the faces of the band above hide
// it from every side, so it is left out rather than filled and covered in every frame.
bool UpperFaceHidden(const TBuiltBand *above, double top, double radius, double from, double to)
{
    constexpr double Tolerance = 1e-9;
    return above && above->Opaque && std::abs(above->Bottom - top) < Tolerance
           && above->BottomRadius >= radius - Tolerance && above->From <= from + Tolerance
           && above->To >= to - Tolerance;
}

TBuiltBand BuildBand(TMeshWriter &out, const TBand &band, double ratio, const TBuiltBand *above, int &segmentsBuilt)
{
    const double w = WideningFactor(ratio);
    const double r0 = band.Bottom / 3 * w;
    const double r1 = band.Top / 3 * w;
    const int segments = SegmentsBuilt(ratio, band.SegmentsInBand);
    segmentsBuilt = segments;
    const double step = band.Span / band.SegmentsInBand;
    const TBuiltBand built{band.Bottom, r0, band.StartAngle, band.StartAngle + step * segments,
                           (band.Colour >> 24) == 255};

    // The outer face: one column of a bottom and a top vertex per segment edge, normals
    // smooth around the axis.
    const double dh = band.Top - band.Bottom;
    const double dr = r1 - r0;
    std::uint16_t previousBottom = 0, previousTop = 0;
    for (int i = 0; i <= segments; ++i) {
        const double angle = band.StartAngle + step * i;
        const TVec normal{std::cos(angle) * dh, -dr, std::sin(angle) * dh};
        const double tu = double(i) / band.SegmentsInBand;
        const std::uint16_t bottom = out.Vertex(OnCircle(r0, band.Bottom, angle), normal, band.Colour, tu, 1);
        const std::uint16_t top = out.Vertex(OnCircle(r1, band.Top, angle), normal, band.Colour, tu, 0);
        if (i > 0) {
            if (r0 > 0)
                out.Triangle(previousBottom, previousTop, bottom);
            out.Triangle(previousTop, top, bottom);
        }
        previousBottom = bottom;
        previousTop = top;
    }
    if (band.UpperFace && !UpperFaceHidden(above, band.Top, r1, built.From, built.To))
        BuildUpperFace(out, band.Top, r1, band.Colour, band.StartAngle, step, segments);
    // A band that is not a whole ring is a solid wedge: both cuts are closed.
    if (!band.WholeCircle || segments < band.SegmentsInBand) {
        BuildClosingFace(out, band, r0, r1, band.StartAngle, false);
        BuildClosingFace(out, band, r0, r1, band.StartAngle + step * segments, true);
    }
    return built;
}

// A plain cylinder standing on the top face at height 6.0. It has a cap above but none below, and
// no ratio changes it.
void BuildAxis(TMeshWriter &out)
{
    constexpr int Segments = 36;
    constexpr double Radius = 0.1, Bottom = 6.0, Top = 6.4;
    constexpr std::uint32_t Colour = Argb(255, 90, 191, 218);
    std::uint16_t previousBottom = 0, previousTop = 0;
    for (int i = 0; i <= Segments; ++i) {
        const double angle = 2 * Pi * i / Segments;
        const TVec normal{std::cos(angle), 0, std::sin(angle)};
        const std::uint16_t bottom = out.Vertex(OnCircle(Radius, Bottom, angle), normal, Colour, double(i) / Segments, 1);
        const std::uint16_t top = out.Vertex(OnCircle(Radius, Top, angle), normal, Colour, double(i) / Segments, 0);
        if (i > 0) {
            out.Triangle(previousBottom, previousTop, bottom);
            out.Triangle(previousTop, top, bottom);
        }
        previousBottom = bottom;
        previousTop = top;
    }
    BuildUpperFace(out, Top, Radius, Colour, 0, 2 * Pi / Segments, Segments);
}

} // namespace

double WideningFactor(double ratio)
{
    // A ratio that is not a number fails both comparisons and gives 1, so a band is never narrower
    // than the plain cone.
    if (ratio >= 1.3)
        return 1.3;
    if (ratio > 1)
        return ratio;
    return 1;
}

int SegmentsBuilt(double ratio, int segmentsInBand)
{
    // Written as a negation so that a value that is not a number also ends here and never reaches
    // lround.
    if (!(ratio > 0))
        return 1;
    if (ratio >= 1)
        return segmentsInBand;
    // For example 0.8 × 128 = 102.4 rounds to 102 and gives 103 segments; 0.995 × 128 rounds to
    // 127, and the extra one completes the band.
    const long n = std::lround(ratio * segmentsInBand);
    return n + 1 < segmentsInBand ? int(n + 1) : segmentsInBand;
}

TKomaMesh BuildKomaMesh(const std::array<double, 5> &ratios)
{
    const TBand bands[5] = {
        {5.4, 6.0, Argb(64, 221, 180, 35), 0, 2 * Pi, 128, true, false},
        {4.5, 5.4, Argb(255, 127, 169, 116), 0, 2 * Pi, 128, true, true},
        {3.1, 4.5, Argb(255, 231, 134, 123), 0, 2 * Pi, 128, true, true},
        {0.0, 3.1, Argb(255, 155, 122, 154), Pi, Pi, 64, false, true},
        {0.0, 3.1, Argb(255, 102, 156, 183), 0, Pi, 64, false, true},
    };
    TKomaMesh result;
    TMeshWriter out(result.Mesh);
    const auto partFrom = [&](TKomaPart part, auto build) {
        TKomaPartRange &range = result.Parts[static_cast<int>(part)];
        range.FirstVertex = int(result.Mesh.Vertices.size());
        range.FirstIndex = int(result.Mesh.Indices.size());
        build(range);
        range.VertexCount = int(result.Mesh.Vertices.size()) - range.FirstVertex;
        range.IndexCount = int(result.Mesh.Indices.size()) - range.FirstIndex;
    };
    // Built from the top down, so the band above each one is known when it is built.
    std::array<TBuiltBand, 5> built{};
    for (int g = 0; g < 5; ++g) {
        const TBuiltBand *above = nullptr;
        for (int a = 0; a < g; ++a) {
            if (std::abs(built[a].Bottom - bands[g].Top) < 1e-9)
                above = &built[a];
        }
        partFrom(static_cast<TKomaPart>(g), [&](TKomaPartRange &range) {
            range.SegmentsInBand = bands[g].SegmentsInBand;
            built[g] = BuildBand(out, bands[g], ratios[g], above, range.Segments);
        });
    }
    partFrom(TKomaPart::TopFace, [&](TKomaPartRange &range) {
        range.SegmentsInBand = 128;
        range.Segments = SegmentsBuilt(ratios[0], 128);
        BuildUpperFace(out, 6.0, 6.0 / 3 * WideningFactor(ratios[0]), Argb(255, 249, 213, 106), 0, 2 * Pi / 128,
                       range.Segments);
    });
    partFrom(TKomaPart::Axis, [&](TKomaPartRange &range) {
        range.SegmentsInBand = range.Segments = 36;
        BuildAxis(out);
    });
    return result;
}

} // namespace mirume
