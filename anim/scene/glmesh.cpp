// own
#include "anim/scene/glmesh.h"

// lower layers
#include "core/exceptions.h"

// std
#include <limits>

namespace mirume {

// Checks the mesh, sorts its triangles into opaque and translucent and uploads both in one index
// buffer. The checks come before any buffer is created, so a bad mesh throws early.
TGlMesh::TGlMesh(const TMeshData &mesh, const TGlFrame &frame) : FFrame(frame)
{
    // A 16-bit index reaches 0 to 65535, so 65536 vertices still pass and 65537 throw.
    if (mesh.Vertices.size() > std::numeric_limits<std::uint16_t>::max() + std::size_t(1))
        throw Exception("メッシュの頂点が多すぎます。");
    if (mesh.Indices.size() % 3 != 0)
        throw Exception("メッシュの頂点番号が三角形の数に合いません。");
    std::vector<std::uint16_t> opaque, translucent;
    for (std::size_t i = 0; i < mesh.Indices.size(); i += 3) {
        bool isTranslucent = false;
        for (std::size_t k = i; k < i + 3; ++k) {
            // Must precede the colour lookup below, which reads the vertex through this index.
            if (mesh.Indices[k] >= mesh.Vertices.size())
                throw Exception("メッシュの頂点番号が頂点の数を超えています。");
            isTranslucent = isTranslucent || (mesh.Vertices[mesh.Indices[k]].Diffuse >> 24) < 255;
        }
        // One vertex with alpha below 255 makes the whole triangle translucent; order within each
        // group is kept.
        auto &target = isTranslucent ? translucent : opaque;
        target.insert(target.end(), mesh.Indices.begin() + i, mesh.Indices.begin() + i + 3);
    }
    FPositions.reserve(mesh.Vertices.size());
    for (const TMeshVertex &v : mesh.Vertices)
        FPositions.emplace_back(v.Position[0], v.Position[1], v.Position[2]);
    // Counted before the lists are joined: translucent indices then start at FOpaqueCount.
    FOpaqueCount = int(opaque.size());
    FTranslucentCount = int(translucent.size());
    opaque.insert(opaque.end(), translucent.begin(), translucent.end());

    if (!FVertices.create() || !FIndices.create())
        throw Exception("メッシュのバッファを作成できません。");
    FVertices.bind();
    FVertices.allocate(mesh.Vertices.data(), int(mesh.Vertices.size() * sizeof(TMeshVertex)));
    FVertices.release();
    FIndices.bind();
    FIndices.allocate(opaque.data(), int(opaque.size() * sizeof(std::uint16_t)));
    FIndices.release();
}

} // namespace mirume
