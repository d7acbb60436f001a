// own
#include "core/tests/messageof.h"
#include "core/exceptions.h"
#include "core/idsetlist.h"
#include "core/idstringlist.h"

// std
#include <algorithm>
#include <climits>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// GoogleTest
#include <gtest/gtest.h>

using namespace mirume;

namespace {

// Tests two containers keyed by ids: TIdStringList, a flat ascending list of strings, and
// TIdSetStringList, a tree of fixed depth in which a path of ids leads to each string. IdsOf and
// PathsOf flatten a container into a vector, so content and order are compared in one step;
// PathsOf does it with TIdSetListCursor, which has tests of its own further down. Master builds
// the small tree that several tests start from. Errors of the tree are compared by their full
// message through MessageOf.
std::vector<int> IdsOf(const TIdStringList &list)
{
    std::vector<int> ids;
    for (int i = 0; i < list.Count(); ++i)
        ids.push_back(list.IdAt(i));
    return ids;
}

// Takes the base class template, so the item type is deduced from whichever set derived from it is
// passed.
template <class Item>
std::vector<TIdPath> PathsOf(const TCustomIdSetList<Item> &set)
{
    std::vector<TIdPath> paths;
    for (TIdSetListCursor<Item> c(set); !c.Eof(); c.Next())
        paths.push_back(c.Path());
    return paths;
}

} // namespace

// ---- TIdStringList ----

TEST(IdStringList, KeepsIdsAscendingWithSignedOrderAndNoDuplicates)
{
    struct Case
    {
        const char *why;
        std::vector<int> added;
        std::vector<int> ids;
    };
    // The last case needs a true comparison of the ids: subtracting INT_MIN from INT_MAX would
    // overflow and could give the wrong order.
    const Case cases[] = {
        {"unordered adds come out ascending", {5, 1, 3}, {1, 3, 5}},
        {"negative ids sort before positive", {1, -2, 0}, {-2, 0, 1}},
        {"an id added twice is held once", {3, 1, 3}, {1, 3}},
        {"the extremes of the id range", {INT_MAX, 0, INT_MIN}, {INT_MIN, 0, INT_MAX}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        TIdStringList list;
        for (int id : c.added)
            list.Put(id, std::to_string(id));
        EXPECT_EQ(IdsOf(list), c.ids);
        for (std::size_t i = 0; i < c.ids.size(); ++i)
            EXPECT_EQ(list.IndexOf(c.ids[i]), static_cast<int>(i));
        // Id 2 is in none of the cases, so it serves as the absent id for all of them.
        EXPECT_EQ(list.IndexOf(2), -1);
        EXPECT_FALSE(list.Contains(2));
    }
}

TEST(IdStringList, AbsentIdsReadAsEmptyAndFindIdRespectsTheLowestId)
{
    TIdStringList list;
    std::string text = "朝食";
    list.Put(2, text);
    // SetValue on an id that is not there adds it, just as Put does, which is why three ids are
    // counted below.
    list.SetValue(7, text);
    list.Put(9, "朝食 ");
    text += "を変更";  // the list keeps its own copy
    EXPECT_EQ(list.GetValue(2), "朝食");
    // An absent id and a stored empty string read the same; only Contains tells them apart.
    EXPECT_EQ(list.GetValue(3), "");
    list.Delete(3);  // absent: silent
    EXPECT_EQ(list.Count(), 3);

    struct Case
    {
        const char *why;
        std::string value;
        int lowest;
        // Optional, because every int is a possible id and no number is left over to mean "not
        // found".
        std::optional<int> id;
    };
    const Case cases[] = {
        {"from the start the first match", "朝食", INT_MIN, 2},
        {"lowest id 4 skips id 2 and finds id 7", "朝食", 4, 7},
        {"the lowest id itself may match", "朝食", 7, 7},
        {"past the last match", "朝食", 8, std::nullopt},
        {"a trailing space is a different string", "朝食 ", 0, 9},
        {"a prefix is not a match", "朝", 0, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(list.FindId(c.value, c.lowest), c.id);
    }
}

TEST(IdStringList, ChangeIdMovesTheValueAndAnAbsentIdMovesTheEmptyString)
{
    TIdStringList list;
    list.Put(1, "a");
    list.Put(2, "b");
    // The list goes from 1:a, 2:b to 2:b, 3:a. The next change moves 3 onto the occupied 2, which
    // overwrites "b" and leaves a single entry.
    list.ChangeId(1, 3);
    EXPECT_FALSE(list.Contains(1));
    EXPECT_EQ(list.GetValue(3), "a");
    list.ChangeId(3, 2);
    EXPECT_EQ(list.Count(), 1);
    EXPECT_EQ(list.GetValue(2), "a");
    // Id 8 does not exist, so its value reads as "" and still replaces the "a" at id 2: changing
    // an absent id can erase the text of the new one.
    list.ChangeId(8, 2);
    EXPECT_TRUE(list.Contains(2));
    EXPECT_EQ(list.GetValue(2), "");
    EXPECT_EQ(list.IdAt(0), 2);
}

// ---- TCustomIdSetList ----

namespace {
// The class/division master shape: (class, 0) names the class, (class, division) a division.
TIdSetStringList Master()
{
    // Stored out of order on purpose. The result is four items below the three class codes -1, 1
    // and 2.
    TIdSetStringList set(2);
    set.SetString({2, 0}, "副菜");
    set.SetString({1, 3}, "パン");
    set.SetString({1, 0}, "主食");
    set.SetString({-1, 5}, "その他");
    return set;
}
} // namespace

TEST(IdSetList, AFailedOperationNamesThePathAndChangesNothing)
{
    struct Case
    {
        const char *why;
        std::function<void(TIdSetStringList &)> act;
        std::string message;
    };
    // The message lists the path only as far as the lookup came: with {1, 9} class 1 is found and
    // 9 is not, so both are named, while {4, 9} already stops at 4. Operations on an item demand
    // exactly the full depth, whereas Exists and IdAt take a shorter prefix and refuse only a
    // longer one.
    const Case cases[] = {
        {"Find stops at the first id not found", [](TIdSetStringList &s) { s.Find({1, 9}, false); },
         "指定されたID[1, 9]は未登録です。"},
        {"Find names only the ids up to the missing one", [](TIdSetStringList &s) { s.Find({4, 9}, false); },
         "指定されたID[4]は未登録です。"},
        {"Find with a path shorter than the depth", [](TIdSetStringList &s) { s.Find({3}, true); },
         "このリストは、ID深度が2でなくてはなりません。"},
        {"Put with a path longer than the depth", [](TIdSetStringList &s) { s.Put({1, 2, 3}, "x"); },
         "このリストは、ID深度が2でなくてはなりません。"},
        {"Extract of a path not stored", [](TIdSetStringList &s) { s.Extract({1, 9}); },
         "リスト上にID[1, 9]は見つかりません。"},
        {"Extract with a wrong depth", [](TIdSetStringList &s) { s.Extract({}); },
         "このリストは、ID深度が2でなくてはなりません。"},
        {"Delete of a path not stored", [](TIdSetStringList &s) { s.Delete({2, 1}); },
         "指定されたID[2, 1]は未登録です。"},
        {"GetString of a path not stored", [](TIdSetStringList &s) { s.GetString({7, 0}); },
         "指定されたID[7]は未登録です。"},
        {"Exists with a prefix longer than the depth", [](TIdSetStringList &s) { s.Exists({1, 0, 0}); },
         "このリストには、2を超えるパラメータは使用できません。"},
        {"IdAt with a prefix longer than the depth", [](TIdSetStringList &s) { s.IdAt({1, 0, 0}, 0); },
         "このリストには、2を超えるパラメータは使用できません。"},
        {"IdAt below a prefix not stored", [](TIdSetStringList &s) { s.IdAt({6}, 0); },
         "指定されたID[6]は未登録です。"},
        {"IdAt below a full path not stored", [](TIdSetStringList &s) { s.IdAt({1, 4}, 0); },
         "指定されたID[1, 4]は未登録です。"},
    };
    // Taken from a set of its own, so it cannot be affected by what the cases do.
    const std::vector<TIdPath> before = PathsOf(Master());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        TIdSetStringList set = Master();
        EXPECT_EQ(MessageOf<EIdSetListError>([&] { c.act(set); }), c.message);
        EXPECT_EQ(PathsOf(set), before);
        EXPECT_EQ(set.GetString({1, 3}), "パン");
    }
    EXPECT_EQ(MessageOf<EIdSetListError>([] { TIdSetStringList bad(0); }), "IDの深度は1以上でなくてはなりません。");
}

TEST(IdSetList, RemovingTheLastItemBelowANodeRemovesTheNode)
{
    // Each way of removing must also take away the parent nodes that became empty; otherwise
    // Exists({1}) would still report a class with nothing below it.
    struct Case
    {
        const char *why;
        std::function<void(TIdSetStringList &)> remove;
    };
    const Case cases[] = {
        {"Extract", [](TIdSetStringList &s) { EXPECT_EQ(s.Extract({1, 2}), "x"); }},
        {"Delete", [](TIdSetStringList &s) { s.Delete({1, 2}); }},
        {"Clear", [](TIdSetStringList &s) { s.Clear(); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        TIdSetStringList set(2);
        set.Put({1, 2}, "x");
        EXPECT_TRUE(set.Exists({1}));
        c.remove(set);
        EXPECT_FALSE(set.Exists({1}));
        // The empty prefix asks whether anything is stored at all.
        EXPECT_FALSE(set.Exists({}));
        EXPECT_EQ(set.Count(), 0);
        EXPECT_TRUE(set.Root().Count() == 0);
    }
    // Deeper: only the branch that became empty goes.
    TIdSetStringList deep(3);
    deep.Put({1, 1, 1}, "a");
    deep.Put({1, 2, 1}, "b");
    // Node {1, 2} loses its only item and goes, but the removal stops at {1}, which still holds
    // {1, 1}.
    deep.Delete({1, 2, 1});
    EXPECT_TRUE(deep.Exists({1, 1}));
    EXPECT_FALSE(deep.Exists({1, 2}));
    EXPECT_EQ(deep.Count({1}), 1);
}

TEST(IdSetList, PrefixQueriesListTheIdsBelowInAscendingOrder)
{
    const TIdSetStringList set = Master();
    struct Case
    {
        const char *why;
        TIdPath prefix;
        std::vector<int> ids;
    };
    const Case cases[] = {
        {"an empty prefix lists the class codes", {}, {-1, 1, 2}},
        {"below a class its divisions, 0 first", {1}, {0, 3}},
        {"a class with only its own name", {2}, {0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        // Count gives the ids directly below the prefix and not the items in the whole branch: for
        // the empty prefix that is 3, although four items are stored.
        ASSERT_EQ(set.Count(c.prefix), static_cast<int>(c.ids.size()));
        for (std::size_t i = 0; i < c.ids.size(); ++i)
            EXPECT_EQ(set.IdAt(c.prefix, static_cast<int>(i)), c.ids[i]);
        EXPECT_THROW(set.IdAt(c.prefix, static_cast<int>(c.ids.size())), EListError);
        EXPECT_TRUE(set.Exists(c.prefix));
    }
    // A stored full path is a valid prefix with no ids below it, so every index is out of range.
    // For a path that is not stored the error is about the path instead.
    EXPECT_THROW(set.IdAt({1, 3}, 0), EListError);  // nothing lies below an item
    EXPECT_TRUE(set.Exists({1, 3}));
    EXPECT_FALSE(set.Exists({1, 4}));
    // Count answers 0 for an unknown prefix, where IdAt throws.
    EXPECT_EQ(set.Count({9}), 0);
    // With true as second argument Find returns null for a missing path; with false it throws.
    EXPECT_EQ(set.Find({1, 4}, true), nullptr);
    EXPECT_EQ(*set.Find({-1, 5}, false), "その他");
}

TEST(IdSetList, PutReplacesAndTheStringSetCopiesDeeply)
{
    TIdSetStringList set = Master();
    set.SetString({1, 3}, "ごはん");
    set.Put({1, 3}, "めん");
    EXPECT_EQ(set.GetString({1, 3}), "めん");
    EXPECT_EQ(PathsOf(set).size(), 4u);

    TIdSetStringList copy = set;
    copy.SetString({1, 3}, "パン");
    // Item {2, 0} was the only one in class 2, so the class disappears from the copy and must
    // still exist in the original.
    copy.Delete({2, 0});
    EXPECT_EQ(set.GetString({1, 3}), "めん");
    EXPECT_TRUE(set.Exists({2}));
    // The copy's own tree still prunes correctly, so its parent links are its own.
    copy.Delete({-1, 5});
    // Count without a prefix counts classes: the copy has lost 2 and -1 and keeps 1, while the
    // original has all three.
    EXPECT_EQ(copy.Count(), 1);
    EXPECT_EQ(set.Count(), 3);

    // Depth 1 is the smallest allowed; the items then lie directly below the root.
    TIdSetStringList flat(1);
    flat.Put({4}, "d");
    flat.Put({-4}, "c");
    EXPECT_EQ(PathsOf(flat), (std::vector<TIdPath>{{-4}, {4}}));
}

// ---- TIdSetListCursor ----

TEST(IdSetListCursor, WalksPathsInLexicographicOrder)
{
    TIdSetStringList empty(3);
    TIdSetListCursor cursor(empty);
    EXPECT_TRUE(cursor.Eof());
    EXPECT_TRUE(cursor.Path().empty());
    // An empty set starts at its end, where there is no current path and so not even a key 0.
    EXPECT_THROW(cursor.Key(0), EListError);

    TIdSetStringList set(3);
    const std::vector<TIdPath> stored = {{2, 1, 1}, {1, 5, 0}, {1, -1, 9}, {1, 5, -3}, {-7, 0, 0}};
    for (const TIdPath &p : stored)
        set.Put(p, "x");
    // Paths are compared id by id with signed order, so {1, 5, -3} comes before {1, 5, 0}, and -7
    // before all the others.
    const std::vector<TIdPath> expected = {{-7, 0, 0}, {1, -1, 9}, {1, 5, -3}, {1, 5, 0}, {2, 1, 1}};
    EXPECT_EQ(PathsOf(set), expected);

    TIdSetListCursor walk(set);
    EXPECT_EQ(walk.Key(0), -7);
    // Keys are numbered from 0 to depth - 1, so 3 is the first invalid index at depth 3.
    EXPECT_THROW(walk.Key(3), EListError);
    while (!walk.Eof())
        walk.Next();
    walk.Next();  // stays at the end
    EXPECT_TRUE(walk.Eof());
    walk.Reset();
    EXPECT_EQ(walk.Path(), expected.front());
}

TEST(IdSetListCursor, DeletingWhileWalkingVisitsEveryPathOnce)
{
    struct Case
    {
        const char *why;
        int depth;
        std::vector<TIdPath> stored;
        bool alsoDeleteWhereTheCursorLands;
        std::vector<TIdPath> visited;
    };
    // In the last case the cursor moves from {1, 1} to {1, 2}, and then both are deleted, so all
    // of branch 1 is gone. Next must still find {2, 7} from the path it remembers. The same
    // happens with {2, 7} and {2, 8}, which leaves two visited paths.
    const Case cases[] = {
        {"advance, then delete the path just visited", 2, {{1, 1}, {1, 2}, {2, 7}, {3, 1}, {3, 4}}, false,
         {{1, 1}, {1, 2}, {2, 7}, {3, 1}, {3, 4}}},
        {"whole branches vanish behind the cursor", 3, {{1, 1, 1}, {1, 2, 1}, {1, 2, 2}, {5, 0, 0}}, false,
         {{1, 1, 1}, {1, 2, 1}, {1, 2, 2}, {5, 0, 0}}},
        {"from a path deleted under it the cursor goes on with the next greater one", 2,
         {{1, 1}, {1, 2}, {2, 7}, {2, 8}}, true, {{1, 1}, {2, 7}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        TIdSetStringList set(c.depth);
        for (const TIdPath &p : c.stored)
            set.Put(p, "x");
        std::vector<TIdPath> visited;
        for (TIdSetListCursor cursor(set); !cursor.Eof();) {
            // A copy is needed, because the path is deleted only after the cursor has moved on.
            const TIdPath path = cursor.Path();
            visited.push_back(path);
            // Advancing comes before the deletion, so the cursor already stands on the next path
            // when the visited one and its emptied parents go.
            cursor.Next();
            set.Delete(path);
            if (c.alsoDeleteWhereTheCursorLands && !cursor.Eof()) {
                set.Delete(cursor.Path());
                cursor.Next();
            }
        }
        EXPECT_EQ(visited, c.visited);
        EXPECT_TRUE(set.Empty());
    }
}

