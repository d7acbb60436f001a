// core/idstringlist.h — an ordered map from id to string, e.g. the advice text of each result tab.
#pragma once

// own
#include "core/idslots.h"

// std
#include <optional>
#include <string>

namespace mirume {

// Every stored string is the list's own copy. An absent id reads as the empty string, and the
// operations that name an absent id treat it so instead of failing.
class TIdStringList
{
public: // queries
    // the string under id, or "" when the id is absent
    std::string GetValue(int id) const;
    // The smallest id not below lowestId whose string equals value byte for byte.
    std::optional<int> FindId(const std::string &value, int lowestId) const;
    int IndexOf(int id) const noexcept;
    int Count() const noexcept;
    // throws EListError for a position outside 0 .. Count()-1
    int IdAt(int index) const;
    // the string at a position in ascending id order; throws like IdAt
    const std::string &ValueAt(int index) const;
    bool Contains(int id) const noexcept;

public: // commands
    // Both store a copy of value under id, replacing any earlier value.
    void Put(int id, const std::string &value);
    void SetValue(int id, const std::string &value);
    // does nothing for an absent id
    void Delete(int id);
    // Moves the value under oldId to newId, replacing what newId held; an absent oldId moves
    // the empty string, so newId then holds "".
    void ChangeId(int oldId, int newId);
    void Clear() noexcept;

private:
    void CheckIndex(int index) const;

    detail::TIdSlots<std::string> FSlots;
};

} // namespace mirume
