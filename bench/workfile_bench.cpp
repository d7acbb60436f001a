// Saving and loading the work of a month: 31 days of three meals with ten dishes each, about
// 22,000 keys. The profile file must stay fast when a save file is this long.

// lower layers
#include "record/workfile.h"
#include "core/fileutils.h"
#include "interview/interviewmodel.h"
#include "interview/metsmodel.h"
#include "interview/nutritiontargets.h"
#include "model/cookbean.h"
#include "model/menumodel.h"
#include "model/settings.h"

// std
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>

namespace mirume {
namespace {

// Times saving and loading one month of work with Google Benchmark. The fixture fills the
// interview, activity and menu models and picks a temporary path; both benchmarks pass those
// models on through Work(). Saving writes the file anew in each pass, while loading writes it once
// before timing and then reads it repeatedly. The fixture's destructor removes the file.
struct TMonthOfWork
{
    TMonthOfWork()
    {
        ParseNutritionTargets("1\t0\t2650\t1950\n", Targets);
        Interview = std::make_unique<TInterviewModel>(Targets, Settings);
        TCookBean dish;
        dish.FCookCd = 1002;
        dish.FCookName = "ごはん 中盛り";
        for (int i = 1; i <= SvCount; ++i) dish.SetSv(i, Currency::FromRaw(i * 5000));
        for (int i = 1; i <= NutritionCount; ++i) dish.SetNutrition(i, Currency::FromRaw(i * 12345));
        for (int day = 0; day < 31; ++day) {
            // The first day is filled without AddDay, so 30 calls make 31 days and 31 × 3 × 10 =
            // 930 dishes.
            if (day > 0) Menu.AddDay();
            for (int meal = 1; meal <= 3; ++meal)
                for (int k = 0; k < 10; ++k) Menu.AddDish(day, meal, dish);
        }
        Path = MakeTempFileName("mlsbench");
        std::remove(Path.c_str());
    }
    ~TMonthOfWork() { std::remove(Path.c_str()); }
    TWorkState Work() { return {*Interview, METs, Menu}; }

    TSettings Settings;
    TNutritionTargets Targets;
    std::unique_ptr<TInterviewModel> Interview;
    TMETsModel METs;
    TMenuModel Menu;
    std::string Path;
};

void BM_SaveMonth(benchmark::State &state)
{
    TMonthOfWork work;
    for (auto _ : state) {
        // Part of the timed loop: each save meets a path with no file.
        std::remove(work.Path.c_str());
        SaveWorkFile(work.Path, work.Work());
    }
}
BENCHMARK(BM_SaveMonth)->Unit(benchmark::kMillisecond);

void BM_LoadMonth(benchmark::State &state)
{
    TMonthOfWork work;
    SaveWorkFile(work.Path, work.Work());
    // DoNotOptimize keeps the compiler from dropping a result nobody reads.
    for (auto _ : state) benchmark::DoNotOptimize(LoadWorkFile(work.Path, work.Work(), work.Settings));
}
BENCHMARK(BM_LoadMonth)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace mirume

BENCHMARK_MAIN();
