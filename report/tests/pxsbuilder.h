// report/tests/pxsbuilder.h — writes template files byte by byte from a list of objects, the
// way the file format lays them out, without the report classes: the fixtures the readers
// are checked against, and the damaged variants of them.
#pragma once

// lower layers
#include "core/stream.h"

// std
#include <cstdint>
#include <cstring>
#include <string>
#include <variant>
#include <vector>

namespace mirume::testing {

// One property of a bag.
struct TProp
{
    enum class TKind { Int, String, Bool, Object, Binary } Kind;
    std::string Name;
    std::int64_t Number = 0;
    std::string Bytes;
};
inline TProp I(std::string name, std::int64_t v) { return {TProp::TKind::Int, std::move(name), v, {}}; }
inline TProp S(std::string name, std::string v) { return {TProp::TKind::String, std::move(name), 0, std::move(v)}; }
inline TProp B(std::string name, bool v) { return {TProp::TKind::Bool, std::move(name), v ? 1 : 0, {}}; }
inline TProp R(std::string name, std::uint32_t id) { return {TProp::TKind::Object, std::move(name), id, {}}; }
inline TProp D(std::string name, std::string v) { return {TProp::TKind::Binary, std::move(name), 0, std::move(v)}; }
inline TProp Double(std::string name, double v)
{
    std::string bytes(8, '\0');
    std::memcpy(bytes.data(), &v, 8);
    return D(std::move(name), bytes);
}

// Payload items of a report object: a bag's id, or a string written straight into the data.
struct TBagId
{
    std::uint32_t Id;
};
struct TRawString
{
    std::string Text;
};
struct TRawBlock
{
    std::string Bytes;
};
using TItem = std::variant<TBagId, TRawString, TRawBlock>;

struct TObject
{
    std::uint32_t Id;
    std::string ClassName;
    std::vector<TItem> Items;   // report objects
    std::vector<TProp> Props;   // bags (ClassName "TPropertySerializer")
};

inline std::string ObjectStream(std::uint32_t root, const std::vector<TObject> &objects)
{
    TStreamWriter header;
    header.WriteUInt32(root);
    header.WriteUInt32(static_cast<std::uint32_t>(objects.size()));
    for (const TObject &o : objects) {
        header.WriteUInt32(o.Id);
        header.WriteString(o.ClassName);
    }
    for (const TObject &o : objects) {
        TStreamWriter record;
        record.WriteUInt32(o.Id);
        if (o.ClassName == "TPropertySerializer") {
            record.WriteInt32(static_cast<std::int32_t>(o.Props.size()));
            for (const TProp &p : o.Props) {
                record.WriteString(p.Name);
                switch (p.Kind) {
                case TProp::TKind::Int: record.WriteInt32(1); record.WriteInt32(static_cast<std::int32_t>(p.Number)); break;
                case TProp::TKind::String: record.WriteInt32(2); record.WriteString(p.Bytes); break;
                case TProp::TKind::Bool: record.WriteInt32(3); record.WriteBool(p.Number != 0); break;
                case TProp::TKind::Object: record.WriteInt32(4); record.WriteUInt32(static_cast<std::uint32_t>(p.Number)); break;
                case TProp::TKind::Binary: record.WriteInt32(5); record.WriteBlock(p.Bytes); break;
                }
            }
        } else {
            for (const TItem &item : o.Items) {
                if (const auto *bag = std::get_if<TBagId>(&item)) record.WriteUInt32(bag->Id);
                else if (const auto *s = std::get_if<TRawString>(&item)) record.WriteString(s->Text);
                else record.WriteBlock(std::get<TRawBlock>(item).Bytes);
            }
        }
        header.WriteInt64(static_cast<std::int64_t>(record.Size()));
        header.WriteBytes(record.Bytes());
    }
    TStreamWriter stream;
    stream.WriteInt64(static_cast<std::int64_t>(header.Size()));
    stream.WriteBytes(header.Bytes());
    return stream.Take();
}

// A .pxs file: the length of the rest, then the object stream.
inline std::string PxsFile(std::uint32_t root, const std::vector<TObject> &objects)
{
    const std::string stream = ObjectStream(root, objects);
    TStreamWriter file;
    file.WriteInt64(static_cast<std::int64_t>(stream.size()));
    file.WriteBytes(stream);
    return file.Take();
}

// A 2 × 2 24-bit bitmap file: red, green / blue, white (rows bottom-up, padded to 4 bytes).
inline std::string TinyBmp()
{
    TStreamWriter w;
    w.WriteBytes("BM");
    w.WriteUInt32(70);
    w.WriteUInt32(0);
    w.WriteUInt32(54);
    w.WriteUInt32(40);
    w.WriteInt32(2);
    w.WriteInt32(2);
    w.WriteBytes(std::string("\x01\x00\x18\x00", 4));
    w.WriteUInt32(0);
    w.WriteUInt32(16);
    w.WriteInt32(2835);
    w.WriteInt32(2835);
    w.WriteUInt32(0);
    w.WriteUInt32(0);
    w.WriteBytes(std::string("\xff\x00\x00\xff\xff\xff\x00\x00", 8));   // bottom row: blue, white
    w.WriteBytes(std::string("\x00\x00\xff\x00\xff\x00\x00\x00", 8));   // top row: red, green
    return w.Take();
}

} // namespace mirume::testing
