// own
#include "model/settings.h"

// lower layers
#include "core/fileutils.h"
#include "core/inifile.h"
#include "model/dietcodes.h"

// std
#include <limits>

namespace mirume {

namespace {
// Moves the user settings between a TSettings struct and an INI file and replaces values outside
// their range by defaults. ReadSettings fills the struct, CheckSettings then judges that same
// struct and corrects it in place, and WriteSettings stores it. Reading, checking and writing all
// build the nutrient keys through NutritionKey, so they agree on the names. CheckSettings needs
// ReadSettings to have run first, because it opens the file itself only to see whether it holds a
// section.
constexpr const char *Setting = "Setting";

// Keys count from 0 like the array index, so display column 1 is stored as "NutritionCd0" and
// column 10 as "NutritionCd9".
std::string NutritionKey(int column)
{
    return "NutritionCd" + std::to_string(column);
}
} // namespace

void ReadSettings(const std::string &path, TSettings &settings)
{
    // The reset precedes the opening of the file, so an exception from there cannot leave values
    // of an earlier read in the struct.
    settings = TSettings();
    const TIniFile ini(path);
    const TSettings defaults;
    settings.FCalcMethod = ini.ReadInteger(Setting, "CalcMethod", defaults.FCalcMethod);
    settings.FTastyClassCd = ini.ReadInteger(Setting, "TastyClassCd", defaults.FTastyClassCd);
    settings.FProteinCalcMethod = ini.ReadInteger(Setting, "ProteinCalcMethod", defaults.FProteinCalcMethod);
    settings.FCarbonCalcMethod = ini.ReadInteger(Setting, "CarbonCalcMethod", defaults.FCarbonCalcMethod);
    for (int i = 0; i < NutritionColumnCount; ++i)
        settings.FNutritionCds[i] = ini.ReadInteger(Setting, NutritionKey(i), defaults.FNutritionCds[i]);
    settings.FResultSheetLayout = ini.ReadInteger(Setting, "ResultSheetLayout", defaults.FResultSheetLayout);
    // Any integer but 0 switches the flag on, 2 and -1 included.
    settings.FDisable3D = ini.ReadInteger("System", "Disable3D", 0) != 0;
    settings.FMediaCompanion = ini.ReadString("Media", "Companion", "");
    settings.FClientsDatabase = ini.ReadString("Clients", "Database", "");
}

std::vector<std::string> CheckSettings(const std::string &path, TSettings &settings)
{
    std::vector<std::string> problems;
    const TSettings defaults;
    // A value outside what the windows offer would be refused later, by the result screen or a
    // sheet, or silently read as another choice; the start names it and uses the default.
    const auto check = [&](const std::string &key, int &value, int low, int high, int fallback) {
        // Both bounds belong to the range: for CalcMethod 2 passes, while 3 is reported and
        // becomes 0.
        if (value >= low && value <= high)
            return;
        // The message quotes the rejected value, so it has to be built before the fallback
        // overwrites it.
        problems.push_back("設定ファイル " + path + " の " + key + "=" + std::to_string(value) + " は " + std::to_string(low) +
                           "～" + std::to_string(high) + " の範囲にないため、既定の " + std::to_string(fallback) +
                           " を使います。設定画面で設定し直してください。");
        value = fallback;
    };
    check("CalcMethod", settings.FCalcMethod, 0, 2, defaults.FCalcMethod);
    check("ProteinCalcMethod", settings.FProteinCalcMethod, 0, 1, defaults.FProteinCalcMethod);
    check("CarbonCalcMethod", settings.FCarbonCalcMethod, 0, 1, defaults.FCarbonCalcMethod);
    for (int i = 0; i < NutritionColumnCount; ++i)
        check(NutritionKey(i), settings.FNutritionCds[i], 0, NutritionCount, defaults.FNutritionCds[i]);
    check("ResultSheetLayout", settings.FResultSheetLayout, 0, 1, defaults.FResultSheetLayout);
    // With the largest int as upper bound only negative codes are refused.
    check("TastyClassCd", settings.FTastyClassCd, 0, std::numeric_limits<int>::max(), defaults.FTastyClassCd);
    // A settings file without any section (emptied by a full disk or by hand) is all defaults.
    if (problems.empty()) {
        // An absent file is no problem and gets no message.
        if (FileExists(path) && TIniFile(path).ReadSections().empty())
            problems.push_back("設定ファイル " + path + " に設定がありません (空か壊れています)。"
                               "設定画面で設定し直してください。");
    }
    return problems;
}

// FDisable3D and FMediaCompanion are not written, so changing them in the struct does not reach
// the file.
void WriteSettings(const std::string &path, const TSettings &settings)
{
    TIniFile ini(path);
    ini.WriteInteger(Setting, "CalcMethod", settings.FCalcMethod);
    ini.WriteInteger(Setting, "TastyClassCd", settings.FTastyClassCd);
    ini.WriteInteger(Setting, "ProteinCalcMethod", settings.FProteinCalcMethod);
    ini.WriteInteger(Setting, "CarbonCalcMethod", settings.FCarbonCalcMethod);
    for (int i = 0; i < NutritionColumnCount; ++i)
        ini.WriteInteger(Setting, NutritionKey(i), settings.FNutritionCds[i]);
    ini.WriteInteger(Setting, "ResultSheetLayout", settings.FResultSheetLayout);
    if (settings.FClientsDatabase.empty())
        ini.DeleteKey("Clients", "Database");
    else
        ini.WriteString("Clients", "Database", settings.FClientsDatabase);
    ini.UpdateFile();
}

} // namespace mirume
