// app/resourcedir.h — the folder of the files that ship with the program: the nutrient-target
// table, the default masters, templates and help.
#pragma once

// std
#include <string>

namespace mirume {

// $MIRUME_RESOURCE_DIR when set and not empty; otherwise share/mirume beside the folder of the
// running binary (<bin>/../share/mirume), which is where the build tree and an installation
// both put it. Throws Exception when the binary's own path cannot be found.
std::string ResourceDir();

} // namespace mirume
