// own
#include "report/layout/reportelement.h"
#include "report/layout/objectlist.h"
#include "report/layout/pxrepexceptions.h"
#include "report/layout/report.h"
#include "report/layout/reportregistry.h"
#include "report/layout/reportunits.h"

// lower layers
#include "core/classregistry.h"
#include "core/propertyserializer.h"
#include "core/serializer.h"
#include "core/stream.h"

// Qt
#include <QPainter>

// std
#include <algorithm>
#include <limits>

namespace mirume {

namespace {
// Gives a placed element its name, rectangle, links and stored form. Naming and renaming search
// the owner's list for clashes, so they depend on FOwner being set first. The setters for a single
// edge or size go through the virtual GetBounds and SetBounds, so a subclass overriding those sees
// the change. Sums of edges are formed in 64 bits and clamped here: left 2147483647 plus width 10
// stays 2147483647 instead of overflowing.
std::int32_t ClampInt32(std::int64_t value)
{
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}
} // namespace

TReportElement::TReportElement(TSerializer *serializer) : TSerializable(serializer) {}

TReportElement::~TReportElement()
{
    // Each linked element drops its side of the link; the list shrinks as they do.
    while (!FLinks.empty()) {
        TReportElement *other = FLinks.back();
        // Popped before other is called, so the loop shrinks whatever the calls below do.
        FLinks.pop_back();
        // other forgets this element first, so its Links() no longer names the dying element when
        // LinkedElementGone runs.
        other->RemoveLink(this);
        other->LinkedElementGone(this);
    }
}

TPxRect TReportElement::GetBounds() const
{
    return FBounds;
}

void TReportElement::MakeUniqueName(const std::string &stem)
{
    if (FOwner == nullptr) {
        FName.clear();
        return;
    }
    std::string base = stem;
    while (base.size() > 1 && base.back() >= '0' && base.back() <= '9') base.pop_back();
    // Stem "PxText3" gives the base "PxText"; if other elements hold PxText1 and PxText3, the
    // search stops at PxText2. The element itself is skipped, so it may get its current name
    // again.
    for (std::int64_t n = 1;; ++n) {
        const std::string candidate = base + std::to_string(n);
        const bool taken = std::any_of(FOwner->FChilds.begin(), FOwner->FChilds.end(), [&](const auto &e) {
            return e.get() != this && e->FName == candidate;
        });
        if (!taken) {
            FName = candidate;
            return;
        }
    }
}

void TReportElement::SetName(const std::string &name)
{
    if (FOwner == nullptr) throw EPxRepNotAssignOwner();
    for (const auto &e : FOwner->FChilds)
        if (e.get() != this && e->FName == name) throw EPxRepDuplicateIdentifier(name);
    FName = name;
}

void TReportElement::SetBounds(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom)
{
    FBounds = {left, top, right, bottom};
}

void TReportElement::SetLeft(std::int32_t left)
{
    // The width comes from the old rectangle: edges 100 and 300 with a new left of 500 become 500
    // and 700.
    const TPxRect r = GetBounds();
    SetBounds(left, r.Top, ClampInt32(std::int64_t(left) + r.Width()), r.Bottom);
}

void TReportElement::SetTop(std::int32_t top)
{
    const TPxRect r = GetBounds();
    SetBounds(r.Left, top, r.Right, ClampInt32(std::int64_t(top) + r.Height()));
}

void TReportElement::SetWidth(std::int32_t width)
{
    const TPxRect r = GetBounds();
    SetBounds(r.Left, r.Top, ClampInt32(std::int64_t(r.Left) + width), r.Bottom);
}

void TReportElement::SetHeight(std::int32_t height)
{
    const TPxRect r = GetBounds();
    SetBounds(r.Left, r.Top, r.Right, ClampInt32(std::int64_t(r.Top) + height));
}

std::unique_ptr<TReportElement> TReportElement::Clone() const
{
    RegisterReportClasses();
    std::unique_ptr<TSerializable> made = TClassRegistry::Instance().Create(ClassName());
    std::unique_ptr<TReportElement> copy(dynamic_cast<TReportElement *>(made.get()));
    if (!copy) throw Exception("クラス " + ClassName() + " はレポート要素ではありません。");
    made.release();
    // Assign also sets the owner, so the name is chosen against a list that does not hold the
    // clone. Two clones made in a row can therefore share a name until one joins the list.
    copy->Assign(*this);
    return copy;
}

TReportElement *TReportElement::Duplicate() const
{
    if (FOwner == nullptr) return nullptr;
    std::unique_ptr<TReportElement> copy = Clone();
    TReportElement *raw = copy.get();
    FOwner->FChilds.push_back(std::move(copy));
    // Named once it is in the list, where the search skips its own entry: a copy of "PxText1"
    // becomes "PxText2" if that is free.
    raw->MakeUniqueName(FName);
    return raw;
}

void TReportElement::Assign(const TReportElement &source)
{
    // Must precede MakeUniqueName, which searches this owner's list. It does not add the element
    // to that list.
    FOwner = source.FOwner;
    MakeUniqueName(source.FName);
    FVisible = source.FVisible;
    FLock = source.FLock;
    const TPxRect r = source.GetBounds();
    SetBounds(r.Left, r.Top, r.Right, r.Bottom);
    AssignFields(source);
}

void TReportElement::Draw(QPainter &, int, double, int) {}

void TReportElement::AssignFields(const TReportElement &) {}

void TReportElement::InitInOwner() {}

void TReportElement::LinkedElementGone(TReportElement *) {}

void TReportElement::AddLink(TReportElement *element)
{
    // Holding no null and no repeats lets the destructor call through each entry unchecked and
    // notify each neighbour once.
    if (element && std::find(FLinks.begin(), FLinks.end(), element) == FLinks.end()) FLinks.push_back(element);
}

void TReportElement::RemoveLink(TReportElement *element)
{
    std::erase(FLinks, element);
}

double TReportElement::Scale(const QPainter &painter, double zoom) const
{
    // Without an owner, or with a resolution of zero or less, 96 is used. A 600 dpi report on a
    // 300 dpi device at zoom 2 gives 300 / 600 * 2 = 1.
    const double ppi = FOwner && FOwner->PixelsPerInch() > 0 ? FOwner->PixelsPerInch() : 96.0;
    return DeviceDpiY(*painter.device()) / ppi * zoom;
}

void TReportElement::WriteElementBag(TSerializer &serializer, TStreamWriter &stream) const
{
    TPropertySerializer &bag = WriteNewBag(serializer, stream);
    bag.SetObject("Owner", FOwner);
    bag.SetString("Name", FName);
    const TPxRect r = GetBounds();
    bag.SetInt("Left", r.Left);
    bag.SetInt("Top", r.Top);
    // Size is stored instead of the right and bottom edges; ReadElementBag adds it back to Left
    // and Top.
    bag.SetInt("Width", r.Width());
    bag.SetInt("Height", r.Height());
    bag.SetBool("Visible", FVisible);
    bag.SetBool("Lock", FLock);
}

// The name is set directly because SetName throws without an owner; TReport::TakeOwnedFrom refuses
// repeated names later.
void TReportElement::ReadElementBag(const TPropertySerializer &bag)
{
    // The stored owner is not taken: the report that lists the element becomes its owner when
    // it takes the element over, so an element no report lists never points at one.
    FName = bag.GetString("Name");
    const TPxRect r = GetBounds();
    // A missing key keeps the current value: with only Left = 50 stored, edges 10 and 110 become
    // 50 and 150. The 64-bit variables keep the sums below from overflowing before the clamp.
    const std::int64_t left = bag.Has("Left") ? bag.GetInt("Left") : r.Left;
    const std::int64_t top = bag.Has("Top") ? bag.GetInt("Top") : r.Top;
    const std::int64_t width = bag.Has("Width") ? bag.GetInt("Width") : r.Width();
    const std::int64_t height = bag.Has("Height") ? bag.GetInt("Height") : r.Height();
    SetBounds(ClampInt32(left), ClampInt32(top), ClampInt32(left + width), ClampInt32(top + height));
    if (bag.Has("Visible")) FVisible = bag.GetBool("Visible");
    if (bag.Has("Lock")) FLock = bag.GetBool("Lock");
}

void TReportElement::WriteTo(TSerializer &serializer, TStreamWriter &stream) const
{
    WriteElementBag(serializer, stream);
}

bool TReportElement::ReadFrom(TSerializer &serializer, TStreamReader &stream)
{
    // ClassName is virtual, so a subclass using this method passes its own name.
    const TPropertySerializer &bag = ReadBagRef(serializer, stream, ClassName().c_str());
    if (!bag.Loaded()) return false;
    ReadElementBag(bag);
    return true;
}

void TReportElement::TakeOwnedFrom(TSerializableList &) {}

} // namespace mirume
