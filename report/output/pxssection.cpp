// own
#include "report/output/pxssection.h"

// lower layers
#include "core/propertyserializer.h"
#include "core/serializer.h"
#include "core/stream.h"
#include "report/layout/objectlist.h"
#include "report/layout/pxrepexceptions.h"
#include "report/layout/report.h"

namespace mirume {

// Holds one named report with a section type and moves all three through the serializer's property
// bag. Loading takes two steps: ReadFrom checks the values and notes the report as a raw pointer
// in FPendingReport, then TakeOwnedFrom claims that object from the loader's list and makes it
// FReport. Between the steps FReport is still the report held before, so TakeOwnedFrom has to run
// before Report or Draw can show what was read.
TPXSSection::TPXSSection(TSerializer *serializer) : TSerializable(serializer), FReport(std::make_unique<TReport>()) {}

TPXSSection::~TPXSSection() = default;

std::unique_ptr<TPXSSection> TPXSSection::Clone() const
{
    auto copy = std::make_unique<TPXSSection>();
    copy->FSectionName = FSectionName;
    copy->FSectionType = FSectionType;
    // A new section starts with an empty report, so a missing one has to be copied as null
    // explicitly.
    copy->FReport = FReport ? FReport->Clone() : nullptr;
    return copy;
}

void TPXSSection::SetReport(std::unique_ptr<TReport> report)
{
    if (report.get() != FReport.get()) FReport = std::move(report);
}

void TPXSSection::Draw(QPainter &painter, int left, double zoom, int top)
{
    if (FReport) FReport->Draw(painter, left, 0, zoom, top);
}

void TPXSSection::WriteTo(TSerializer &serializer, TStreamWriter &stream) const
{
    TPropertySerializer &bag = WriteNewBag(serializer, stream);
    bag.SetString("SectionName", FSectionName);
    bag.SetInt("SectionType", static_cast<std::int32_t>(FSectionType));
    bag.SetObject("Report", FReport.get());
}

bool TPXSSection::ReadFrom(TSerializer &serializer, TStreamReader &stream)
{
    const TPropertySerializer &bag = ReadBagRef(serializer, stream, "TPXSSection");
    if (!bag.Loaded()) return false;
    // An absent name keeps the current one. It is read first because the error texts below quote
    // it.
    if (bag.Has("SectionName")) FSectionName = bag.GetString("SectionName");
    const std::int32_t type = bag.Has("SectionType") ? bag.GetInt("SectionType") : 1;
    // The range is tested before the cast: the enum is eight bits wide, so 256 would otherwise
    // turn into 0 and pass as a page header.
    if (type < 0 || type > 2)
        throw EPxRepDamagedTemplate("セクション " + FSectionName + " の種類 " + std::to_string(type) + " が正しくありません");
    FSectionType = static_cast<TPXSSectionType>(type);
    TSerializable *report = bag.GetObject("Report");
    FPendingReport = dynamic_cast<TReport *>(report);
    // The cast gives null both for an absent report and for an object of another class, so one
    // test refuses both.
    if (!FPendingReport) throw EPxRepDamagedTemplate("セクション " + FSectionName + " にレポートがありません");
    return true;
}

void TPXSSection::TakeOwnedFrom(TSerializableList &list)
{
    TReport *pending = FPendingReport;
    // Cleared before anything can throw, so a second call returns at once and leaves FReport
    // alone.
    FPendingReport = nullptr;
    if (!pending) return;
    std::unique_ptr<TReport> owned = TakeOwned(list, pending);
    if (!owned) throw EPxRepDamagedTemplate("セクション " + FSectionName + " のレポートが二か所から参照されています");
    // The report claims its own parts before it replaces FReport; if that throws, the section
    // keeps its earlier report.
    owned->TakeOwnedFrom(list);
    FReport = std::move(owned);
}

void TPXSSection::RemoveFrom(TSerializableList &list)
{
    if (FReport) FReport->RemoveFrom(list);
    ReleaseFromList(list, this);
}

} // namespace mirume
