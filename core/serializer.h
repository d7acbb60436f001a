// core/serializer.h — writes a graph of serialisable objects as a class table plus one
// record per object, and reads it back into new objects with their references restored.
//
// Stream: L (64-bit, length of the rest), root id (32-bit), N (32-bit), N × (id, class name),
// N × (record length M (64-bit), M bytes: id then the object's payload). Ids are unique
// within one stream; 0 is no object.
#pragma once

// own
#include "core/serializable.h"

// std
#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

namespace mirume {

class TStreamReader;
class TStreamWriter;

class TSerializer
{
public:
    TSerializer() = default;
    // Destroys the objects still tracked.
    ~TSerializer();
    TSerializer(const TSerializer &) = delete;
    TSerializer &operator=(const TSerializer &) = delete;

public: // the id map
    // Gives the object the next id (1, 2, …) unless it has one; returns its id, 0 for none.
    std::uint32_t Register(TSerializable *object);
    // None for id 0 or an id not in the map.
    TSerializable *Lookup(std::uint32_t id) const;
    // 0 when the object is not registered.
    std::uint32_t IdOf(const TSerializable *object) const;
    void SetRoot(TSerializable *object);
    TSerializable *GetRoot() const;

public: // the stream
    // Writes every registered object and whatever they register while being written. The
    // whole stream is built first, so an error leaves stream untouched.
    void SaveToStream(TStreamWriter &stream);
    // Reads one stream from the reader's position and leaves the reader after it. Every
    // object created is appended to list, which owns it; with no list the serialiser keeps
    // them until it is destroyed. On an error the objects created so far stay in the list.
    void LoadFromStream(TStreamReader &stream, TSerializableList *list);

public: // ownership of objects made for a save
    // Takes ownership unless already tracked (from another serialiser, if one tracked it).
    void Track(TSerializable *object);
    // Gives ownership back to the caller without destroying the object; destroying it
    // later no longer involves this serialiser.
    void Untrack(TSerializable *object);
    bool IsTracked(const TSerializable *object) const;

public: // queries
    std::string LogToString() const;

private:
    // Enters a loaded object under the id its stream gave it.
    void Enter(std::uint32_t id, TSerializable *object);
    void Resolve(const std::vector<std::pair<std::uint32_t, TStreamReader>> &records);

    std::uint32_t FRootId = 0;
    std::uint32_t FLastId = 0;
    // Ascending id order is the stream's write order; neither map owns.
    std::map<std::uint32_t, TSerializable *> FIdMap;
    std::unordered_map<const TSerializable *, std::uint32_t> FIdOf;
    std::vector<TSerializable *> FTracked;   // owned
    TSerializableList FLoaded;               // a load without a caller's list
};

} // namespace mirume
