// own
#include "foods/foodsearch.h"
#include "foods/dishmatch.h"
#include "foods/foodtable.h"

// lower layers
#include "core/namesearch.h"

namespace mirume {

// Folds the names and readings once, then answers each query with one pass over the foods. Find
// has QueryTerms fold the query and MatchesQuery test each food. The folded lists run parallel to
// the table's foods, so one index serves all three.
TFoodSearch::TFoodSearch(const TFoodTable &table, TReadingMaker *readings) : FTable(table), FReadings(readings)
{
    FFoldedNames.reserve(table.Foods().size());
    FFoldedReadings.reserve(table.Foods().size());
    for (const TFood &food : table.Foods()) {
        // The number goes with the name so that "01088" and "こめ 01088" both find the rice.
        FFoldedNames.push_back(FoldForDishSearch(food.FName) + ' ' + food.FNumber);
        FFoldedReadings.push_back(FoldForDishSearch(food.FReading));
    }
}

std::vector<const TFood *> TFoodSearch::Find(std::string_view query, int group) const
{
    const std::vector<TQueryTerm> terms = QueryTerms(query, FReadings);
    std::vector<const TFood *> found;
    const std::vector<TFood> &foods = FTable.Foods();
    for (std::size_t i = 0; i < foods.size(); ++i) {
        if (group != 0 && foods[i].FGroup != group)
            continue;
        // MatchesQuery is false without terms, so the empty query is let through here.
        if (terms.empty() || MatchesQuery(FFoldedNames[i], FFoldedReadings[i], terms))
            found.push_back(&foods[i]);
    }
    return found;
}

} // namespace mirume
