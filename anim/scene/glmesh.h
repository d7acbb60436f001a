// anim/scene/glmesh.h — a mesh on the graphics card, attached to a frame. Its triangles are
// split once into opaque and translucent ones (any corner with alpha below 255), so the scene
// can draw every translucent triangle after everything opaque.
#pragma once

// own
#include "anim/scene/meshdata.h"

// Qt
#include <QOpenGLBuffer>
#include <QVector3D>

// std
#include <vector>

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
    // The corners' positions in the mesh's frame, kept to tell where the mesh lands on the screen.
    const std::vector<QVector3D> &Positions() const { return FPositions; }
    float SpecularPower() const { return FSpecularPower; }
    bool BackFacesHidden() const { return FBackFacesHidden; }

public: // commands
    void SetSpecularPower(float power) { FSpecularPower = power; }
    // For a mesh whose back sides are never seen (a closed solid, or open only where the
    // camera cannot look in): its opaque triangles are drawn only where they face the camera,
    // which spares the renderer filling every hidden back side before the front covers it.
    void SetBackFacesHidden(bool hidden) { FBackFacesHidden = hidden; }

private:
    const TGlFrame &FFrame;
    QOpenGLBuffer FVertices{QOpenGLBuffer::VertexBuffer};
    QOpenGLBuffer FIndices{QOpenGLBuffer::IndexBuffer};
    std::vector<QVector3D> FPositions;
    int FOpaqueCount = 0;        // indices, opaque triangles first
    int FTranslucentCount = 0;   // then the translucent ones
    float FSpecularPower = 16;
    bool FBackFacesHidden = false;
};

} // namespace mirume
