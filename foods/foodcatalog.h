// foods/foodcatalog.h — the shipped food table, its search and the reading maker of one run,
// each made when first asked for, so start-up reads neither the table nor the dictionary.
#pragma once

// own
#include "foods/foodsearch.h"
#include "foods/foodtable.h"
#include "foods/reading.h"

// std
#include <memory>
#include <string>

namespace mirume {

class TFoodCatalog
{
public:
    // The resource folder holds foods/FoodTable.tsv, foods/FoodReadings.tsv and
    // foods/ReadingFixes.tsv.
    explicit TFoodCatalog(std::string resourceFolder);
    ~TFoodCatalog();
    TFoodCatalog(const TFoodCatalog &) = delete;
    TFoodCatalog &operator=(const TFoodCatalog &) = delete;

    // Each throws Exception with a Japanese message when its file cannot be read; the next
    // call tries again.
    const TFoodTable &Table();
    const TFoodSearch &Search();
    TReadingMaker &Readings();
    // Readings() for searches, which go on without it: none when its list cannot be read.
    TReadingMaker *ReadingsIfAny();

    static std::string TablePath(const std::string &resourceFolder);
    static std::string ReadingsPath(const std::string &resourceFolder);
    static std::string FixesPath(const std::string &resourceFolder);

private:
    std::string FResourceFolder;
    std::unique_ptr<TFoodTable> FTable;
    std::unique_ptr<TFoodSearch> FSearch;
    std::unique_ptr<TReadingMaker> FReadings;
};

} // namespace mirume
