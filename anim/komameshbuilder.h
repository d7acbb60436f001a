// anim/komameshbuilder.h — the spinning top as a mesh: five bands whose extent and width follow
// the intake-to-target ratio of each food group, the top face and the axis. Qt-free. Only
// what can be seen is built: a band's upper face that lies inside the band above is left out.
//
// Model units, the top's axis vertical with its tip at height 0; the cone's radius at height h
// is h ÷ 3. A point at angle θ around the axis lies at (r cos θ, h, r sin θ).
#pragma once

// own
#include "anim/scene/meshdata.h"

// std
#include <array>

namespace mirume {

// The parts of the mesh, in the order they are built.
enum class TKomaPart { Group1, Group2, Group3, Group4, Group5, TopFace, Axis };
inline constexpr int KomaPartCount = 7;

// Where a part lies in the mesh, and how much of it was built.
struct TKomaPartRange
{
    int FirstVertex = 0;
    int VertexCount = 0;
    int FirstIndex = 0;
    int IndexCount = 0;
    int Segments = 0;        // segments built
    int SegmentsInBand = 0;  // segments of the whole band (128, or 64 for a half)
};

struct TKomaMesh
{
    TMeshData Mesh;
    std::array<TKomaPartRange, KomaPartCount> Parts{};

    const TKomaPartRange &Part(TKomaPart part) const { return Parts[static_cast<int>(part)]; }
};

// 1 up to a ratio of 1, the ratio itself up to 1.3, and 1.3 beyond.
double WideningFactor(double ratio);

// The number of segments a ratio keeps of a band of segmentsInBand: the nearest integer to
// ratio × segmentsInBand, plus the first segment, at most the whole band. A ratio that is not
// a number, or below 0, keeps the first segment only.
int SegmentsBuilt(double ratio, int segmentsInBand);

// ratios[0] is group 1 (主食) … ratios[4] group 5 (果物), each eaten ÷ target servings.
TKomaMesh BuildKomaMesh(const std::array<double, 5> &ratios);

} // namespace mirume
