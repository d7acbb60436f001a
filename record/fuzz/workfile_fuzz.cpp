// Arbitrary bytes as a save file: the load must either succeed or throw the system's error, and
// what loads must save and load again.

// own
#include "record/workfile.h"

// lower layers
#include "core/exceptions.h"
#include "interview/interviewmodel.h"
#include "interview/metsmodel.h"
#include "model/menumodel.h"
#include "model/settings.h"

// std
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

constexpr std::size_t MaxFuzzRoundTripDishes = 500;
constexpr int MaxFuzzRoundTripDays = 60;

std::string TempFolder()
{
    static const std::string folder = [] {
        const char *tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/mirume-fuzz-workfile-XXXXXX";
        if (!::mkdtemp(pattern.data()))
            std::abort();
        return pattern;
    }();
    return folder;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    using namespace mirume;
    const std::string path = TempFolder() + "/work.mls";
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char *>(data), static_cast<std::streamsize>(size));
    }
    static const TNutritionTargets targets;
    static const TSettings settings;
    TInterviewModel interview(targets, settings);
    TMETsModel mets;
    TMenuModel menu;
    const TWorkState work{interview, mets, menu};
    try {
        LoadWorkFile(path, work, settings);
    } catch (const Exception &) {
        return 0;
    }
    if (menu.DayCount() < 1)
        std::abort();
    // Counts alone can make a record of hundreds of thousands of dishes out of a few bytes;
    // saving and reading one again tells nothing a small one does not, at a hundred times the cost.
    std::size_t dishes = 0;
    for (int day = 0; day < menu.DayCount(); ++day)
        for (int meal = 1; meal <= 3; ++meal)
            dishes += menu.Day(day).GetMeal(meal).size();
    if (dishes > MaxFuzzRoundTripDishes || menu.DayCount() > MaxFuzzRoundTripDays)
        return 0;
    // A save of what loaded goes to a file of its own: the input may hold keys a save keeps.
    // Texts are not compared: the format itself drops quotes and blanks around values.
    const std::string again = TempFolder() + "/again.mls";
    std::remove(again.c_str());
    SaveWorkFile(again, work);
    TInterviewModel interview2(targets, settings);
    TMETsModel mets2;
    TMenuModel menu2;
    LoadWorkFile(again, {interview2, mets2, menu2}, settings);
    if (menu2.DayCount() != menu.DayCount() || menu2.Advices().Count() != menu.Advices().Count())
        std::abort();
    return 0;
}
