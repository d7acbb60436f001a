// Finding a dish by a part of its name: the folding of kana, width and letter case, the terms of
// a query, and the matches across every class tab with the tab and division they belong to.

// own
#include "app/dishsearchmodel.h"
#include "app/dishtreemodel.h"
#include "app/runmasters.h"

// lower layers
#include "model/cookbean.h"
#include "model/datafolder.h"
#include "testsupport/tempfolder.h"

// std
#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>

namespace mirume {
namespace {

// Each row compares the whole folded text, not a part of it, so a stray or lost character fails as
// well. The mixed row shows the rules side by side: ＤＨＡ and Ｂ１ turn into lower-case ASCII, 入
// stays, and り becomes ﾘ.
TEST(DishSearchFold, KanaWidthAndCaseAreOne)
{
    struct Case { const char *why; const char *text; const char *folded; };
    const Case cases[] = {
        {"hiragana become half-width katakana", "さけ", "ｻｹ"},
        {"full-width katakana too", "サケ", "ｻｹ"},
        {"half-width katakana stay", "ｻｹ", "ｻｹ"},
        {"a voiced kana becomes two characters", "ごぼう", "ｺﾞﾎﾞｳ"},
        {"the long vowel mark", "カレー", "ｶﾚｰ"},
        {"full-width letters and digits become ASCII, then lower case", "ＤＨＡ入りＢ１", "dha入ﾘb1"},
        {"ASCII letters in lower case", "Pasta", "pasta"},
        {"the ideographic space is a plain space", "焼き　鮭", "焼ｷ 鮭"},
        {"kanji stay as they are, the kana between them fold", "焼き鮭", "焼ｷ鮭"},
    };
    for (const Case &c : cases) {
        // Every row fails on the same source line, so the trace is what tells which row it was.
        SCOPED_TRACE(c.why);
        EXPECT_EQ(FoldForDishSearch(c.text), c.folded);
    }
}

// Name and query are compared in their folded form. There が is ｶﾞ, two characters, so a plain
// substring search for ｶ would find it; the か and が rows demand that a hit is not followed by a
// voicing mark the query lacks.
TEST(DishSearchFold, WhatAQueryFinds)
{
    struct Case { const char *why; const char *name; const char *query; bool matches; };
    const Case cases[] = {
        {"hiragana find a name in katakana", "鮭のムニエル", "むにえる", true},
        {"half-width finds full-width", "鮭のムニエル", "ﾑﾆｴﾙ", true},
        {"さけ finds a name that writes さけ", "焼きさけ", "さけ", true},
        {"サケ finds it as well", "焼きさけ", "サケ", true},
        {"ｻｹ finds it as well", "焼きさけ", "ｻｹ", true},
        {"kana do not find the kanji", "焼き鮭", "さけ", false},
        {"the kanji find the kanji", "焼き鮭", "鮭", true},
        {"か is not a part of が", "がんもどき", "か", false},
        {"but が is", "がんもどき", "が", true},
        {"a later occurrence still counts", "かがみもち", "か", true},
        {"letter case and width do not matter", "DHA入りパン", "ｄｈａ", true},
        {"every blank-separated term must occur", "鮭のちゃんちゃん焼き", "鮭　焼", true},
        {"a term that does not occur fails the query", "鮭のちゃんちゃん焼き", "鮭 煮", false},
        {"an empty query matches nothing", "ごはん", "", false},
        {"blanks alone match nothing", "ごはん", " 　", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(DishNameMatches(c.name, c.query), c.matches);
    }
}

// Two class tabs; 主食 with ごはん, 副菜 with サラダ (2 dishes) and 汁物.
void FillMasters(TRunMasters &masters, int firstCode = 1)
{
    // The pair is class code and division code, and division 0 carries the name of the class
    // itself. Clearing first lets the function be called again on the same masters, as the reload
    // test does.
    TIdSetStringList &classes = masters.Editable().Classes;
    classes.Clear();
    classes.SetString({1, 0}, "主食");
    classes.SetString({1, 1}, "ごはん");
    classes.SetString({2, 0}, "副菜");
    classes.SetString({2, 1}, "サラダ");
    classes.SetString({2, 2}, "汁物");
    TCookList &cooks = masters.Editable().Cooks;
    // Destroys the beans of an earlier fill, so a dish pointer taken before this call dangles
    // until the search is refreshed.
    cooks.clear();
    const std::tuple<int, int, const char *> dishes[] = {
        {1, 1, "サラダ巻き"}, {2, 1, "ポテトサラダ"}, {2, 1, "野菜サラダ"}, {2, 2, "みそ汁"}};
    // Codes run on from firstCode in list order: 1 gives 1 to 4, with 野菜サラダ as 3, while 100 gives
    // 100 to 103 and shares no code with the default fill.
    int code = firstCode;
    for (const auto &[cls, div, name] : dishes) {
        auto dish = std::make_unique<TCookBean>();
        dish->FCookCd = code++;
        dish->FCookName = name;
        dish->FClassCd = cls;
        dish->FDivisionCd = div;
        cooks.push_back(std::move(dish));
    }
}

// Walks one search model through its states in turn: inactive, matches, no match, and inactive
// again. Each step relies on the state the one before left.
TEST(DishSearchModel, MatchesOfEveryClassUnderTheirTabAndDivision)
{
    TRunMasters masters;
    FillMasters(masters);
    const TDishTreeModel tree(masters);
    TDishSearchModel search(tree);
    int changes = 0;
    const TConnection listening = search.OnChanged([&] { ++changes; });
    EXPECT_FALSE(search.Active());
    EXPECT_EQ(search.StatusText(), "");

    // Typed in hiragana against names in katakana. Three of the four dishes match; みそ汁 does not,
    // so its division 汁物 gets no group at all.
    search.SetText("さらだ");
    EXPECT_EQ(changes, 1);
    // Asserted rather than expected, because the lines below index into the groups.
    ASSERT_TRUE(search.Active());
    ASSERT_EQ(search.Groups().size(), 2u);
    EXPECT_EQ(search.Groups()[0].Caption(), "主食 ／ ごはん");
    EXPECT_EQ(search.Groups()[0].FClassTab, 0);
    EXPECT_EQ(search.Groups()[1].Caption(), "副菜 ／ サラダ");
    EXPECT_EQ(search.Groups()[1].FClassTab, 1);
    ASSERT_EQ(search.Groups()[1].FDishes.size(), 2u);
    EXPECT_EQ(search.Groups()[1].FDishes[0]->FCookName, "ポテトサラダ") << "master order";
    EXPECT_EQ(search.StatusText(), "3件");
    ASSERT_NE(search.Selected(), nullptr);
    EXPECT_EQ(search.Selected()->FCookName, "サラダ巻き") << "the first match is chosen";

    search.Select(search.Groups()[1].FDishes[1]);
    EXPECT_EQ(search.Selected()->FCookName, "野菜サラダ");
    // A bean that belongs to no group. Selection goes by membership in the matches, so the choice
    // made above has to stay.
    TCookBean stranger;
    search.Select(&stranger);
    EXPECT_EQ(search.Selected()->FCookName, "野菜サラダ") << "a dish that is no match is ignored";

    // A query without a match still has something to say in the status text, and it drops the
    // selection; an empty query switches the search off.
    search.SetText("すし");
    EXPECT_TRUE(search.Groups().empty());
    EXPECT_EQ(search.Selected(), nullptr);
    EXPECT_EQ(search.StatusText(), "該当する料理はありません");
    search.SetText("");
    EXPECT_FALSE(search.Active());
    EXPECT_TRUE(search.Groups().empty());
}

// The chosen dish has to be remembered by its code, since a reload destroys the object the
// selection pointed to.
TEST(DishSearchModel, AReloadedMasterIsSearchedAgainAndKeepsTheChosenCode)
{
    TRunMasters masters;
    FillMasters(masters);
    const TDishTreeModel tree(masters);
    TDishSearchModel search(tree);
    // サラダ巻き forms the first group and the two salads the second, so the second dish of group 1 is
    // 野菜サラダ.
    search.SetText("サラダ");
    search.Select(search.Groups()[1].FDishes[1]);   // 野菜サラダ, code 3
    FillMasters(masters);                               // the same codes, new objects
    // Has to come before anything reads the selection: until then the groups still refer to the
    // destroyed beans.
    search.Refresh();
    ASSERT_NE(search.Selected(), nullptr);
    EXPECT_EQ(search.Selected()->FCookName, "野菜サラダ");
    EXPECT_EQ(search.Selected(), masters.Cooks()[2].get()) << "points into the new master";

    FillMasters(masters, 100);   // other codes: the first match again
    search.Refresh();
    // Code 3 is not among 100 to 103, so the selection falls back to the first match, サラダ巻き, at
    // the head of the list.
    EXPECT_EQ(search.Selected(), masters.Cooks()[0].get());
}

} // namespace
} // namespace mirume

namespace mirume {
namespace {

// The readings of the shipped masters, loaded as start-up loads them: a dish or food is found by
// how its name is said, where the dictionary alone would read it wrongly (木綿 as こわた).
TEST(DishSearchModel, ShippedDishesAndFoodsAreFoundByTheirReadings)
{
    const test::TTempFolder dir;
    // The masters are loaded from a private folder, so nothing the load might write lands in the
    // shipped defaults.
    PrepareDataFolder(dir / "data", std::string(MIRUME_RESOURCE_DIR) + "/defaults");
    TRunMasters masters;
    masters.Load(dir / "data", MIRUME_RESOURCE_DIR);
    const TDishTreeModel tree(masters);
    TDishSearchModel search(tree);
    // Both lists name what must be among the results. Further hits are allowed, and an empty list
    // checks nothing for that side.
    struct Case { const char *query; std::vector<std::string> dishes; std::vector<std::string> foods; };
    const Case cases[] = {
        {"さけ", {"焼き鮭", "鮭のムニエル"}, {"＜魚類＞　（さけ・ます類）　しろさけ　生"}},
        {"もめん", {}, {"だいず　［豆腐・油揚げ類］　木綿豆腐"}},
        {"とりにく", {"鶏肉のから揚げ"}, {}},
        {"ほうれんそう", {"ほうれん草のお浸し"}, {"ほうれんそう　葉　通年平均　生"}},
        {"ぎゅうどん", {"牛丼"}, {}},
        {"しらあえ", {}, {"和風料理　和え物類　青菜の白和え"}},
        // Written as a dietitian writes them, the table in kana: the query is read into kana too.
        {"ほうれん草", {"ほうれん草のお浸し"}, {"ほうれんそう　葉　通年平均　生"}},
        {"玉ねぎ", {}, {"（たまねぎ類）　たまねぎ　りん茎　生"}},
        {"人参 根", {}, {"（にんじん類）　にんじん　根　皮つき　生"}},
        {"鮭", {"焼き鮭"}, {"＜魚類＞　（さけ・ます類）　しろさけ　生"}},
        {"豚 かた", {}, {"＜畜肉類＞　ぶた　［大型種肉］　かた　脂身つき　生"}},
        {"人参", {"にんじんのきんぴら", "にんじんのしりしり"}, {"（にんじん類）　にんじん　根　皮つき　生"}},
        {"南瓜", {"かぼちゃの煮物", "かぼちゃサラダ"}, {}},
    };
    // The same query goes through two searches, the dish model and the food table's own, so one
    // row checks that both read it alike.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.query);
        search.SetText(c.query);
        std::vector<std::string> found;
        // Flattens the groups, since the tab and division of a dish do not matter here.
        for (const TDishSearchGroup &group : search.Groups())
            for (const TCookBean *dish : group.FDishes)
                found.push_back(dish->FCookName);
        for (const std::string &name : c.dishes)
            EXPECT_NE(std::find(found.begin(), found.end(), name), found.end()) << name;
        std::vector<std::string> foods;
        for (const TFood *food : masters.Foods().Search().Find(c.query))
            foods.push_back(food->FName);
        for (const std::string &name : c.foods)
            EXPECT_NE(std::find(foods.begin(), foods.end(), name), foods.end()) << name;
    }
}

} // namespace
} // namespace mirume
