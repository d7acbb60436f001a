// anim/scene/glframe.h — a frame of the scene: a position and an orientation relative to its
// parent frame. The orientation is given by two axes, where the frame faces (its depth axis)
// and its up axis; its x axis is up × direction. The scene's coordinates are left-handed as
// seen by a camera: x to the right, y up, z away from the viewer.
#pragma once

// Qt
#include <QMatrix4x4>
#include <QVector3D>

namespace mirume {

class TGlFrame
{
public:
    explicit TGlFrame(const TGlFrame *parent = nullptr) : FParent(parent) {}

public: // queries
    const TGlFrame *Parent() const { return FParent; }
    // From this frame's coordinates into its parent's, and into the root's.
    QMatrix4x4 LocalMatrix() const;
    QMatrix4x4 WorldMatrix() const;

public: // commands
    void SetPosition(const QVector3D &position) { FPosition = position; }
    // Both in the parent's coordinates; up need not be at right angles to direction (its part
    // along direction is dropped). A zero or parallel pair keeps the orientation as it was.
    void SetOrientation(const QVector3D &direction, const QVector3D &up);

private:
    const TGlFrame *FParent;
    QVector3D FPosition;
    QVector3D FAxisX{1, 0, 0};
    QVector3D FAxisY{0, 1, 0};
    QVector3D FAxisZ{0, 0, 1};
};

} // namespace mirume
