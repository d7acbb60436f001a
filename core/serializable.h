// core/serializable.h — the base of every object the object stream can store and create
// again by its class name.
#pragma once

// std
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace mirume {

class TSerializer;
class TStreamReader;
class TStreamWriter;
class TSerializable;

// The objects a load creates; the list owns them.
using TSerializableList = std::vector<std::unique_ptr<TSerializable>>;

class TSerializable
{
public:
    // With a serialiser the new object is tracked by it and belongs to it: it is destroyed
    // with the serialiser unless destroyed (or untracked) earlier. Without one the creator
    // owns it. Every storable class offers this constructor, so the class registry can
    // create it by name.
    explicit TSerializable(TSerializer *serializer);
    virtual ~TSerializable();
    TSerializable(const TSerializable &) = delete;
    TSerializable &operator=(const TSerializable &) = delete;

public: // queries
    // The name written to the stream and known to the class registry.
    virtual std::string ClassName() const = 0;
    // The serialiser that tracks (owns) the object, if any.
    TSerializer *Serializer() const noexcept { return FSerializer; }
    bool Loaded() const noexcept { return FLoaded; }
    // Debug text; the default is class name + ":" + the object's identity.
    virtual std::string LogToString() const;

public: // the stream's calls
    // Right after the reader has created the object, before any payload is read.
    virtual void AfterCreate();
    // The payload; objects it refers to are registered with the serialiser and written as ids.
    virtual void WriteTo(TSerializer &serializer, TStreamWriter &stream) const = 0;
    // Reads the payload; false means "not complete yet, call me again in the next pass".
    virtual bool ReadFrom(TSerializer &serializer, TStreamReader &stream);
    // Takes every entry of this object out of the list without destroying it: the caller
    // uses it when another owner takes the object over.
    virtual void RemoveFrom(TSerializableList &list);
    void SetLoaded(bool loaded) noexcept { FLoaded = loaded; }

private:
    friend class TSerializer;
    TSerializer *FSerializer;   // kept by TSerializer::Track and Untrack
    bool FLoaded = false;
};

// The identity by which debug texts name an object: its address as a number.
std::string DescribeIdentity(std::string_view className, const void *object);
// "<null>" for no object, otherwise the object's LogToString.
std::string DescribeObject(const TSerializable *object);
// Takes every entry of object out of list without destroying it.
void ReleaseFromList(TSerializableList &list, const TSerializable *object);

} // namespace mirume
