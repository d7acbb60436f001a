// Any bytes as a target table: loading either succeeds or throws our Exception, and what was
// loaded must calculate for a few persons without anything but our Exception escaping.

// own
#include "interview/nutritiontargets.h"

// lower layers
#include "core/exceptions.h"

// std
#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    using namespace mirume;
    TNutritionTargets targets;
    try {
        ParseNutritionTargets(std::string_view(reinterpret_cast<const char *>(data), size), targets);
    } catch (const Exception &) {
    }
    for (int sex = 1; sex <= 2; ++sex) {
        TTargetPerson person;
        person.Age = Currency(40);
        person.SexKey = sex;
        person.LevelKey = 2;
        person.PregnancyKey = sex == 2 ? 2 : 0;
        person.MilkKey = sex == 2 ? 1 : 0;
        try {
            targets.Calculate(person);
        } catch (const Exception &) {
        }
        try {
            targets.CalculateForLevel(person, 3);
        } catch (const Exception &) {
        }
    }
    return 0;
}
