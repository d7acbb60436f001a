// report/output/monochromecontroller.h — blackens every text element of a document for a
// two-colour printer and gives the colours back afterwards.
#pragma once

// lower layers
#include "report/layout/reportunits.h"

// std
#include <utility>
#include <vector>

namespace mirume {

class TPXSCustomPapyrexSet;
class TPxElmText;

class TMonochromeController
{
public:
    // Records the font colour of every text element of every placed section and sets it to 0.
    explicit TMonochromeController(TPXSCustomPapyrexSet &document);
    // Restores the recorded colours.
    ~TMonochromeController();
    TMonochromeController(const TMonochromeController &) = delete;
    TMonochromeController &operator=(const TMonochromeController &) = delete;

private:
    std::vector<std::pair<TPxElmText *, TPxColor>> FColors;
};

} // namespace mirume
