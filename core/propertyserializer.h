// core/propertyserializer.h — a bag of named, typed values: the payload of most stored
// objects. Names keep their insertion order and compare without regard to ASCII letter case.
#pragma once

// own
#include "core/serializable.h"

// std
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace mirume {

// The codes written to the stream.
enum class TPropertyType : std::int32_t { Int64 = 0, Int = 1, String = 2, Bool = 3, Object = 4, Binary = 5 };

class TPropertySerializer : public TSerializable
{
public:
    explicit TPropertySerializer(TSerializer *serializer);

public: // queries; a missing name, or a value of another type, gives the default shown
    std::string ClassName() const override;
    bool Has(std::string_view name) const;
    std::optional<TPropertyType> TypeOf(std::string_view name) const;
    // In insertion order, each as first written.
    std::vector<std::string> Names() const;
    std::size_t Count() const noexcept { return FProperties.size(); }
    std::int64_t GetInt64(std::string_view name) const;   // -1; an Int property is widened
    std::int32_t GetInt(std::string_view name) const;     // -1; an Int64 property is cut to 32 bits
    std::string GetString(std::string_view name) const;   // empty
    bool GetBool(std::string_view name) const;            // false
    TSerializable *GetObject(std::string_view name) const; // none
    std::string GetBinary(std::string_view name) const;   // no bytes
    double GetFloat(std::string_view name) const;          // 0; also 0 for a block that is not 10 bytes
    // "(" + name=[value], … + ")" + class name + ":" + identity.
    std::string LogToString() const override;

public: // commands; setting an existing name replaces its value where it stands
    void SetInt64(std::string_view name, std::int64_t value);
    void SetInt(std::string_view name, std::int32_t value);
    void SetString(std::string_view name, std::string_view value);
    void SetBool(std::string_view name, bool value);
    // Not owned; written as the object's id, which registers it with the writing serialiser.
    void SetObject(std::string_view name, TSerializable *object);
    void SetBinary(std::string_view name, std::string_view bytes);
    // Stored as the 10-byte extended form in a binary block.
    void SetFloat(std::string_view name, double value);
    void Clear();

public: // the stream's calls
    // An empty name throws ESerializerException "名称なしプロパティは許可されていません。".
    void WriteTo(TSerializer &serializer, TStreamWriter &stream) const override;
    // Replaces the whole bag; on an error the bag is left as it was.
    bool ReadFrom(TSerializer &serializer, TStreamReader &stream) override;
    // Takes the objects this bag refers to, directly or through other bags, out of the list;
    // the bag itself stays in it.
    void RemoveFrom(TSerializableList &list) override;

private:
    struct TProperty
    {
        std::string Name;
        TPropertyType Type = TPropertyType::Int64;
        std::int64_t Number = 0;             // Int64, Int, Bool
        std::string Bytes;                   // String (UTF-8), Binary
        TSerializable *Object = nullptr;
    };
    const TProperty *Find(std::string_view name, TPropertyType type) const;
    void Put(TProperty property);
    std::string ValueText(const TProperty &property) const;

    std::vector<TProperty> FProperties;
    std::unordered_map<std::string, std::size_t> FIndex;   // lower-case name → position
};

// Most stored objects write their payload as one bag of their own: a fresh bag tracked (and
// destroyed) by the writing serialiser, its id written into stream at once; fill it after.
TPropertySerializer &WriteNewBag(TSerializer &serializer, TStreamWriter &stream);
// The bag whose id comes next in a payload; an id naming anything but a bag throws
// EDeserializeException at its offset. The bag may not be loaded yet (check Loaded()).
TPropertySerializer &ReadBag(TSerializer &serializer, TStreamReader &stream);

} // namespace mirume
