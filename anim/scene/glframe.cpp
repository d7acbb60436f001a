// own
#include "anim/scene/glframe.h"

namespace mirume {

// Turns a frame's axes and position into matrices: the axes are the columns, and WorldMatrix
// multiplies up the chain of parents, so moving a parent moves its children.
QMatrix4x4 TGlFrame::LocalMatrix() const
{
    return QMatrix4x4(FAxisX.x(), FAxisY.x(), FAxisZ.x(), FPosition.x(),
                      FAxisX.y(), FAxisY.y(), FAxisZ.y(), FPosition.y(),
                      FAxisX.z(), FAxisY.z(), FAxisZ.z(), FPosition.z(),
                      0, 0, 0, 1);
}

QMatrix4x4 TGlFrame::WorldMatrix() const
{
    return FParent ? FParent->WorldMatrix() * LocalMatrix() : LocalMatrix();
}

void TGlFrame::SetOrientation(const QVector3D &direction, const QVector3D &up)
{
    const QVector3D z = direction.normalized();
    const QVector3D x = QVector3D::crossProduct(up, z).normalized();
    if (z.isNull() || x.isNull())
        return;
    FAxisZ = z;
    FAxisX = x;
    // Already of length 1, as z and x are perpendicular unit vectors.
    FAxisY = QVector3D::crossProduct(z, x);
}

} // namespace mirume
