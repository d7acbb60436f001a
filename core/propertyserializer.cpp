// own
#include "core/propertyserializer.h"
#include "core/asciicase.h"
#include "core/extended.h"
#include "core/serializer.h"
#include "core/stream.h"

// std
#include <algorithm>
#include <cstring>
#include <unordered_set>

namespace mirume {

namespace {

// Keeps an ordered list of named, typed values and moves it to and from a stream. The list holds
// the values in order of first insertion, while an index of ASCII-lowercased names gives each
// one's position, so the two must change together. Setters go through Put and typed getters
// through Find. Object values are plain pointers in memory and registration numbers in the stream,
// translated by the serializer. Removal and logging can both meet the same bag again through a
// cycle, so each keeps a per-thread record of the bags in progress.
std::string Quoted(std::string_view text)
{
    std::string out = "\"";
    for (char c : text) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + '"';
}

std::string Hex(std::string_view bytes)
{
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (char c : bytes) {
        // Where char is signed, a byte such as 0xE3 is negative, and shifting it would index
        // before the table; as unsigned it gives "E3".
        const auto b = static_cast<unsigned char>(c);
        out += digits[b >> 4];
        out += digits[b & 0x0F];
    }
    return out;
}

// Bags being described on this thread: a bag met again along the way (a cycle), or one
// nested deeper than any real document goes, is named by its identity only.
thread_local std::vector<const TPropertySerializer *> GDescribing;
constexpr std::size_t KDescribeDepth = 32;

// Bags whose RemoveFrom is running on this thread, so a cycle through another class's
// RemoveFrom comes back to an end.
thread_local std::unordered_set<const TPropertySerializer *> GRemoving;

} // namespace

TPropertySerializer::TPropertySerializer(TSerializer *serializer) : TSerializable(serializer) {}

std::string TPropertySerializer::ClassName() const
{
    return "TPropertySerializer";
}

// Finds a property by name regardless of ASCII case, and returns null both for an unknown name and
// for a type that does not match. The pointer goes into FProperties, so a later Put or Clear can
// invalidate it.
const TPropertySerializer::TProperty *TPropertySerializer::Find(std::string_view name, TPropertyType type) const
{
    const auto it = FIndex.find(AsciiLowerCopy(name));
    if (it == FIndex.end()) return nullptr;
    const TProperty &property = FProperties[it->second];
    // The two integer types answer for each other, so GetInt64 can read a value stored by SetInt.
    // No other types are converted: GetString on an Int property finds nothing.
    const bool integers = (type == TPropertyType::Int || type == TPropertyType::Int64)
        && (property.Type == TPropertyType::Int || property.Type == TPropertyType::Int64);
    return property.Type == type || integers ? &property : nullptr;
}

// Adds a property or replaces the one of the same name in place. After SetInt("Count", 1),
// SetString("COUNT", "x") leaves a single String property, still called "Count" and at its old
// position.
void TPropertySerializer::Put(TProperty property)
{
    // The current size is the position the push_back below will fill. Single entries are never
    // erased, so stored positions stay valid until Clear.
    const auto [it, added] = FIndex.emplace(AsciiLowerCopy(property.Name), FProperties.size());
    if (added) {
        FProperties.push_back(std::move(property));
        return;
    }
    TProperty &existing = FProperties[it->second];
    // The first spelling has to be rescued before the assignment below overwrites the whole entry.
    property.Name = std::move(existing.Name);
    existing = std::move(property);
}

bool TPropertySerializer::Has(std::string_view name) const
{
    return FIndex.count(AsciiLowerCopy(name)) != 0;
}

std::optional<TPropertyType> TPropertySerializer::TypeOf(std::string_view name) const
{
    const auto it = FIndex.find(AsciiLowerCopy(name));
    if (it == FIndex.end()) return std::nullopt;
    return FProperties[it->second].Type;
}

std::vector<std::string> TPropertySerializer::Names() const
{
    std::vector<std::string> names;
    names.reserve(FProperties.size());
    for (const TProperty &property : FProperties) names.push_back(property.Name);
    return names;
}

// A missing name or another type reads as -1, the same as a stored -1; Has or TypeOf tells them
// apart.
std::int64_t TPropertySerializer::GetInt64(std::string_view name) const
{
    const TProperty *p = Find(name, TPropertyType::Int64);
    return p ? p->Number : -1;
}

std::int32_t TPropertySerializer::GetInt(std::string_view name) const
{
    const TProperty *p = Find(name, TPropertyType::Int);
    return p ? static_cast<std::int32_t>(p->Number) : -1;
}

std::string TPropertySerializer::GetString(std::string_view name) const
{
    const TProperty *p = Find(name, TPropertyType::String);
    return p ? p->Bytes : std::string();
}

bool TPropertySerializer::GetBool(std::string_view name) const
{
    const TProperty *p = Find(name, TPropertyType::Bool);
    return p && p->Number != 0;
}

TSerializable *TPropertySerializer::GetObject(std::string_view name) const
{
    const TProperty *p = Find(name, TPropertyType::Object);
    return p ? p->Object : nullptr;
}

std::string TPropertySerializer::GetBinary(std::string_view name) const
{
    const TProperty *p = Find(name, TPropertyType::Binary);
    return p ? p->Bytes : std::string();
}

// A real has no type of its own: SetFloat stores its extended-format bytes as Binary, and TypeOf
// reports Binary. A block of any other length reads as 0.
double TPropertySerializer::GetFloat(std::string_view name) const
{
    const TProperty *p = Find(name, TPropertyType::Binary);
    TExtendedBytes bytes{};
    if (!p || p->Bytes.size() != bytes.size()) return 0;
    std::memcpy(bytes.data(), p->Bytes.data(), bytes.size());
    return ExtendedToDouble(bytes);
}

void TPropertySerializer::SetInt64(std::string_view name, std::int64_t value)
{
    Put({std::string(name), TPropertyType::Int64, value});
}

void TPropertySerializer::SetInt(std::string_view name, std::int32_t value)
{
    Put({std::string(name), TPropertyType::Int, value});
}

void TPropertySerializer::SetString(std::string_view name, std::string_view value)
{
    Put({std::string(name), TPropertyType::String, 0, std::string(value)});
}

void TPropertySerializer::SetBool(std::string_view name, bool value)
{
    Put({std::string(name), TPropertyType::Bool, value ? 1 : 0});
}

void TPropertySerializer::SetObject(std::string_view name, TSerializable *object)
{
    Put({std::string(name), TPropertyType::Object, 0, std::string(), object});
}

void TPropertySerializer::SetBinary(std::string_view name, std::string_view bytes)
{
    Put({std::string(name), TPropertyType::Binary, 0, std::string(bytes)});
}

void TPropertySerializer::SetFloat(std::string_view name, double value)
{
    const TExtendedBytes bytes = DoubleToExtended(value);
    SetBinary(name, std::string_view(reinterpret_cast<const char *>(bytes.data()), bytes.size()));
}

// Object properties only lose their pointer here; the objects themselves are not deleted.
void TPropertySerializer::Clear()
{
    FProperties.clear();
    FIndex.clear();
}

// Writes the count, then name, type code and value for each property, the layout ReadFrom expects.
void TPropertySerializer::WriteTo(TSerializer &serializer, TStreamWriter &stream) const
{
    stream.WriteInt32(static_cast<std::int32_t>(FProperties.size()));
    for (const TProperty &property : FProperties) {
        // The check runs inside the loop, so the count and the properties before the nameless one
        // are already in the stream when it throws.
        if (property.Name.empty()) throw ESerializerException("名称なしプロパティは許可されていません。");
        stream.WriteString(property.Name);
        stream.WriteInt32(static_cast<std::int32_t>(property.Type));
        switch (property.Type) {
        case TPropertyType::Int64: stream.WriteInt64(property.Number); break;
        case TPropertyType::Int: stream.WriteInt32(static_cast<std::int32_t>(property.Number)); break;
        case TPropertyType::String: stream.WriteString(property.Bytes); break;
        case TPropertyType::Bool: stream.WriteBool(property.Number != 0); break;
        // Only the number from Register goes into the stream; ReadFrom turns it back into a
        // pointer through Lookup.
        case TPropertyType::Object: stream.WriteUInt32(serializer.Register(property.Object)); break;
        case TPropertyType::Binary: stream.WriteBlock(property.Bytes); break;
        }
    }
}

bool TPropertySerializer::ReadFrom(TSerializer &serializer, TStreamReader &stream)
{
    // Everything is read into a temporary bag first, so an exception midway leaves this bag's old
    // content untouched.
    TPropertySerializer read(nullptr);
    const std::uint64_t countOffset = stream.Offset();
    const std::int32_t count = stream.ReadInt32();
    if (count < 0) throw UndeserializableData(countOffset);
    for (std::int32_t i = 0; i < count; ++i) {
        TProperty property;
        property.Name = stream.ReadString();
        const std::uint64_t typeOffset = stream.Offset();
        // Only the low seven bits carry the type.
        const std::int32_t code = stream.ReadInt32() & 0x7F;
        // WriteTo writes the enum's own number, so these cases must agree with the values of
        // TPropertyType. A code of 0x85 is masked to 5 and read as Binary; 6 and above are
        // rejected.
        switch (code) {
        case 0: property.Number = stream.ReadInt64(); break;
        case 1: property.Number = stream.ReadInt32(); break;
        case 2: property.Bytes = stream.ReadString(); break;
        case 3: property.Number = stream.ReadBool() ? 1 : 0; break;
        case 4: property.Object = serializer.Lookup(stream.ReadUInt32()); break;
        case 5: property.Bytes = stream.ReadBlock(); break;
        default: throw UndeserializableData(typeOffset);
        }
        property.Type = static_cast<TPropertyType>(code);
        // A name that occurs twice in the data, even in different case, ends as one property with
        // the later value.
        read.Put(std::move(property));
    }
    FProperties = std::move(read.FProperties);
    FIndex = std::move(read.FIndex);
    return true;
}

void TPropertySerializer::RemoveFrom(TSerializableList &list)
{
    // A nested call for the same bag returns at once; the outer call is already doing the work.
    if (!GRemoving.insert(this).second) return;
    // Bags reached through bags are walked here rather than by recursion, so a long chain
    // or a cycle read from a file cannot exhaust the stack.
    std::unordered_set<const TPropertySerializer *> seen{this};
    std::vector<const TPropertySerializer *> work{this};
    try {
        while (!work.empty()) {
            const TPropertySerializer *bag = work.back();
            work.pop_back();
            for (const TProperty &property : bag->FProperties) {
                if (property.Type != TPropertyType::Object || !property.Object || property.Object == this) continue;
                if (const auto *inner = dynamic_cast<const TPropertySerializer *>(property.Object)) {
                    // Each inner bag is queued once, however many properties point to it. It is
                    // walked only after the ReleaseFromList call below, so that call must leave
                    // the bag alive.
                    if (seen.insert(inner).second) work.push_back(inner);
                } else {
                    property.Object->RemoveFrom(list);
                }
                ReleaseFromList(list, property.Object);
            }
        }
    } catch (...) {
        // A leftover entry would turn every later RemoveFrom of this bag on this thread into a
        // no-op.
        GRemoving.erase(this);
        throw;
    }
    GRemoving.erase(this);
}

std::string TPropertySerializer::ValueText(const TProperty &property) const
{
    switch (property.Type) {
    case TPropertyType::Int64: return "INT64:" + std::to_string(property.Number);
    case TPropertyType::Int: return "INT:" + std::to_string(property.Number);
    case TPropertyType::String: return "STR:" + Quoted(property.Bytes);
    case TPropertyType::Bool: return std::string("BOOL:") + (property.Number != 0 ? "True" : "False");
    case TPropertyType::Object: return "OBJ:" + DescribeObject(property.Object);
    case TPropertyType::Binary: {
        // Long blocks are cut for the log, but the figure in parentheses stays the full length:
        // 300 bytes give "BIN(300):", 512 hex digits and "...".
        const std::size_t shown = std::min<std::size_t>(property.Bytes.size(), 256);
        std::string text = "BIN(" + std::to_string(property.Bytes.size()) + "):" + Hex(std::string_view(property.Bytes).substr(0, shown));
        if (property.Bytes.size() > shown) text += "...";
        return text;
    }
    }
    return std::string();
}

std::string TPropertySerializer::LogToString() const
{
    const std::string identity = DescribeIdentity(ClassName(), this);
    // GDescribing holds the bags still open on this thread, so with 32 open the next one shows
    // only its identity, as does a bag that contains itself.
    if (GDescribing.size() >= KDescribeDepth
        || std::find(GDescribing.begin(), GDescribing.end(), this) != GDescribing.end())
        return identity;
    GDescribing.push_back(this);
    std::string text = "(";
    try {
        for (std::size_t i = 0; i < FProperties.size(); ++i) {
            if (i > 0) text += ", ";
            text += FProperties[i].Name + "=[" + ValueText(FProperties[i]) + "]";
        }
    } catch (...) {
        // Without this, the bag would count as still being described, and later logs on this
        // thread would show only its identity.
        GDescribing.pop_back();
        throw;
    }
    GDescribing.pop_back();
    return text + ")" + identity;
}

// Registers a fresh bag and writes only its number; the caller fills it through the returned
// reference. ReadBag is the counterpart.
TPropertySerializer &WriteNewBag(TSerializer &serializer, TStreamWriter &stream)
{
    auto *bag = new TPropertySerializer(&serializer);
    stream.WriteUInt32(serializer.Register(bag));
    return *bag;
}

TPropertySerializer &ReadBag(TSerializer &serializer, TStreamReader &stream)
{
    const std::uint64_t offset = stream.Offset();
    // The cast gives null both when Lookup finds no object and when the number belongs to another
    // class. Either way the error carries the offset where the number began.
    auto *bag = dynamic_cast<TPropertySerializer *>(serializer.Lookup(stream.ReadUInt32()));
    if (bag == nullptr)
        throw UndeserializableData(offset);
    return *bag;
}

} // namespace mirume
