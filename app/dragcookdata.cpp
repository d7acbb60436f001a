// own
#include "app/dragcookdata.h"

namespace mirume {

QString TDragCookData::Format()
{
    return QStringLiteral("application/x-mirume-dragcook");
}

TDragCookData::TDragCookData(const TDragCook &drag) : FDrag(drag)
{
    // A format of its own keeps other programs' drops (text, files) from looking like a dish.
    setData(Format(), QByteArray());
}

TDragCookData *TDragCookData::From(const QMimeData *data)
{
    // Inside one process the drop sees the very object the drag was started with; a drag from
    // another program never is one, whatever formats it claims.
    return qobject_cast<TDragCookData *>(const_cast<QMimeData *>(data));
}

} // namespace mirume
