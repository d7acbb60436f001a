// anim/scene/meshdata.h — what a mesh is made of before it reaches the graphics card: a vertex
// list and a list of 16-bit indices, three per triangle. Qt-free, so mesh builders and their
// tests need no context.
#pragma once

// std
#include <cstdint>
#include <vector>

namespace mirume {

// Colours are 0xAARRGGBB; an alpha below 255 makes the triangle translucent.
struct TMeshVertex
{
    float Position[3];
    float Normal[3];
    std::uint32_t Diffuse;
    std::uint32_t Specular;
    float Tu;
    float Tv;
};

// Triangles whose corners (a, b, c) give (b − a) × (c − a) pointing out of the surface face
// the viewer when that side is seen.
struct TMeshData
{
    std::vector<TMeshVertex> Vertices;
    std::vector<std::uint16_t> Indices;
};

constexpr std::uint32_t Argb(int a, int r, int g, int b)
{
    return (std::uint32_t(a) << 24) | (std::uint32_t(r) << 16) | (std::uint32_t(g) << 8) | std::uint32_t(b);
}

} // namespace mirume
