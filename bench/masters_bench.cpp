// Start-up cost of the dish master: a CookMaster.txt of 20,000 dishes and the class masters,
// read end to end (file read, CP932 decode, split, convert, stable sort).

// lower layers
#include "model/masterfiles.h"

// std
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <unistd.h>

namespace {

using namespace mirume;

// Times the loading of three master files that the benchmark first writes itself. Fixture builds
// them in a new temporary folder on the first call, and each iteration then reads them into empty
// lists through the model's loaders. The constants fix both the size of the data and the dish
// count that every load is checked against. The folder is removed when the static fixture is
// destroyed at program exit.
constexpr int DishCount = 20000;
constexpr int ClassCount = 7;
constexpr int DivisionsPerClass = 5;

// Writes the three masters once with the real writers, in a shuffled order so the sort works.
class TMasterFixture
{
public:
    TMasterFixture()
    {
        // An empty TMPDIR counts as unset, as it would otherwise put the folder directly under the
        // root.
        const char *tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/mirume-bench-XXXXXX";
        // mkdtemp replaces the X characters in place, so pattern holds the real folder name
        // afterwards. Without a folder there is nothing to measure, hence the abort.
        if (!::mkdtemp(pattern.data()))
            std::abort();
        FFolder = pattern;

        TIdSetStringList classes(2);
        // Division 0 carries the name of the class itself and 1 to 5 its divisions, which makes 7
        // × 6 = 42 entries.
        for (int c = 1; c <= ClassCount; ++c) {
            classes.SetString({c, 0}, "クラス" + std::to_string(c));
            for (int d = 1; d <= DivisionsPerClass; ++d)
                classes.SetString({c, d}, "料理区分・表示" + std::to_string(d));
        }
        SaveClassMasters(Path(ClassMasterFileName), Path(DivisionMasterFileName), classes);

        // The fixed seed gives the same dishes in each run, so timings can be compared.
        std::mt19937 random(20240401);
        TCookList cooks;
        for (int i = 0; i < DishCount; ++i) {
            auto dish = std::make_unique<TCookBean>();
            dish->FCookCd = i + 1;
            dish->FCookName = "鶏肉と野菜の煮物（ソース添え）" + std::to_string(i);
            // The remainder is 0 to 6, so adding 1 gives the class codes 1 to 7 written above; the
            // divisions work the same way. Each dish thus refers to an existing entry.
            dish->FClassCd = 1 + static_cast<int>(random() % ClassCount);
            dish->FDivisionCd = 1 + static_cast<int>(random() % DivisionsPerClass);
            for (int s = 1; s <= SvCount; ++s)
                dish->SetSv(s, Currency::FromRaw(static_cast<std::int64_t>(random() % 30000)));
            for (int n = 1; n <= NutritionCount; ++n)
                dish->SetNutrition(n, Currency::FromRaw(static_cast<std::int64_t>(random() % 10000000)));
            cooks.push_back(std::move(dish));
        }
        SaveCookMaster(Path(CookMasterFileName), cooks);
    }
    ~TMasterFixture()
    {
        std::error_code ec;
        // The error_code overload reports a failed removal without throwing, which a destructor
        // must not do.
        std::filesystem::remove_all(FFolder, ec);
    }

    std::string Path(const char *name) const { return FFolder + "/" + name; }

private:
    std::string FFolder;
};

const TMasterFixture &Fixture()
{
    // Built at the first call and shared afterwards, so repeated runs of the benchmark do not
    // write the files again.
    static const TMasterFixture fixture;
    return fixture;
}

void BM_LoadDishAndClassMasters(benchmark::State &state)
{
    const TMasterFixture &f = Fixture();
    for (auto _ : state) {
        // New lists in each iteration, so a load never starts from the entries of the one before.
        TIdSetStringList classes(2);
        TCookList cooks;
        LoadClassMasters(f.Path(ClassMasterFileName), f.Path(DivisionMasterFileName), classes);
        LoadCookMaster(f.Path(CookMasterFileName), cooks);
        // A load that lost dishes would look fast; the check marks such a run as failed.
        if (cooks.size() != DishCount)
            state.SkipWithError("wrong dish count");
        benchmark::DoNotOptimize(cooks.data());
    }
    // Lets the report show dishes per second beside the time per load.
    state.SetItemsProcessed(state.iterations() * DishCount);
}
BENCHMARK(BM_LoadDishAndClassMasters)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
