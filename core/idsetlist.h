// core/idsetlist.h — maps from a fixed-length path of ids to one item: the class/division
// master (class code, division code) and the grid's cell controls (three levels).
#pragma once

// own
#include "core/exceptions.h"
#include "core/idslots.h"

// std
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace mirume {

// A path of ids, one per level from the top; callers write {class, division}.
using TIdPath = std::vector<int>;

template <class Item> class TCustomIdSetList;
template <class Item> class TIdSetListCursor;

namespace detail {
EIdSetListError IdSetDepthBelowOneError();
EIdSetListError IdSetWrongDepthError(int depth);
EIdSetListError IdSetTooManyIdsError(int depth);
// ids = the path up to and including the first id that is not there
EIdSetListError IdSetNotRegisteredError(const TIdPath &path, int missingLevel);
EIdSetListError IdSetNotFoundError(const TIdPath &path, int missingLevel);
} // namespace detail

// One level of the tree: the ids directly below one prefix, ascending. An inner node owns a
// child node per id; a leaf (the last level) holds the items.
template <class Item>
class TIdSetListNode
{
public:
    TIdSetListNode(TIdSetListNode *parent, int id, bool isLeaf) : FParent(parent), FId(id), FIsLeaf(isLeaf) {}
    TIdSetListNode(const TIdSetListNode &) = delete;
    TIdSetListNode &operator=(const TIdSetListNode &) = delete;

public: // queries
    // nullptr for the root
    const TIdSetListNode *Parent() const noexcept { return FParent; }
    // this node's id in its parent (meaningless for the root)
    int Id() const noexcept { return FId; }
    bool IsLeaf() const noexcept { return FIsLeaf; }
    int Count() const noexcept { return FIsLeaf ? FItems.Count() : FChildren.Count(); }
    int IdAt(int index) const { return FIsLeaf ? FItems.IdAt(index) : FChildren.IdAt(index); }
    int IndexOf(int id) const noexcept { return FIsLeaf ? FItems.IndexOf(id) : FChildren.IndexOf(id); }
    // position of the first id above id
    int UpperBound(int id) const noexcept { return FIsLeaf ? FItems.UpperBound(id) : FChildren.UpperBound(id); }
    // inner nodes only
    const TIdSetListNode &ChildAt(int index) const { return *FChildren.ValueAt(index); }

private:
    friend class TCustomIdSetList<Item>;

    TIdSetListNode *FParent;
    int FId;
    bool FIsLeaf;
    detail::TIdSlots<std::unique_ptr<TIdSetListNode>> FChildren;
    detail::TIdSlots<Item> FItems;
};

// The tree behind every id set. Items are released only through ReleaseItem, which derived
// sets override. A node that becomes empty is removed at once, up to the root, so every node
// below the root leads to at least one item. A failed operation leaves the set unchanged.
template <class Item>
class TCustomIdSetList
{
public:
    using TNode = TIdSetListNode<Item>;

    // throws EIdSetListError for a depth below 1
    explicit TCustomIdSetList(int depth);
    // Does not release items: the derived set's ReleaseItem no longer exists by then.
    virtual ~TCustomIdSetList() = default;

public: // queries
    int Depth() const noexcept { return FDepth; }
    bool Empty() const noexcept { return FRoot->Count() == 0; }
    // The item stored under path. A path that is not stored gives nullptr when allowMissing,
    // else throws EIdSetListError naming the ids up to the first missing one. A path of
    // another length than Depth() always throws.
    const Item *Find(const TIdPath &path, bool allowMissing) const;
    Item *Find(const TIdPath &path, bool allowMissing);
    // true when a stored path starts with prefix (0 .. Depth() ids; an empty prefix asks
    // whether anything is stored); a longer prefix throws
    bool Exists(const TIdPath &prefix) const;
    // The id at index, ascending, among the ids directly below prefix (an empty prefix lists
    // the first level). Throws EIdSetListError for a prefix that is too long or not stored,
    // EListError for an index outside the ids below it.
    int IdAt(const TIdPath &prefix, int index) const;
    // the number of ids directly below prefix; 0 for a prefix not stored or of full depth
    int Count(const TIdPath &prefix = {}) const;
    const TNode &Root() const noexcept { return *FRoot; }

public: // commands
    // Stores item under path, creating the levels that are missing; an item already there is
    // released first (unless it is the same item).
    virtual void Put(const TIdPath &path, Item item);
    // Removes the item without releasing it and hands it back.
    Item Extract(const TIdPath &path);
    // nothing here; derived sets free what an item holds
    virtual void ReleaseItem(Item &item);
    // Removes and releases the item under path; throws like Find for a path that is not stored.
    void Delete(const TIdPath &path);
    // Deletes every path, walking them with a cursor that is advanced before each deletion.
    void Clear();

protected:
    TCustomIdSetList(const TCustomIdSetList &other);
    TCustomIdSetList &operator=(const TCustomIdSetList &other);

    // Calls f(item) for every stored item, in ascending path order; stops when f returns true.
    template <class F>
    bool AnyItem(F f) const
    {
        return AnyItemBelow(*FRoot, f);
    }
    // Calls f(item) for every stored item; cannot fail, for destructors.
    template <class F>
    void ForEachItem(F f) noexcept
    {
        ForEachItemBelow(*FRoot, f);
    }

private:
    void CheckPathLength(const TIdPath &path) const;
    void CheckPrefixLength(const TIdPath &prefix) const;
    // Follows the first `levels` ids of path (levels < Depth()) through the inner nodes.
    // Returns nullptr when one is missing and sets missingLevel to its level.
    const TNode *NodeAt(const TIdPath &path, int levels, int &missingLevel) const;
    static std::unique_ptr<TNode> CopyNode(const TNode &from, TNode *parent);
    template <class F>
    static bool AnyItemBelow(const TNode &node, F &f)
    {
        for (int i = 0; i < node.Count(); ++i)
            if (node.FIsLeaf ? f(node.FItems.ValueAt(i)) : AnyItemBelow(*node.FChildren.ValueAt(i), f))
                return true;
        return false;
    }
    template <class F>
    static void ForEachItemBelow(TNode &node, F &f) noexcept
    {
        for (int i = 0; i < node.Count(); ++i) {
            if (node.FIsLeaf)
                f(node.FItems.ValueAt(i));
            else
                ForEachItemBelow(*node.FChildren.ValueAt(i), f);
        }
    }

    int FDepth;
    std::unique_ptr<TNode> FRoot;
};

// Walks the stored paths of one set in ascending lexicographic order. Each step looks the
// current path up again, so deleting the path just visited (or any other) while walking is
// safe: the walk continues with the next greater path that is still stored. The set must
// outlive the cursor.
template <class Item>
class TIdSetListCursor
{
public:
    explicit TIdSetListCursor(const TCustomIdSetList<Item> &list) : FList(list) { Reset(); }

public: // queries
    // true when no path is current; stays true until Reset
    bool Eof() const noexcept { return FEof; }
    // id of the current path at level 0 .. Depth()-1; throws EListError at the end or
    // for another level
    int Key(int level) const
    {
        if (FEof || level < 0 || level >= static_cast<int>(FPath.size()))
            throw EListError::IndexOutOfBounds(level);
        return FPath[static_cast<std::size_t>(level)];
    }
    // the current path; empty at the end
    const TIdPath &Path() const noexcept { return FPath; }

public: // commands
    void Next()
    {
        if (FEof)
            return;
        if (!After(FList.Root(), 0))
            SetEof();
    }
    void Reset()
    {
        FPath.assign(static_cast<std::size_t>(FList.Depth()), 0);
        FEof = false;
        if (!First(FList.Root(), 0))
            SetEof();
    }

private:
    using TNode = TIdSetListNode<Item>;

    void SetEof()
    {
        FEof = true;
        FPath.clear();
    }
    int &PathAt(int level) { return FPath[static_cast<std::size_t>(level)]; }
    // Sets the path from level down to the smallest path below node.
    bool First(const TNode &node, int level)
    {
        for (int i = 0; i < node.Count(); ++i) {
            PathAt(level) = node.IdAt(i);
            if (node.IsLeaf() || First(node.ChildAt(i), level + 1))
                return true;
        }
        return false;
    }
    // Sets the path from level down to the smallest stored path below node that is greater
    // than the current one.
    bool After(const TNode &node, int level)
    {
        const int current = PathAt(level);
        if (!node.IsLeaf()) {
            const int i = node.IndexOf(current);
            if (i >= 0 && After(node.ChildAt(i), level + 1))
                return true;
        }
        for (int i = node.UpperBound(current); i < node.Count(); ++i) {
            PathAt(level) = node.IdAt(i);
            if (node.IsLeaf() || First(node.ChildAt(i), level + 1))
                return true;
        }
        PathAt(level) = current;
        return false;
    }

    const TCustomIdSetList<Item> &FList;
    TIdPath FPath;
    bool FEof = true;
};

// ---- TCustomIdSetList ----

template <class Item>
TCustomIdSetList<Item>::TCustomIdSetList(int depth) : FDepth(depth)
{
    if (depth < 1)
        throw detail::IdSetDepthBelowOneError();
    FRoot = std::make_unique<TNode>(nullptr, 0, depth == 1);
}

template <class Item>
TCustomIdSetList<Item>::TCustomIdSetList(const TCustomIdSetList &other)
    : FDepth(other.FDepth), FRoot(CopyNode(*other.FRoot, nullptr))
{
}

template <class Item>
TCustomIdSetList<Item> &TCustomIdSetList<Item>::operator=(const TCustomIdSetList &other)
{
    if (this != &other) {
        std::unique_ptr<TNode> copy = CopyNode(*other.FRoot, nullptr);
        FDepth = other.FDepth;
        FRoot = std::move(copy);
    }
    return *this;
}

template <class Item>
std::unique_ptr<TIdSetListNode<Item>> TCustomIdSetList<Item>::CopyNode(const TNode &from, TNode *parent)
{
    auto to = std::make_unique<TNode>(parent, from.FId, from.FIsLeaf);
    for (int i = 0; i < from.Count(); ++i) {
        if (from.FIsLeaf)
            to->FItems.InsertAt(i, from.FItems.IdAt(i), from.FItems.ValueAt(i));
        else
            to->FChildren.InsertAt(i, from.FChildren.IdAt(i), CopyNode(*from.FChildren.ValueAt(i), to.get()));
    }
    return to;
}

template <class Item>
void TCustomIdSetList<Item>::CheckPathLength(const TIdPath &path) const
{
    if (static_cast<int>(path.size()) != FDepth)
        throw detail::IdSetWrongDepthError(FDepth);
}

template <class Item>
void TCustomIdSetList<Item>::CheckPrefixLength(const TIdPath &prefix) const
{
    if (static_cast<int>(prefix.size()) > FDepth)
        throw detail::IdSetTooManyIdsError(FDepth);
}

template <class Item>
const TIdSetListNode<Item> *TCustomIdSetList<Item>::NodeAt(const TIdPath &path, int levels, int &missingLevel) const
{
    const TNode *node = FRoot.get();
    for (int level = 0; level < levels; ++level) {
        const int i = node->FChildren.IndexOf(path[static_cast<std::size_t>(level)]);
        if (i < 0) {
            missingLevel = level;
            return nullptr;
        }
        node = node->FChildren.ValueAt(i).get();
    }
    return node;
}

template <class Item>
const Item *TCustomIdSetList<Item>::Find(const TIdPath &path, bool allowMissing) const
{
    CheckPathLength(path);
    int missing = FDepth - 1;
    if (const TNode *leaf = NodeAt(path, FDepth - 1, missing)) {
        const int i = leaf->FItems.IndexOf(path.back());
        if (i >= 0)
            return &leaf->FItems.ValueAt(i);
    }
    if (allowMissing)
        return nullptr;
    throw detail::IdSetNotRegisteredError(path, missing);
}

template <class Item>
Item *TCustomIdSetList<Item>::Find(const TIdPath &path, bool allowMissing)
{
    return const_cast<Item *>(std::as_const(*this).Find(path, allowMissing));
}

template <class Item>
bool TCustomIdSetList<Item>::Exists(const TIdPath &prefix) const
{
    CheckPrefixLength(prefix);
    const int levels = static_cast<int>(prefix.size());
    if (levels == 0)
        return !Empty();
    int missing = 0;
    const TNode *node = NodeAt(prefix, levels - 1, missing);
    return node != nullptr && node->IndexOf(prefix.back()) >= 0;
}

template <class Item>
int TCustomIdSetList<Item>::IdAt(const TIdPath &prefix, int index) const
{
    CheckPrefixLength(prefix);
    const int levels = static_cast<int>(prefix.size());
    int missing = 0;
    const TNode *node = NodeAt(prefix, levels == FDepth ? levels - 1 : levels, missing);
    if (node != nullptr && levels == FDepth && node->IndexOf(prefix.back()) < 0) {
        missing = levels - 1;
        node = nullptr;
    }
    if (node == nullptr)
        throw detail::IdSetNotRegisteredError(prefix, missing);
    // Nothing lies below a full path: its item is not an id.
    if (levels == FDepth || index < 0 || index >= node->Count())
        throw EListError::IndexOutOfBounds(index);
    return node->IdAt(index);
}

template <class Item>
int TCustomIdSetList<Item>::Count(const TIdPath &prefix) const
{
    CheckPrefixLength(prefix);
    const int levels = static_cast<int>(prefix.size());
    if (levels == FDepth)
        return 0;
    int missing = 0;
    const TNode *node = NodeAt(prefix, levels, missing);
    return node == nullptr ? 0 : node->Count();
}

template <class Item>
void TCustomIdSetList<Item>::Put(const TIdPath &path, Item item)
{
    CheckPathLength(path);
    TNode *node = FRoot.get();
    int level = 0;
    for (; level < FDepth - 1; ++level) {
        const int i = node->FChildren.IndexOf(path[static_cast<std::size_t>(level)]);
        if (i < 0)
            break;
        node = node->FChildren.ValueAt(i).get();
    }
    if (level == FDepth - 1) {
        const int id = path.back();
        const int i = node->FItems.LowerBound(id);
        if (i < node->FItems.Count() && node->FItems.IdAt(i) == id) {
            Item &stored = node->FItems.ValueAt(i);
            if (!(stored == item))
                ReleaseItem(stored);
            stored = std::move(item);
        } else {
            node->FItems.InsertAt(i, id, std::move(item));
        }
        return;
    }
    // The missing levels are built apart and hung in with one step that cannot fail, so an
    // allocation failure leaves no empty node behind.
    const auto idAt = [&path](int l) { return path[static_cast<std::size_t>(l)]; };
    auto top = std::make_unique<TNode>(node, idAt(level), level + 1 == FDepth - 1);
    TNode *bottom = top.get();
    for (int l = level + 1; l < FDepth - 1; ++l) {
        auto child = std::make_unique<TNode>(bottom, idAt(l), l + 1 == FDepth - 1);
        TNode *next = child.get();
        bottom->FChildren.InsertAt(0, idAt(l), std::move(child));
        bottom = next;
    }
    bottom->FItems.InsertAt(0, path.back(), std::move(item));
    node->FChildren.InsertAt(node->FChildren.LowerBound(idAt(level)), idAt(level), std::move(top));
}

template <class Item>
Item TCustomIdSetList<Item>::Extract(const TIdPath &path)
{
    CheckPathLength(path);
    int missing = FDepth - 1;
    TNode *leaf = const_cast<TNode *>(NodeAt(path, FDepth - 1, missing));
    const int i = leaf == nullptr ? -1 : leaf->FItems.IndexOf(path.back());
    if (i < 0)
        throw detail::IdSetNotFoundError(path, missing);
    Item item = leaf->FItems.TakeAt(i);
    for (TNode *node = leaf; node != FRoot.get() && node->Count() == 0;) {
        TNode *parent = node->FParent;
        parent->FChildren.TakeAt(parent->FChildren.IndexOf(node->FId));
        node = parent;
    }
    return item;
}

template <class Item>
void TCustomIdSetList<Item>::ReleaseItem(Item &)
{
}

template <class Item>
void TCustomIdSetList<Item>::Delete(const TIdPath &path)
{
    Find(path, false);
    // Taken out before it is released, so whatever the release runs sees a consistent set.
    Item item = Extract(path);
    ReleaseItem(item);
}

template <class Item>
void TCustomIdSetList<Item>::Clear()
{
    for (TIdSetListCursor<Item> cursor(*this); !cursor.Eof();) {
        const TIdPath path = cursor.Path();
        cursor.Next();
        Delete(path);
    }
}

// ---- the two sets the system uses ----

// Items are strings; each stored string is the set's own copy.
class TIdSetStringList : public TCustomIdSetList<std::string>
{
public:
    explicit TIdSetStringList(int depth);

public: // queries
    // throws EIdSetListError for a path that is not stored
    const std::string &GetString(const TIdPath &path) const;

public: // commands
    // replaces the string under path, or stores it under a new path
    void SetString(const TIdPath &path, const std::string &value);
    void ReleaseItem(std::string &item) override;
};

extern template class TCustomIdSetList<std::string>;
extern template class TIdSetListCursor<std::string>;

} // namespace mirume
