// ui/windowfit.h — a window opens wide enough for its grids whose columns fit their texts, within
// the screen's available size.
#pragma once

class QWidget;

namespace mirume {

// Each time the window is shown it widens by what its grids lack of their size hints, never
// beyond the width the screen leaves for windows; a window already wide enough keeps its width.
// Its height is kept within the screen's available height too.
void OpenWideEnough(QWidget &window);

} // namespace mirume
