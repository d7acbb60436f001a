// app/dragcookdata.h — the drag data of a dish dragged from the dish tree or within the menu
// grid. It carries the TDragCook itself, so it belongs to the drag and goes with it.
#pragma once

// lower layers
#include "model/dragcook.h"

// Qt
#include <QMimeData>

namespace mirume {

class TDragCookData : public QMimeData
{
    Q_OBJECT

public:
    // The format the data announces; the menu grid accepts a drag by this class, not the format.
    static QString Format();

    explicit TDragCookData(const TDragCook &drag);

    TDragCook &Drag() { return FDrag; }

    // The data of a drag when it is a dish drag of this run, else nullptr.
    static TDragCookData *From(const QMimeData *data);

private:
    TDragCook FDrag;
};

} // namespace mirume
