// media/mediasource.h — everything a hand-out is filled from, in one place: the person, the
// activities, the menu with its advice, the overall result of all days and the settings. The
// same models the windows and the command line hold; the media commands only read them.
#pragma once

namespace mirume {

class TInterviewModel;
class TMETsModel;
class TMenuModel;
struct TOverallResult;
struct TSettings;

struct TMediaSource
{
    const TInterviewModel &Interview;
    const TMETsModel &METs;
    const TMenuModel &Menu;        // its days and the advice texts (id 0: the 合計 tab)
    const TOverallResult &Overall; // PrepareOverallResult over all days
    const TSettings &Settings;     // the nutrient display columns
};

} // namespace mirume
