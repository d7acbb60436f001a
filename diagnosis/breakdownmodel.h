// diagnosis/breakdownmodel.h — the breakdown window "内訳" without a widget: for the result tab
// it was opened on, each food group and nutrient with its intake, target and mark, and the
// dishes that gave the most, as the texts the window shows. Choosing a dish records where it is
// in the menu, so that the main window can select it once the result screen has closed.
#pragma once

// own
#include "diagnosis/breakdown.h"

// std
#include <optional>
#include <string>
#include <vector>

namespace mirume {

class TBreakdownModel
{
public:
    // The longest list shown under one item; the rest are summed up in one line.
    static constexpr int MaxContributorsShown = 10;

    // items: BuildBreakdown of the tab; tabCaption "合計" or "2日目"; allDays when the tab is
    // the average day, whose intake is per day while the dishes' amounts are over all days.
    TBreakdownModel(std::vector<TBreakdownItem> items, std::string tabCaption, bool allDays);

public: // queries
    const std::vector<TBreakdownItem> &Items() const { return FItems; }
    // "内訳 － 合計"
    std::string Title() const;
    // What the figures mean on this tab.
    std::string Note() const;
    // True when no dish of the tab gives anything: the window then says so instead of lists.
    bool NoDishes() const;
    static constexpr const char *NoDishesText = "この日には料理がありません。";

    // The six columns: 項目・料理, 日・食事, 量, 目標, 割合, 判定.
    static std::vector<std::string> ColumnCaptions();
    // An item's line: name, "", intake with unit (and its energy share where that is judged:
    // "44.6 g (27.9%E)"), the target with the side the intake should lie on ("5～6 SV",
    // "100 mg 以上", "7.5 g 未満", "20～30%E", "66.6 g～20%E"; "なし" without one or
    // for 0), "", the mark.
    std::vector<std::string> ItemTexts(int item) const;
    // How many contributor lines the item shows (at most MaxContributorsShown).
    int ShownContributorCount(int item) const;
    // A dish's line: name, "2日目 朝食", amount with unit, "", "34.5%", "".
    std::vector<std::string> ContributorTexts(int item, int contributor) const;
    // "ほか 3 品 (12.0%)" for the dishes beyond the shown ones; empty when there are none.
    std::string RestText(int item) const;
    // "過剰", "不足" or "".
    static std::string DeviationText(TDeviation deviation);

    // The dish chosen last, to be selected in the menu.
    const std::optional<TContributor> &Chosen() const { return FChosen; }

public: // commands
    // Records the dish of that line; ERangeError for a line that is not there.
    void Choose(int item, int contributor);

private:
    const TBreakdownItem &ItemAt(int item) const;
    std::string AmountText(const TBreakdownItem &item, double amount) const;

    std::vector<TBreakdownItem> FItems;
    std::string FTabCaption;
    bool FAllDays = false;
    std::optional<TContributor> FChosen;
};

} // namespace mirume
