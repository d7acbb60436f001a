// own
#include "core/idstringlist.h"

namespace mirume {

// Keeps strings in one slot array ordered by id; a lookup turns an id into a position, and a
// negative position means absent. SetValue and ChangeId store through Put, which alone decides
// between overwriting and inserting. Insertions and removals can shift positions, so an index is
// good only until the next change.
std::string TIdStringList::GetValue(int id) const
{
    const int i = FSlots.IndexOf(id);
    return i < 0 ? std::string() : FSlots.ValueAt(i);
}

std::optional<int> TIdStringList::FindId(const std::string &value, int lowestId) const
{
    // With ids 2, 5 and 9 and lowestId 3, the search tries 5, then 9.
    for (int i = FSlots.LowerBound(lowestId); i < FSlots.Count(); ++i)
        if (FSlots.ValueAt(i) == value)
            return FSlots.IdAt(i);
    return std::nullopt;
}

int TIdStringList::IndexOf(int id) const noexcept { return FSlots.IndexOf(id); }

int TIdStringList::Count() const noexcept { return FSlots.Count(); }

int TIdStringList::IdAt(int index) const
{
    CheckIndex(index);
    return FSlots.IdAt(index);
}

const std::string &TIdStringList::ValueAt(int index) const
{
    CheckIndex(index);
    return FSlots.ValueAt(index);
}

bool TIdStringList::Contains(int id) const noexcept { return FSlots.IndexOf(id) >= 0; }

void TIdStringList::Put(int id, const std::string &value)
{
    // LowerBound gives either the id's own position or the one where inserting keeps the ids
    // ascending: with ids 2 and 9, id 5 goes in at 1.
    const int i = FSlots.LowerBound(id);
    if (i < FSlots.Count() && FSlots.IdAt(i) == id)
        FSlots.ValueAt(i) = value;
    else
        FSlots.InsertAt(i, id, value);
}

void TIdStringList::SetValue(int id, const std::string &value) { Put(id, value); }

void TIdStringList::Delete(int id)
{
    const int i = FSlots.IndexOf(id);
    if (i >= 0)
        FSlots.TakeAt(i);
}

void TIdStringList::ChangeId(int oldId, int newId)
{
    if (oldId == newId) {
        // Moving an absent id onto itself stores the empty string, as any other absent move does.
        if (!Contains(oldId))
            Put(newId, std::string());
        return;
    }
    // Copied before anything is removed, so a failure while storing leaves both ids as they were.
    Put(newId, GetValue(oldId));
    // Delete looks oldId up afresh, since Put may have shifted its position.
    Delete(oldId);
}

void TIdStringList::Clear() noexcept { FSlots.TakeAll(); }

void TIdStringList::CheckIndex(int index) const
{
    if (index < 0 || index >= FSlots.Count())
        throw EListError::IndexOutOfBounds(index);
}

} // namespace mirume
