// own
#include "core/idintegerlist.h"

namespace mirume {

std::int32_t TIdIntegerList::Get(int id) const noexcept
{
    const int i = FSlots.IndexOf(id);
    // A stored 0 looks the same as an absent id; Contains tells them apart.
    return i < 0 ? 0 : FSlots.ValueAt(i);
}

std::optional<int> TIdIntegerList::IdOf(std::int32_t value) const noexcept
{
    // Values are not indexed, so this scans them all in the worst case; among equal values the
    // lowest id wins.
    for (int i = 0; i < FSlots.Count(); ++i)
        if (FSlots.ValueAt(i) == value)
            return FSlots.IdAt(i);
    return std::nullopt;
}

int TIdIntegerList::IndexOf(int id) const noexcept { return FSlots.IndexOf(id); }

int TIdIntegerList::Count() const noexcept { return FSlots.Count(); }

int TIdIntegerList::IdAt(int index) const
{
    CheckIndex(index);
    return FSlots.IdAt(index);
}

std::int32_t TIdIntegerList::ValueAt(int index) const
{
    CheckIndex(index);
    return FSlots.ValueAt(index);
}

bool TIdIntegerList::Contains(int id) const noexcept { return FSlots.IndexOf(id) >= 0; }

void TIdIntegerList::Put(int id, std::int32_t value)
{
    // One search serves both cases: with ids 2 and 5, id 5 is found at 1 and overwritten, while id
    // 4 also gets 1 and goes in before 5.
    const int i = FSlots.LowerBound(id);
    if (i < FSlots.Count() && FSlots.IdAt(i) == id)
        FSlots.ValueAt(i) = value;
    else
        FSlots.InsertAt(i, id, value);
}

void TIdIntegerList::Add(int id, std::int32_t value) { Put(id, value); }

void TIdIntegerList::Delete(int id)
{
    const int i = FSlots.IndexOf(id);
    if (i < 0)
        throw IdNotFoundError(id);
    FSlots.TakeAt(i);
}

void TIdIntegerList::ChangeId(int oldId, int newId)
{
    const int i = FSlots.IndexOf(oldId);
    if (i < 0)
        throw IdNotFoundError(oldId);
    // Comes after the lookup, so an absent id throws even when both ids are equal.
    if (oldId == newId)
        return;
    const std::int32_t value = FSlots.ValueAt(i);
    // Stored before the old entry goes, so a failed allocation loses nothing. Delete searches
    // again because the insertion may have shifted position i.
    Put(newId, value);
    Delete(oldId);
}

void TIdIntegerList::Clear() noexcept { FSlots.TakeAll(); }

void TIdIntegerList::CheckIndex(int index) const
{
    if (index < 0 || index >= FSlots.Count())
        throw EListError::IndexOutOfBounds(index);
}

} // namespace mirume
