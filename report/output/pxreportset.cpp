// own
#include "report/output/pxreportset.h"
#include "report/output/pxscustomsection.h"

// lower layers
#include "core/classregistry.h"
#include "core/fileutils.h"
#include "core/propertyserializer.h"
#include "core/serializer.h"
#include "core/stream.h"
#include "report/layout/objectlist.h"
#include "report/layout/pxrepexceptions.h"
#include "report/layout/reportregistry.h"
#include "report/layout/reportunits.h"

// std
#include <cmath>
#include <cstring>
#include <mutex>

namespace mirume {

// Keeps a report template, its page format and its sections, and converts it to and from bytes.
// Loading runs in two phases: ReadFrom fills the fields and notes the sections as plain pointers
// while the object list still owns them, then TakeOwnedFrom moves ownership into FSections. Saving
// writes the same keys through WriteTo. The class names must be registered before either
// direction, so LoadFromBytes and SaveToBytes both call RegisterReportSetClasses first.
void RegisterReportSetClasses()
{
    RegisterReportClasses();
    static std::once_flag once;
    std::call_once(once, [] {
        TClassRegistry &registry = TClassRegistry::Instance();
        registry.Register<TPxReportSet>("TPxReportSet");
        registry.Register<TPXSSection>("TPXSSection");
        registry.Register<TPXSCustomSection>("TPXSCustomSection");
    });
}

// The default page fills the format fields first, so a template that lacks one of these keys keeps
// the default value when read.
TPxReportSet::TPxReportSet(TSerializer *serializer)
    : TSerializable(serializer), FPageWidth(DefaultPage().PageSize.width()), FPageHeight(DefaultPage().PageSize.height()),
      FPixelsPerInch(DefaultPage().PixelsPerInch), FPaperType(static_cast<std::uint8_t>(DefaultPage().PaperType)),
      FPaperOrient(static_cast<std::uint8_t>(DefaultPage().PaperOrient))
{
}

TPxReportSet::~TPxReportSet()
{
    // Sections (and their reports) go before the leftover bags they were read from.
    FSections.clear();
}

TPXSSection *TPxReportSet::FindSection(const std::string &name) const
{
    // With duplicate names the first section in order wins. The set keeps ownership of the section
    // returned.
    for (const auto &s : FSections)
        if (s->SectionName() == name) return s.get();
    return nullptr;
}

void TPxReportSet::SetPageSize(std::int32_t width, std::int32_t height)
{
    FPageWidth = width;
    FPageHeight = height;
}

TPXSSection *TPxReportSet::AddSection(std::unique_ptr<TPXSSection> section)
{
    FSections.push_back(std::move(section));
    // The returned pointer stays valid as FSections grows, because the vector moves only the
    // unique_ptr and not the section.
    return FSections.back().get();
}

void TPxReportSet::WriteTo(TSerializer &serializer, TStreamWriter &stream) const
{
    TPropertySerializer &bag = WriteNewBag(serializer, stream);
    bag.SetString("Name", FName);
    bag.SetInt("PageSize.cx", FPageWidth);
    bag.SetInt("PageSize.cy", FPageHeight);
    bag.SetInt("PixelsPerInch", FPixelsPerInch);
    // ReadFrom uses this count to build the keys Sections[0] to Sections[count - 1], so it must
    // match the loop at the end.
    bag.SetInt("Sections.Count", static_cast<std::int32_t>(FSections.size()));
    bag.SetInt("PaperType", FPaperType);
    bag.SetInt("PaperOrient", FPaperOrient);
    char ratio[8];
    // The double is stored as its eight raw bytes, which keeps the exact value; ReadFrom accepts
    // only that length.
    std::memcpy(ratio, &FDefaultRatio, 8);
    bag.SetBinary("DefaultRatio", std::string_view(ratio, 8));
    for (std::size_t i = 0; i < FSections.size(); ++i) bag.SetObject("Sections[" + std::to_string(i) + "]", FSections[i].get());
}

bool TPxReportSet::ReadFrom(TSerializer &serializer, TStreamReader &stream)
{
    const TPropertySerializer &bag = ReadBagRef(serializer, stream, "TPxReportSet");
    // Until the bag is loaded there is nothing to read, and false is returned with all fields
    // unchanged.
    if (!bag.Loaded()) return false;
    FName = bag.GetString("Name");
    if (bag.Has("PageSize.cx")) FPageWidth = bag.GetInt("PageSize.cx");
    if (bag.Has("PageSize.cy")) FPageHeight = bag.GetInt("PageSize.cy");
    if (bag.Has("PixelsPerInch")) FPixelsPerInch = bag.GetInt("PixelsPerInch");
    if (bag.Has("PaperType")) FPaperType = static_cast<std::uint8_t>(bag.GetInt("PaperType"));
    if (bag.Has("PaperOrient")) FPaperOrient = static_cast<std::uint8_t>(bag.GetInt("PaperOrient"));
    const std::string ratio = bag.GetBinary("DefaultRatio");
    if (ratio.size() == 8) {
        double value;
        std::memcpy(&value, ratio.data(), 8);
        // A ratio that is not a sensible positive scale would make every section vanish or
        // pages without end.
        if (!std::isfinite(value) || value <= 0 || value > 100)
            throw EPxRepDamagedTemplate("テンプレートの縮尺 DefaultRatio が正しくありません");
        FDefaultRatio = value;
    }
    // Checked after the optional keys, so it covers stored values and defaults alike. Later code
    // divides by the resolution.
    if (FPixelsPerInch <= 0 || FPageHeight <= 0 || FPageWidth <= 0)
        throw EPxRepDamagedTemplate("テンプレートの用紙の大きさか解像度が正しくありません");
    const std::int32_t count = bag.Has("Sections.Count") ? bag.GetInt("Sections.Count") : 0;
    // Each section needs an entry of its own in the bag, so a count above the number of entries
    // must be wrong. This also bounds the loop below.
    if (count < 0 || static_cast<std::size_t>(count) > bag.Count())
        throw EPxRepDamagedTemplate("テンプレートのセクション数 " + std::to_string(count) + " が正しくありません");
    FPendingSections.clear();
    for (std::int32_t i = 0; i < count; ++i) {
        // The cast gives null both for a missing object and for one of another class, and either
        // ends the load.
        auto *section = dynamic_cast<TPXSSection *>(bag.GetObject("Sections[" + std::to_string(i) + "]"));
        if (!section) throw EPxRepDamagedTemplate("テンプレートのセクション " + std::to_string(i) + " がありません");
        FPendingSections.push_back(section);
    }
    return true;
}

void TPxReportSet::TakeOwnedFrom(TSerializableList &list)
{
    // The pointers are moved to a local and the member cleared, so no plain pointer to a section
    // stays behind once ownership has been settled.
    const std::vector<TPXSSection *> pending = std::move(FPendingSections);
    FPendingSections.clear();
    for (TPXSSection *section : pending) {
        // TakeOwned moves the section out of the list. If two entries name the same section, the
        // second finds it already gone and gets null.
        std::unique_ptr<TPXSSection> owned = TakeOwned(list, section);
        if (!owned) throw EPxRepDamagedTemplate("セクション " + section->SectionName() + " が二か所から参照されています");
        TPXSSection *raw = owned.get();
        FSections.push_back(std::move(owned));
        // The section takes its own objects only after it is stored in FSections; raw still points
        // to it, since the move changed the owner and not the address.
        raw->TakeOwnedFrom(list);
    }
}

std::unique_ptr<TPxReportSet> TPxReportSet::LoadFromBytes(std::string_view bytes)
{
    RegisterReportSetClasses();
    TStreamReader file(bytes);
    const std::int64_t length = file.ReadInt64();
    // The file starts with the length of the object stream. It must not be negative or exceed the
    // bytes left, or the sub-stream would reach past the data.
    if (length < 0 || static_cast<std::uint64_t>(length) > file.Remaining()) throw UndeserializableData(0);
    TStreamReader body = file.ReadSubStream(static_cast<std::size_t>(length));

    TSerializableList objects;
    TSerializer serializer;
    serializer.LoadFromStream(body, &objects);
    auto *root = dynamic_cast<TPxReportSet *>(serializer.GetRoot());
    if (!root) throw EPxRepDamagedTemplate("テンプレートではありません (先頭のオブジェクトが TPxReportSet ではありません)");
    // The root leaves the list before its sections do. From here the set owns itself through the
    // unique_ptr, so an exception below frees it.
    std::unique_ptr<TPxReportSet> set = TakeOwned(objects, root);
    set->TakeOwnedFrom(objects);
    // Whatever nobody took moves into the set and lives as long as it does, because the sections
    // may still refer to the bags they were read from.
    set->FObjects = std::move(objects);
    return set;
}

std::unique_ptr<TPxReportSet> TPxReportSet::LoadFromFile(const std::string &path)
{
    return LoadFromBytes(ReadFileBytes(path));
}

std::string TPxReportSet::SaveToBytes() const
{
    RegisterReportSetClasses();
    TSerializer serializer;
    // SetRoot takes a non-const pointer, while the WriteTo that saves the set is const.
    serializer.SetRoot(const_cast<TPxReportSet *>(this));
    TStreamWriter objects;
    serializer.SaveToStream(objects);
    TStreamWriter file;
    // The length comes before the data, so the objects are first written to a stream of their own
    // to learn their size.
    file.WriteInt64(static_cast<std::int64_t>(objects.Size()));
    file.WriteBytes(objects.Bytes());
    return file.Take();
}

void TPxReportSet::SaveToFile(const std::string &path) const
{
    WriteFileAtomic(path, SaveToBytes());
}

} // namespace mirume
