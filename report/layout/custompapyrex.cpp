// own
#include "report/layout/custompapyrex.h"
#include "report/layout/objectlist.h"
#include "report/layout/pxrepexceptions.h"
#include "report/layout/report.h"

// lower layers
#include "core/propertyserializer.h"
#include "core/serializer.h"
#include "core/stream.h"

// Qt
#include <QPagedPaintDevice>
#include <QPainter>

namespace mirume {

// Holds one report, links its elements to a subclass's fields and prints it page by page. FReport
// is the pointer the other methods use, whether the report is owned here, read from a stream or
// held by a subclass. Print runs OnReport, draws, then asks OnNextPage, and rebuilds the report
// through ResetReport before the next page.
TCustomPapyrex::TCustomPapyrex(TSerializer *serializer) : TSerializable(serializer) {}

TCustomPapyrex::~TCustomPapyrex() = default;

void TCustomPapyrex::CreateReport() {}

void TCustomPapyrex::DeclareFields(TPxFieldBinder &) {}

void TCustomPapyrex::SetOwnedReport(std::unique_ptr<TReport> report)
{
    // The assignment destroys the previously owned report, so FReport has to be set again right
    // after it.
    FOwnedReport = std::move(report);
    FReport = FOwnedReport.get();
}

void TCustomPapyrex::BindFields()
{
    if (FReport == nullptr) throw EPxRepNotReadyException();
    TPxFieldBinder binder;
    DeclareFields(binder);
    for (TReportElement *element : FReport->Elements())
        for (const auto &slot : binder.FSlots)
            if (slot.Name == element->Name()) slot.Store(element);
}

void TCustomPapyrex::ResetReport()
{
    FOwnedReport.reset();
    // The base CreateReport makes nothing, so without this line FReport would keep pointing at the
    // freed report.
    FReport = nullptr;
    CreateReport();
}

void TCustomPapyrex::Print(QPagedPaintDevice &device)
{
    QPainter painter(&device);
    if (!painter.isActive()) throw Exception("印刷を開始できません。");
    for (;;) {
        if (OnReport) OnReport(*this);
        if (FReport) FReport->Draw(painter, 0, 0, 1.0, 0);
        // Asked after drawing, so one page always comes out and no blank page follows the last.
        if (!OnNextPage || !OnNextPage(*this)) break;
        device.newPage();
        ResetReport();
    }
    painter.end();
}

void TCustomPapyrex::WriteTo(TSerializer &serializer, TStreamWriter &stream) const
{
    TPropertySerializer &bag = WriteNewBag(serializer, stream);
    bag.SetObject("Report", FReport);
}

bool TCustomPapyrex::ReadFrom(TSerializer &serializer, TStreamReader &stream)
{
    const TPropertySerializer &bag = ReadBagRef(serializer, stream, "TCustomPapyrex");
    if (!bag.Loaded()) return false;
    FLoadedReport = dynamic_cast<TReport *>(bag.GetObject("Report"));
    FReport = FLoadedReport;
    return true;
}

} // namespace mirume
