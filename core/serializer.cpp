// own
#include "core/serializer.h"
#include "core/classregistry.h"
#include "core/stream.h"

// std
#include <algorithm>
#include <set>

namespace mirume {

TSerializer::~TSerializer()
{
    // An object's destructor may destroy other tracked objects it owns, so the list is
    // re-read after every deletion.
    while (!FTracked.empty()) {
        TSerializable *object = FTracked.back();
        FTracked.pop_back();
        object->FSerializer = nullptr;
        delete object;
    }
}

std::uint32_t TSerializer::Register(TSerializable *object)
{
    if (!object) return 0;
    if (const auto it = FIdOf.find(object); it != FIdOf.end()) return it->second;
    // Ids taken by a load are skipped, so a counter never collides with them.
    do {
        ++FLastId;
    } while (FLastId == 0 || FIdMap.count(FLastId) != 0);
    FIdMap.emplace(FLastId, object);
    FIdOf.emplace(object, FLastId);
    return FLastId;
}

TSerializable *TSerializer::Lookup(std::uint32_t id) const
{
    if (id == 0) return nullptr;
    const auto it = FIdMap.find(id);
    return it == FIdMap.end() ? nullptr : it->second;
}

std::uint32_t TSerializer::IdOf(const TSerializable *object) const
{
    const auto it = FIdOf.find(object);
    return it == FIdOf.end() ? 0 : it->second;
}

void TSerializer::SetRoot(TSerializable *object)
{
    FRootId = Register(object);
}

TSerializable *TSerializer::GetRoot() const
{
    return Lookup(FRootId);
}

void TSerializer::SaveToStream(TStreamWriter &stream)
{
    TStreamWriter body;
    // Writing an object may register the objects it refers to; std::map keeps iterators
    // valid on insertion and new ids are larger, so one walk meets them, and the outer loop
    // still catches any entered below the walk.
    std::set<std::uint32_t> written;
    while (written.size() < FIdMap.size()) {
        for (auto it = FIdMap.begin(); it != FIdMap.end(); ++it) {
            if (!written.insert(it->first).second) continue;
            TStreamWriter record;
            record.WriteUInt32(it->first);
            it->second->WriteTo(*this, record);
            body.WriteInt64(static_cast<std::int64_t>(record.Size()));
            body.WriteBytes(record.Bytes());
        }
    }

    TStreamWriter header;
    header.WriteUInt32(FRootId);
    header.WriteUInt32(static_cast<std::uint32_t>(FIdMap.size()));
    for (const auto &[id, object] : FIdMap) {
        header.WriteUInt32(id);
        header.WriteString(object->ClassName());
    }
    header.WriteBytes(body.Bytes());

    stream.WriteInt64(static_cast<std::int64_t>(header.Size()));
    stream.WriteBytes(header.Bytes());
}

void TSerializer::Enter(std::uint32_t id, TSerializable *object)
{
    FIdMap.emplace(id, object);
    FIdOf.emplace(object, id);
}

void TSerializer::LoadFromStream(TStreamReader &stream, TSerializableList *list)
{
    TSerializableList &owner = list ? *list : FLoaded;

    // The length is checked against the bytes left from the current position, which is what
    // can actually be read when the stream does not start at the beginning of its file.
    const std::uint64_t lengthOffset = stream.Offset();
    const std::int64_t length = stream.ReadInt64();
    if (length < 0 || static_cast<std::uint64_t>(length) > stream.Remaining())
        throw UndeserializableData(lengthOffset);
    TStreamReader buffer = stream.ReadSubStream(static_cast<std::size_t>(length));

    FRootId = buffer.ReadUInt32();
    const std::uint64_t countOffset = buffer.Offset();
    const std::int32_t count = buffer.ReadInt32();
    if (count < 0) throw UndeserializableData(countOffset);

    // No reservation from count: every entry is read (and bounds-checked) before it is kept.
    for (std::int32_t i = 0; i < count; ++i) {
        const std::uint64_t entryOffset = buffer.Offset();
        const std::uint32_t id = buffer.ReadUInt32();
        const std::string className = buffer.ReadString();
        // Id 0 could never be looked up, and a second object under one id would shadow the first.
        if (id == 0 || FIdMap.count(id) != 0) throw UndeserializableData(entryOffset);
        std::unique_ptr<TSerializable> object;
        try {
            object = TClassRegistry::Instance().Create(className);
        } catch (const EClassNotFound &) {
            throw;
        } catch (const std::exception &) {
            throw UndeserializableData(entryOffset);
        }
        TSerializable *created = object.get();
        owner.push_back(std::move(object));
        Enter(id, created);
        created->AfterCreate();
    }

    std::vector<std::pair<std::uint32_t, TStreamReader>> records;
    for (std::int32_t i = 0; i < count; ++i) {
        const std::uint64_t recordOffset = buffer.Offset();
        const std::int64_t size = buffer.ReadInt64();
        if (size < 4 || static_cast<std::uint64_t>(size) > buffer.Remaining())
            throw UndeserializableData(recordOffset);
        TStreamReader record = buffer.ReadSubStream(static_cast<std::size_t>(size));
        const std::uint32_t id = record.ReadUInt32();
        records.emplace_back(id, record);
    }
    Resolve(records);
}

void TSerializer::Resolve(const std::vector<std::pair<std::uint32_t, TStreamReader>> &records)
{
    std::vector<const std::pair<std::uint32_t, TStreamReader> *> pending;
    for (const auto &record : records) pending.push_back(&record);

    while (!pending.empty()) {
        std::vector<const std::pair<std::uint32_t, TStreamReader> *> left;
        for (const auto *record : pending) {
            TSerializable *object = Lookup(record->first);
            if (!object) throw UndeserializableData(record->second.Offset() - 4);
            // Every pass reads the payload from its start again.
            TStreamReader payload = record->second;
            if (!object->Loaded() && object->ReadFrom(*this, payload))
                object->SetLoaded(true);
            else
                left.push_back(record);
        }
        // A pass that accepts nothing would be repeated for ever: a second record for an
        // object already loaded, or objects that keep waiting for each other.
        if (left.size() == pending.size()) throw UndeserializableData(left.front()->second.Offset() - 4);
        pending = std::move(left);
    }
}

// An object knows the serialiser that tracks it, so that its destructor can untrack it;
// both sides are changed together.
void TSerializer::Track(TSerializable *object)
{
    if (!object || object->FSerializer == this) return;
    if (object->FSerializer) object->FSerializer->Untrack(object);
    FTracked.push_back(object);
    object->FSerializer = this;
}

void TSerializer::Untrack(TSerializable *object)
{
    if (!object || object->FSerializer != this) return;
    const auto it = std::find(FTracked.begin(), FTracked.end(), object);
    if (it != FTracked.end()) FTracked.erase(it);
    object->FSerializer = nullptr;
}

bool TSerializer::IsTracked(const TSerializable *object) const
{
    return object && object->FSerializer == this;
}

std::string TSerializer::LogToString() const
{
    std::string ids;
    for (const TSerializable *object : FTracked) {
        if (!ids.empty()) ids += ", ";
        ids += std::to_string(reinterpret_cast<std::uintptr_t>(object));
    }
    return "(list=[" + ids + "]):" + DescribeIdentity("TSerializer", this);
}

} // namespace mirume
