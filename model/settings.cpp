// own
#include "model/settings.h"

// lower layers
#include "core/inifile.h"

namespace mirume {

namespace {
constexpr const char *Setting = "Setting";

std::string NutritionKey(int column)
{
    return "NutritionCd" + std::to_string(column);
}
} // namespace

void ReadSettings(const std::string &path, TSettings &settings)
{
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
    settings.FDisable3D = ini.ReadInteger("System", "Disable3D", 0) != 0;
    settings.FMediaCompanion = ini.ReadString("Media", "Companion", "");
    settings.FClientsDatabase = ini.ReadString("Clients", "Database", "");
}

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
