// own
#include "foods/foodcatalog.h"

// lower layers
#include "core/exceptions.h"
#include "core/fileutils.h"

namespace mirume {

// Builds the food table, its search and the reading maker on first demand and then keeps them for
// the life of the catalog. Search makes the table first and takes the reading maker if its list of
// fixes can be read. A pointer is set only once its object is complete, so an exception leaves it
// null.
TFoodCatalog::TFoodCatalog(std::string resourceFolder) : FResourceFolder(std::move(resourceFolder))
{
}

TFoodCatalog::~TFoodCatalog() = default;

std::string TFoodCatalog::TablePath(const std::string &resourceFolder)
{
    return JoinPath(resourceFolder, "foods/FoodTable.tsv");
}

std::string TFoodCatalog::ReadingsPath(const std::string &resourceFolder)
{
    return JoinPath(resourceFolder, "foods/FoodReadings.tsv");
}

std::string TFoodCatalog::FixesPath(const std::string &resourceFolder)
{
    return JoinPath(resourceFolder, "foods/ReadingFixes.tsv");
}

const TFoodTable &TFoodCatalog::Table()
{
    if (!FTable)
        FTable = TFoodTable::Load(TablePath(FResourceFolder), ReadingsPath(FResourceFolder));
    return *FTable;
}

const TFoodSearch &TFoodCatalog::Search()
{
    // The reading maker opens its dictionary only when a query has kanji.
    if (!FSearch)
        FSearch = std::make_unique<TFoodSearch>(Table(), ReadingsIfAny());
    // The search refers to the table and the reading maker held here, which are not replaced once
    // made.
    return *FSearch;
}

TReadingMaker &TFoodCatalog::Readings()
{
    if (!FReadings)
        FReadings = std::make_unique<TReadingMaker>(LoadReadingFixes(FixesPath(FResourceFolder)));
    return *FReadings;
}

TReadingMaker *TFoodCatalog::ReadingsIfAny()
{
    try {
        return &Readings();
    } catch (const Exception &) {
        return nullptr;   // a search then looks for the words as written
    }
}

} // namespace mirume
