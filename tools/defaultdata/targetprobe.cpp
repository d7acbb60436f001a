// tools/defaultdata/targetprobe — the targets a nutrient-target table gives, person by person,
// through the program's own reader and Calculate, for check_targets.py to compare.
//   targetprobe <NutsMaster.txt>
// stdin: one person a line, "age sex level pregnancy lactation" (age in years, may be fractional);
// stdout: per person one line of the fourteen targets in the program's nutrient order, TAB
// separated, in the shortest decimal form.

// lower layers
#include "core/exceptions.h"
#include "core/numberformat.h"
#include "interview/nutritiontargets.h"

// std
#include <iostream>
#include <optional>
#include <sstream>
#include <string>

int main(int argc, char *argv[])
{
    using namespace mirume;
    if (argc != 2) {
        std::cerr << "使い方: targetprobe <目標栄養量マスタ>  (標準入力: 年齢 性別 活動レベル 妊娠 授乳)\n";
        return 2;
    }
    try {
        TNutritionTargets targets;
        LoadNutritionTargets(argv[1], targets);
        std::string line;
        int lineNo = 0;
        while (std::getline(std::cin, line)) {
            ++lineNo;
            std::istringstream fields(line);
            std::string age;
            TTargetPerson person;
            std::optional<Currency> years;
            if (!(fields >> age >> person.SexKey >> person.LevelKey >> person.PregnancyKey >> person.MilkKey) ||
                !(years = TryParseCurrency(age))) {
                std::cerr << "標準入力の" << lineNo << "行め: 年齢 性別 活動レベル 妊娠 授乳 の5項目が必要です。\n";
                return 2;
            }
            person.Age = *years;
            const TNutritionData record = targets.Calculate(person);
            for (int n = 1; n <= NutritionCount; ++n)
                std::cout << (n > 1 ? "\t" : "") << ShortestDecimal(record.GetValue(n));
            std::cout << '\n';
        }
    } catch (const Exception &e) {
        std::cerr << e.Message() << '\n';
        return 1;
    }
    return 0;
}
