// own
#include "report/output/pxscustomsection.h"
#include "report/output/pxssection.h"

// lower layers
#include "core/propertyserializer.h"
#include "core/serializer.h"
#include "core/stream.h"
#include "report/layout/objectlist.h"
#include "report/layout/pxrepexceptions.h"
#include "report/layout/report.h"

namespace mirume {

// Holds one placed copy of a section template, which can be filled, drawn, cloned and written
// without touching the template. FSection owns the copy and FReport points at that copy's report,
// so whoever replaces one must set the other. In a build, the constructor taking a page comes
// first, then Fill or EmptyReport; Clone later makes the plain copies that SavePages writes.
TPXSCustomSection::TPXSCustomSection(TSerializer *serializer) : TCustomPapyrex(serializer) {}

TPXSCustomSection::TPXSCustomSection(TPXSPrintPage *page, const TPXSSection &sectionTemplate)
    : TCustomPapyrex(nullptr), FPage(page), FSection(sectionTemplate.Clone())
{
    FReport = FSection->Report();
}

TPXSCustomSection::~TPXSCustomSection() = default;

std::unique_ptr<TPXSCustomSection> TPXSCustomSection::Clone() const
{
    auto copy = std::make_unique<TPXSCustomSection>(nullptr);
    copy->FPage = FPage;
    // A section made for the stream may have no FSection; the copy then gets an empty one, so the
    // next line has something to ask for its report.
    copy->FSection = FSection ? FSection->Clone() : std::make_unique<TPXSSection>();
    copy->FReport = copy->FSection->Report();
    copy->FTop = FTop;
    return copy;
}

int TPXSCustomSection::Fill(TPXSCustomPapyrexSet &)
{
    return 0;
}

// BuildPages gets here only when a footer follows the bodies and the page still has room for
// another row.
void TPXSCustomSection::EmptyReport(TPXSCustomPapyrexSet &)
{
    throw EPxRepAbstractError("EmptyReportメソッドが実装されていません。");
}

void TPXSCustomSection::Draw(QPainter &painter, int left, double zoom, int top)
{
    if (FSection) FSection->Draw(painter, left, zoom, top);
}

void TPXSCustomSection::WriteTo(TSerializer &serializer, TStreamWriter &stream) const
{
    TCustomPapyrex::WriteTo(serializer, stream);
    TPropertySerializer &bag = WriteNewBag(serializer, stream);
    bag.SetObject("Section", FSection.get());
    bag.SetInt("Top", FTop);
}

bool TPXSCustomSection::ReadFrom(TSerializer &serializer, TStreamReader &stream)
{
    // Page-image files are written, never read back; a placed section read from a stream
    // keeps only its position.
    if (!TCustomPapyrex::ReadFrom(serializer, stream)) return false;
    const TPropertySerializer &bag = ReadBagRef(serializer, stream, "TPXSCustomSection");
    // Returns before this class's own fields are changed.
    if (!bag.Loaded()) return false;
    FReport = nullptr;
    FTop = bag.GetInt("Top");
    return true;
}

} // namespace mirume
