// own
#include "app/dishsearchmodel.h"
#include "app/mainmodel.h"

// lower layers
#include "core/kanafold.h"
#include "model/cookbean.h"

// std
#include <algorithm>

namespace mirume {

namespace {

// Half-width voiced and semi-voiced sound marks (U+FF9E, U+FF9F) in UTF-8: after folding, the
// second half of ｶﾞ and ﾊﾟ.
bool StartsWithSoundMark(std::string_view text)
{
    return text.size() >= 3 && static_cast<unsigned char>(text[0]) == 0xEF &&
           static_cast<unsigned char>(text[1]) == 0xBE &&
           (static_cast<unsigned char>(text[2]) == 0x9E || static_cast<unsigned char>(text[2]) == 0x9F);
}

std::vector<std::string> Terms(std::string_view query)
{
    std::vector<std::string> terms;
    const std::string folded = FoldForDishSearch(query);
    std::size_t pos = 0;
    while (pos < folded.size()) {
        const std::size_t start = folded.find_first_not_of(" \t\r\n", pos);
        if (start == std::string::npos)
            break;
        const std::size_t end = std::min(folded.find_first_of(" \t\r\n", start), folded.size());
        terms.push_back(folded.substr(start, end - start));
        pos = end;
    }
    return terms;
}

bool ContainsTerm(std::string_view name, std::string_view term)
{
    for (std::size_t pos = name.find(term); pos != std::string_view::npos; pos = name.find(term, pos + 1))
        if (!StartsWithSoundMark(name.substr(pos + term.size())))
            return true;
    return false;
}

bool MatchesTerms(std::string_view foldedName, const std::vector<std::string> &terms)
{
    return !terms.empty() && std::all_of(terms.begin(), terms.end(),
                                         [&](const std::string &term) { return ContainsTerm(foldedName, term); });
}

} // namespace

std::string FoldForDishSearch(std::string_view text)
{
    const std::string kana = FoldKanaToHalfWidth(text);
    std::string folded;
    folded.reserve(kana.size());
    const auto byte = [&](std::size_t i) { return i < kana.size() ? static_cast<unsigned char>(kana[i]) : 0u; };
    for (std::size_t i = 0; i < kana.size();) {
        // 0xEF and 0xE3 only ever lead a character in UTF-8, so a byte match is a character match.
        if (byte(i) == 0xEF && byte(i + 1) == 0xBC && byte(i + 2) >= 0x81 && byte(i + 2) <= 0xBF) {
            folded += static_cast<char>(byte(i + 2) - 0x81 + 0x21);   // U+FF01 ！ … U+FF3F ＿
            i += 3;
        } else if (byte(i) == 0xEF && byte(i + 1) == 0xBD && byte(i + 2) >= 0x80 && byte(i + 2) <= 0x9E) {
            folded += static_cast<char>(byte(i + 2) - 0x80 + 0x60);   // U+FF40 ｀ … U+FF5E ～
            i += 3;
        } else if (byte(i) == 0xE3 && byte(i + 1) == 0x80 && byte(i + 2) == 0x80) {
            folded += ' ';                                            // U+3000 ideographic space
            i += 3;
        } else {
            folded += kana[i++];
        }
    }
    std::transform(folded.begin(), folded.end(), folded.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    return folded;
}

bool DishNameMatches(std::string_view name, std::string_view query)
{
    return MatchesTerms(FoldForDishSearch(name), Terms(query));
}

std::string TDishSearchGroup::Caption() const
{
    return FClassName + " ／ " + FDivisionName;
}

TDishSearchModel::TDishSearchModel(const TMainModel &main) : FMain(main)
{
}

bool TDishSearchModel::Active() const
{
    return !Terms(FText).empty();
}

int TDishSearchModel::MatchCount() const
{
    std::size_t count = 0;
    for (const TDishSearchGroup &group : FGroups)
        count += group.FDishes.size();
    return static_cast<int>(count);
}

std::string TDishSearchModel::StatusText() const
{
    if (!Active())
        return {};
    const int count = MatchCount();
    return count == 0 ? "該当する料理はありません" : std::to_string(count) + "件";
}

void TDishSearchModel::Search()
{
    FGroups.clear();
    const std::vector<std::string> terms = Terms(FText);
    if (terms.empty())
        return;
    const std::vector<TClassTab> tabs = FMain.ClassTabs();
    for (int tab = 0; tab < static_cast<int>(tabs.size()); ++tab) {
        for (const TDishTreeDivision &division : FMain.DishTree(tab)) {
            TDishSearchGroup group{tab, tabs[static_cast<std::size_t>(tab)].FName, division.FName, {}};
            for (const TCookBean *dish : division.FDishes)
                if (MatchesTerms(FoldForDishSearch(dish->FCookName), terms))
                    group.FDishes.push_back(dish);
            if (!group.FDishes.empty())
                FGroups.push_back(std::move(group));
        }
    }
}

void TDishSearchModel::SetText(const std::string &text)
{
    TChangeNotifier::TScope scope(FNotifier);
    FText = text;
    Search();
    SetSelected(FGroups.empty() ? nullptr : FGroups.front().FDishes.front());
    FNotifier.Notify();
}

void TDishSearchModel::Select(const TCookBean *dish)
{
    for (const TDishSearchGroup &group : FGroups) {
        if (std::find(group.FDishes.begin(), group.FDishes.end(), dish) != group.FDishes.end()) {
            TChangeNotifier::TScope scope(FNotifier);
            SetSelected(dish);
            FNotifier.Notify();
            return;
        }
    }
}

void TDishSearchModel::Refresh()
{
    TChangeNotifier::TScope scope(FNotifier);
    const std::optional<int> code = FSelectedCode;
    Search();
    const TCookBean *selected = nullptr;
    for (const TDishSearchGroup &group : FGroups)
        for (const TCookBean *dish : group.FDishes)
            if (!selected && code && dish->FCookCd == *code)
                selected = dish;
    if (!selected && !FGroups.empty())
        selected = FGroups.front().FDishes.front();
    SetSelected(selected);
    FNotifier.Notify();
}

void TDishSearchModel::SetSelected(const TCookBean *dish)
{
    FSelected = dish;
    FSelectedCode = dish ? std::optional<int>(dish->FCookCd) : std::nullopt;
}

TConnection TDishSearchModel::OnChanged(std::function<void()> listener)
{
    return FNotifier.Subscribe(std::move(listener));
}

} // namespace mirume
