// sheet/balancepicture.h — which of the two balance pictures a sheet shows.
#pragma once

namespace mirume {

enum class TBalancePicture { Good, Weight };

// "IMG_VELKO_GOOD", "IMG_VELKO_WEIGHT": the names the pictures go by.
const char *BalancePictureName(TBalancePicture picture);

} // namespace mirume
