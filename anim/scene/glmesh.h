// anim/scene/glmesh.h — a mesh on the graphics card, attached to a frame. Its triangles are
// split once into opaque and translucent ones (any corner with alpha below 255), so the scene
// can draw every translucent triangle after everything opaque.
#pragma once

// own
#include "anim/scene/meshdata.h"

// Qt
#include <QOpenGLBuffer>

namespace mirume {

class TGlFrame;

class TGlMesh
{
public:
    // Throws when the mesh has more vertices than 16-bit indices reach, an index outside its
    // vertices, or the card refuses the buffers.
    TGlMesh(const TMeshData &mesh, const TGlFrame &frame);
    TGlMesh(const TGlMesh &) = delete;
    TGlMesh &operator=(const TGlMesh &) = delete;

public: // queries
    const TGlFrame &Frame() const { return FFrame; }
    int OpaqueIndexCount() const { return FOpaqueCount; }
    int TranslucentIndexCount() const { return FTranslucentCount; }
    QOpenGLBuffer &Vertices() { return FVertices; }
    QOpenGLBuffer &Indices() { return FIndices; }
    float SpecularPower() const { return FSpecularPower; }

public: // commands
    void SetSpecularPower(float power) { FSpecularPower = power; }

private:
    const TGlFrame &FFrame;
    QOpenGLBuffer FVertices{QOpenGLBuffer::VertexBuffer};
    QOpenGLBuffer FIndices{QOpenGLBuffer::IndexBuffer};
    int FOpaqueCount = 0;        // indices, opaque triangles first
    int FTranslucentCount = 0;   // then the translucent ones
    float FSpecularPower = 16;
};

} // namespace mirume
