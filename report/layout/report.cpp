// own
#include "report/layout/report.h"
#include "report/layout/objectlist.h"
#include "report/layout/pxelmtext.h"
#include "report/layout/pxrepexceptions.h"
#include "report/layout/reportregistry.h"
#include "report/layout/reportunits.h"

// lower layers
#include "core/classregistry.h"
#include "core/propertyserializer.h"
#include "core/serializer.h"
#include "core/stream.h"

// Qt
#include <QPaintDevice>
#include <QPainter>

// std
#include <algorithm>
#include <set>
#include <unordered_map>

namespace mirume {

// Holds a page's elements in drawing order, paints them, copies them and moves them through the
// stream. An element's owner is set on each way into the list, since naming depends on it. Loading
// takes two steps: ReadFrom only resolves the listed elements into raw pointers in FPendingChilds,
// and TakeOwnedFrom must follow to move their ownership from the loader's list into FChilds. Until
// then the report neither draws nor finds them.
TReport::TReport(TSerializer *serializer)
    : TSerializable(serializer), FPixelsPerInch(DefaultPage().PixelsPerInch),
      FPageSizeX(DefaultPage().PageSize.width()), FPageSizeY(DefaultPage().PageSize.height())
{
}

TReport::~TReport()
{
    // Elements go last to first, while the report still answers their questions; none of
    // them recomputes anything for a report that is going away.
    FDestroying = true;
    while (!FChilds.empty()) FChilds.pop_back();
}

std::vector<TReportElement *> TReport::Elements() const
{
    std::vector<TReportElement *> out;
    out.reserve(FChilds.size());
    for (const auto &e : FChilds) out.push_back(e.get());
    return out;
}

TReportElement *TReport::FindElement(const std::string &name) const
{
    for (const auto &e : FChilds)
        if (e->Name() == name) return e.get();
    return nullptr;
}

std::vector<std::string> TReport::ElementNames() const
{
    std::vector<std::string> names;
    for (const auto &e : FChilds) names.push_back(e->Name());
    return names;
}

double TReport::DeviceScale(const QPaintDevice &device) const
{
    // A 300 dpi device and a 600 dpi report give 0.5; a resolution of zero or less gives 1.0
    // instead of a division by zero.
    return FPixelsPerInch > 0 ? DeviceDpiY(device) / static_cast<double>(FPixelsPerInch) : 1.0;
}

double TReport::ScreenToReport() const
{
    return FPixelsPerInch / static_cast<double>(ScreenDpi());
}

void TReport::SetPageSize(std::int32_t width, std::int32_t height)
{
    FPageSizeX = width;
    FPageSizeY = height;
}

void TReport::Adopt(std::unique_ptr<TReportElement> element)
{
    TReportElement *raw = element.get();
    raw->FOwner = this;
    FChilds.push_back(std::move(element));
    // Owner and list entry must be in place first, because an element without an owner gets an
    // empty name. This name is interim: InitInOwner may replace it, while a plain element keeps
    // it.
    raw->MakeUniqueName("Unknown");
    raw->InitInOwner();
}

void TReport::Remove(TReportElement *element)
{
    const auto it = std::find_if(FChilds.begin(), FChilds.end(), [element](const auto &e) { return e.get() == element; });
    // A null pointer or another report's element matches nothing, and the call has no effect.
    if (it == FChilds.end()) return;
    // Out of the list first, so that the chain's repair sees the report without it.
    std::unique_ptr<TReportElement> gone = std::move(*it);
    // Only the emptied slot goes here; the element itself dies with gone on return, and its
    // destructor then unlinks its neighbours.
    FChilds.erase(it);
}

void TReport::Draw(QPainter &painter, int left, int /*flags*/, double zoom, int top)
{
    const double s = DeviceScale(*painter.device()) * zoom;
    // QRect includes both corner points, hence the - 1: a page 5000 units wide at scale 0.5 covers
    // pixels 0 to 2499 when left is 0.
    painter.fillRect(QRect(QPoint(left, top), QPoint(left + RoundPx(FPageSizeX * s) - 1, top + RoundPx(FPageSizeY * s) - 1)),
                     Qt::white);
    // Indexes, not iterators: a text element's drawing may hand overflow to a later element.
    for (std::size_t i = 0; i < FChilds.size(); ++i) {
        TReportElement *e = FChilds[i].get();
        if (!e->Visible()) continue;
        // Saving and restoring around each element keeps its pen, clip and transform from reaching
        // the next one.
        painter.save();
        e->Draw(painter, left, zoom, top);
        painter.restore();
    }
}

std::unique_ptr<TReport> TReport::Clone() const
{
    auto copy = std::make_unique<TReport>(nullptr);
    copy->Assign(*this);
    return copy;
}

void TReport::Assign(const TReport &source)
{
    // Without this check, self-assignment would empty the very list it is about to copy.
    if (&source == this) return;
    // Create looks classes up by name, so they have to be registered before the loop.
    RegisterReportClasses();
    while (!FChilds.empty()) FChilds.pop_back();
    std::unordered_map<const TReportElement *, TReportElement *> counterpart;
    for (const auto &e : source.FChilds) {
        std::unique_ptr<TSerializable> made = TClassRegistry::Instance().Create(e->ClassName());
        std::unique_ptr<TReportElement> copy(dynamic_cast<TReportElement *>(made.get()));
        if (!copy) throw Exception("クラス " + e->ClassName() + " はレポート要素ではありません。");
        // made gives up the object only after the cast has succeeded; on failure copy is empty and
        // made still frees whatever was created.
        made.release();
        // Copies bypass Adopt, so InitInOwner does not run on them; their values come from the
        // source alone.
        copy->FOwner = this;
        copy->FVisible = e->FVisible;
        copy->FLock = e->FLock;
        const TPxRect r = e->GetBounds();
        copy->SetBounds(r.Left, r.Top, r.Right, r.Bottom);
        copy->AssignFields(*e);
        TReportElement *raw = copy.get();
        FChilds.push_back(std::move(copy));
        // SetName needs the owner set above and throws if an element copied earlier already has
        // the name.
        raw->SetName(e->Name());
        counterpart.emplace(e.get(), raw);
    }
    // A chain inside the source stays inside the copy, so that a placed section's overflow
    // reaches its own next element rather than the template's.
    for (const auto &e : source.FChilds) {
        const auto *text = dynamic_cast<const TPxElmText *>(e.get());
        if (!text || !text->NextText()) continue;
        // A target outside the source has no counterpart, and this pass leaves that link as
        // AssignFields left it.
        const auto it = counterpart.find(text->NextText());
        if (it != counterpart.end())
            static_cast<TPxElmText *>(counterpart[e.get()])->SetNextText(static_cast<TPxElmText *>(it->second));
    }
    FPixelsPerInch = source.FPixelsPerInch;
    FPageSizeX = source.FPageSizeX;
    FPageSizeY = source.FPageSizeY;
    FProperties = source.FProperties;
}

void TReport::WriteTo(TSerializer &serializer, TStreamWriter &stream) const
{
    auto *bag = new TPropertySerializer(&serializer);
    // Two elements give FChilds.Count = 2 plus FChilds:0 and FChilds:1, each holding the number
    // Register returned. The index carries the drawing order, and ReadFrom looks up the same keys.
    bag->SetInt("FChilds.Count", static_cast<std::int32_t>(FChilds.size()));
    for (std::size_t i = 0; i < FChilds.size(); ++i)
        bag->SetInt("FChilds:" + std::to_string(i), static_cast<std::int32_t>(serializer.Register(FChilds[i].get())));
    bag->SetInt("FPixelsPerInch", FPixelsPerInch);
    bag->SetInt("FPageSize.X", FPageSizeX);
    bag->SetInt("FPageSize.Y", FPageSizeY);
    std::string lines;
    for (std::size_t i = 0; i < FProperties.size(); ++i) {
        if (i) lines += "\r\n";
        lines += FProperties[i];
    }
    bag->SetString("FProperties", lines);
    // The report's own payload is just the bag's number; the values travel in the bag.
    stream.WriteUInt32(serializer.Register(bag));
}

bool TReport::ReadFrom(TSerializer &serializer, TStreamReader &stream)
{
    const TPropertySerializer &bag = ReadBagRef(serializer, stream, "TReport");
    // Returns before any field has changed.
    if (!bag.Loaded()) return false;
    const std::int32_t count = bag.Has("FChilds.Count") ? bag.GetInt("FChilds.Count") : 0;
    // Each element needs a property of its own, so a count beyond the bag's size is a lie.
    if (count < 0 || static_cast<std::size_t>(count) > bag.Count())
        throw EPxRepDamagedTemplate("レポートの要素数 " + std::to_string(count) + " が正しくありません");
    FPendingChilds.clear();
    for (std::int32_t i = 0; i < count; ++i) {
        const std::string key = "FChilds:" + std::to_string(i);
        // The cast yields null both for a failed lookup and for an object of another kind, so one
        // test covers both.
        auto *element = dynamic_cast<TReportElement *>(serializer.Lookup(static_cast<std::uint32_t>(bag.GetInt(key))));
        if (element == nullptr) throw EPxRepDamagedTemplate("レポートの要素 " + key + " がレポート要素ではありません");
        FPendingChilds.push_back(element);
    }
    // An absent key leaves the present value, which in a new report comes from the default page.
    if (bag.Has("FPixelsPerInch")) FPixelsPerInch = bag.GetInt("FPixelsPerInch");
    if (bag.Has("FPageSize.X")) FPageSizeX = bag.GetInt("FPageSize.X");
    if (bag.Has("FPageSize.Y")) FPageSizeY = bag.GetInt("FPageSize.Y");
    FProperties.clear();
    const std::string lines = bag.GetString("FProperties");
    std::size_t start = 0;
    // CR LF, a lone CR and a lone LF each end one line, so "a", CR LF, CR LF, "b" reads as "a", an
    // empty line and "b".
    while (start < lines.size()) {
        std::size_t end = lines.find_first_of("\r\n", start);
        if (end == std::string::npos) end = lines.size();
        FProperties.push_back(lines.substr(start, end - start));
        start = end;
        if (start < lines.size() && lines[start] == '\r') ++start;
        if (start < lines.size() && lines[start] == '\n') ++start;
    }
    return true;
}

void TReport::TakeOwnedFrom(TSerializableList &list)
{
    std::set<std::string> names;
    const std::vector<TReportElement *> pending = std::move(FPendingChilds);
    // Emptied before the loop, so that a throw halfway leaves no stale pointers behind.
    FPendingChilds.clear();
    for (TReportElement *element : pending) {
        // The first take removes the element from the loader's list, so a second listing of it
        // comes back empty.
        std::unique_ptr<TReportElement> owned = TakeOwned(list, element);
        if (!owned) throw EPxRepDamagedTemplate("要素 " + element->Name() + " が二か所から参照されています");
        if (!names.insert(owned->Name()).second) throw EPxRepDamagedTemplate("要素名 " + owned->Name() + " が重複しています");
        owned->FOwner = this;
        FChilds.push_back(std::move(owned));
        // owned has been moved from by now; the raw pointer stays valid because FChilds holds the
        // element.
        element->TakeOwnedFrom(list);
    }
}

void TReport::RemoveFrom(TSerializableList &list)
{
    for (const auto &e : FChilds) e->RemoveFrom(list);
    ReleaseFromList(list, this);
}

} // namespace mirume
