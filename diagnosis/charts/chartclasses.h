// diagnosis/charts/chartclasses.h — makes the charts known to the class registry, so the object
// stream can create them by name when it reads a report template or saved pages.
#pragma once

namespace mirume {

// Registers "TBalanceXInfo", "TBalanceXChartEntity" and "TEMRBarRatioChart". Call it once at
// start-up, before any stream holding a chart is read; calling it again is harmless.
void RegisterChartClasses();

} // namespace mirume
