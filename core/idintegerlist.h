// core/idintegerlist.h — an ordered map from id to a 32-bit integer.
#pragma once

// own
#include "core/idobjectlist.h"

// std
#include <cstdint>
#include <optional>

namespace mirume {

// Behaves as a non-owning TIdObjectList whose object slot holds an integer: an absent id reads
// as 0, and deleting, moving or extracting an absent id is a range error.
class TIdIntegerList
{
public: // queries
    // the value under id, or 0 when the id is absent
    std::int32_t Get(int id) const noexcept;
    // the first id, in ascending order, holding value
    std::optional<int> IdOf(std::int32_t value) const noexcept;
    int IndexOf(int id) const noexcept;
    int Count() const noexcept;
    // throws EListError for a position outside 0 .. Count()-1
    int IdAt(int index) const;
    // the value at a position in ascending id order; throws like IdAt
    std::int32_t ValueAt(int index) const;
    bool Contains(int id) const noexcept;

public: // commands
    // Put and Add both store value under id, replacing any earlier value.
    void Put(int id, std::int32_t value);
    void Add(int id, std::int32_t value);
    // throws ERangeError for an absent id
    void Delete(int id);
    // Moves the value to newId, replacing what newId held; throws ERangeError for an absent oldId.
    void ChangeId(int oldId, int newId);
    void Clear() noexcept;

private:
    void CheckIndex(int index) const;

    detail::TIdSlots<std::int32_t> FSlots;
};

} // namespace mirume
