// sheet/sectionday.h — the one section of the result sheet: it fills the named elements
// of its copy of the template from the sheet's content.
#pragma once

// own
#include "sheet/resultsheetcontent.h"

// lower layers
#include "report/output/pxscustomsection.h"

// std
#include <cstddef>
#include <optional>
#include <string>

namespace mirume {

class TBalanceXChartEntity;
class TPxElmChart;
class TPxElmImage;
class TPxElmText;

class TSectionDay : public TPXSCustomSection
{
public:
    using TPXSCustomSection::TPXSCustomSection;

public: // queries
    // The spinning-top entity this section made and gave to chartKoma (which owns it); none
    // before Fill or without chartKoma.
    TBalanceXChartEntity *PoolBalanceX() const noexcept { return FPoolBalanceX; }

public: // commands
    // Fills every element the sheet knows from the document's source; answers 0, so the
    // section is placed once per build. The document must be a TResultSheetDay.
    int Fill(TPXSCustomPapyrexSet &document) override;
    // A padding copy keeps the template's design as it is.
    void EmptyReport(TPXSCustomPapyrexSet &document) override;
    // Sets the caption of the element of that name (its first maxBytes CP932 bytes when
    // given) and shrinks its font until the text fits the box. An element the template lacks
    // is skipped: none is answered.
    TPxElmText *SetElementText(const std::string &name, const std::string &text,
                               std::optional<std::size_t> maxBytes = std::nullopt);

protected:
    void DeclareFields(TPxFieldBinder &binder) override;

private:
    // The menu lines' fit in this section's txtCook boxes; none without such a box.
    TResultSheetContent::TCookLineFit CookLineFit() const;

    TPxElmChart *chartKoma = nullptr;
    TPxElmChart *chartGraph = nullptr;
    TPxElmImage *PxImage3 = nullptr;
    TBalanceXChartEntity *FPoolBalanceX = nullptr;   // owned by chartKoma
};

} // namespace mirume
