// core/idobjectlist.h — an ordered map from 32-bit signed id to object, the base of every
// id-keyed container. Ids are kept ascending and found by binary search.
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

// Ids of any sign, ascending; objects are handed in and out as plain pointers. An owning list
// (fixed at construction) destroys an object when its entry is replaced, deleted or cleared,
// and on its own destruction; a non-owning list never does. An owning list refuses an object
// it already holds under another id, which would otherwise be destroyed twice.
template <class T>
class TIdObjectList
{
public:
    TIdObjectList() : TIdObjectList(false) {}
    explicit TIdObjectList(bool ownsObjects) : FOwnsObjects(ownsObjects) {}
    ~TIdObjectList() { Clear(); }
    TIdObjectList(const TIdObjectList &) = delete;
    TIdObjectList &operator=(const TIdObjectList &) = delete;

public: // queries
    bool OwnsObjects() const noexcept { return FOwnsObjects; }
    // the object under id, or nullptr when the id is absent
    T *Get(int id) const
    {
        const int i = FSlots.IndexOf(id);
        return i < 0 ? nullptr : FSlots.ValueAt(i).get();
    }
    int IndexOf(int id) const noexcept { return FSlots.IndexOf(id); }
    int IndexOfExact(int id) const noexcept { return FSlots.IndexOf(id); }
    // the id of that very object (identity, not equality)
    std::optional<int> IdOf(const T *object) const
    {
        for (int i = 0; i < FSlots.Count(); ++i)
            if (FSlots.ValueAt(i).get() == object)
                return FSlots.IdAt(i);
        return std::nullopt;
    }
    int Count() const noexcept { return FSlots.Count(); }
    // throws EListError for a position outside 0 .. Count()-1
    int IdAt(int index) const
    {
        CheckIndex(index);
        return FSlots.IdAt(index);
    }
    // the object at a position in ascending id order
    T *ObjectAt(int index) const
    {
        CheckIndex(index);
        return FSlots.ValueAt(index).get();
    }
    bool Contains(int id) const noexcept { return FSlots.IndexOf(id) >= 0; }

public: // commands
    // Stores object under id; an object already there is released (destroyed when owning).
    // An owning list takes ownership only once the call returns normally.
    void Put(int id, T *object)
    {
        const int i = FSlots.LowerBound(id);
        const bool present = i < FSlots.Count() && FSlots.IdAt(i) == id;
        if (present && FSlots.ValueAt(i).get() == object)
            return;
        CheckNotHeldElsewhere(object);
        if (present) {
            // Swapped out before destruction so a destructor that looks at this list sees it whole.
            TSlot old(object, TDeleter{FOwnsObjects});
            FSlots.ValueAt(i).swap(old);
            return;
        }
        TSlot slot(nullptr, TDeleter{FOwnsObjects});
        FSlots.InsertAt(i, id, std::move(slot)).reset(object);
    }
    void Add(int id, T *object) { Put(id, object); }
    // throws ERangeError for an absent id
    void Delete(int id) { TSlot gone = Take(id); }
    // Moves the object to new id without destroying it; an object already under new id is
    // replaced (destroyed when owning). Throws ERangeError for an absent old id.
    void ChangeId(int oldId, int newId)
    {
        if (oldId == newId) {
            if (!Contains(oldId))
                throw IdNotFoundError(oldId);
            return;
        }
        TSlot moving = Take(oldId);
        // The list just shrank, so reinserting cannot need memory and cannot fail.
        Put(newId, moving.release());
    }
    // Removes the entry and hands the object to the caller, who then owns it.
    T *Extract(int id) { return Take(id).release(); }
    // Destroys owned objects last to first.
    void Clear() noexcept
    {
        std::vector<TSlot> all = FSlots.TakeAll();
        while (!all.empty())
            all.pop_back();
    }

private:
    struct TDeleter
    {
        bool FOwns;
        void operator()(T *object) const noexcept
        {
            if (FOwns)
                delete object;
        }
    };
    using TSlot = std::unique_ptr<T, TDeleter>;

    void CheckIndex(int index) const
    {
        if (index < 0 || index >= FSlots.Count())
            throw EListError::IndexOutOfBounds(index);
    }
    void CheckNotHeldElsewhere(const T *object) const
    {
        if (!FOwnsObjects || object == nullptr)
            return;
        if (const std::optional<int> held = IdOf(object))
            throw ERangeError("このオブジェクトは既にID[" + std::to_string(*held) + "]で登録されています");
    }
    TSlot Take(int id)
    {
        const int i = FSlots.IndexOf(id);
        if (i < 0)
            throw IdNotFoundError(id);
        return FSlots.TakeAt(i);
    }

    bool FOwnsObjects;
    detail::TIdSlots<TSlot> FSlots;
};

} // namespace mirume
