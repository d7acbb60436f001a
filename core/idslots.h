// core/idslots.h — ascending 32-bit signed ids with one value each, the storage of every
// id-keyed container. Ids are found by binary search.
#pragma once

// own
#include "core/exceptions.h"

// std
#include <algorithm>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace mirume {

namespace detail {

// Ascending ids with one value per id, in two parallel vectors. Every change either completes
// or leaves both vectors as they were: insertion reserves first, so the inserting moves (all
// noexcept for the value types used here) cannot fail half-way.
template <class V>
class TIdSlots
{
public: // queries
    int Count() const noexcept { return static_cast<int>(FIds.size()); }
    bool Empty() const noexcept { return FIds.empty(); }
    int IdAt(int index) const { return FIds[static_cast<std::size_t>(index)]; }
    const V &ValueAt(int index) const { return FValues[static_cast<std::size_t>(index)]; }
    V &ValueAt(int index) { return FValues[static_cast<std::size_t>(index)]; }
    // position of the first id not below id, i.e. where id is or would be inserted
    int LowerBound(int id) const noexcept
    {
        return static_cast<int>(std::lower_bound(FIds.begin(), FIds.end(), id) - FIds.begin());
    }
    // position of the first id above id
    int UpperBound(int id) const noexcept
    {
        return static_cast<int>(std::upper_bound(FIds.begin(), FIds.end(), id) - FIds.begin());
    }
    int IndexOf(int id) const noexcept
    {
        const int i = LowerBound(id);
        return i < Count() && IdAt(i) == id ? i : -1;
    }

public: // commands
    // Inserts under an id that is not present; index must be LowerBound(id).
    V &InsertAt(int index, int id, V value)
    {
        static_assert(std::is_nothrow_move_constructible_v<V> && std::is_nothrow_move_assignable_v<V>);
        FIds.reserve(FIds.size() + 1);
        FValues.reserve(FValues.size() + 1);
        FIds.insert(FIds.begin() + index, id);
        return *FValues.insert(FValues.begin() + index, std::move(value));
    }
    V TakeAt(int index)
    {
        V value = std::move(FValues[static_cast<std::size_t>(index)]);
        FValues.erase(FValues.begin() + index);
        FIds.erase(FIds.begin() + index);
        return value;
    }
    // Removes everything; values are handed back so the caller decides the order they go in.
    std::vector<V> TakeAll() noexcept
    {
        FIds.clear();
        return std::exchange(FValues, {});
    }

private:
    std::vector<int> FIds;
    std::vector<V> FValues;
};

} // namespace detail

// The range error of every id-keyed list for an id it does not hold.
inline ERangeError IdNotFoundError(int id)
{
    return ERangeError("指定されたID[" + std::to_string(id) + "]のオブジェクトが見つかりません");
}

} // namespace mirume
