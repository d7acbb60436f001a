// model/settings.h — the user settings kept in the settings file of the data folder.
#pragma once

// std
#include <array>
#include <string>
#include <vector>

namespace mirume {

inline constexpr int NutritionColumnCount = 10;

// Every value has its default until a file says otherwise.
struct TSettings
{
    int FCalcMethod = 0;          // 0 食事摂取基準, 1 TEE基準, 2 METs基準
    int FTastyClassCd = 0;        // class whose dishes count as 嗜好品; 0 none
    int FProteinCalcMethod = 0;   // 0 target table, 1 NPC/N ratio
    int FCarbonCalcMethod = 0;    // 0 target table, 1 by difference
    // Nutrient index (1–14) of display column i + 1; 0 leaves the column empty.
    std::array<int, NutritionColumnCount> FNutritionCds = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    int FResultSheetLayout = 0;   // 0 portrait, 1 landscape
    bool FDisable3D = false;      // read only; no window changes it
    // Section "Media", key "Companion": a program started with each filled hand-out's path
    // after the media output ("" for none). Read only, like Disable3D.
    std::string FMediaCompanion;
    // Section "Clients", key "Database": a PostgreSQL connection URI for a clinic's shared
    // client register; "" keeps the register in the data folder. Never holds a password.
    std::string FClientsDatabase;
};

// Defaults first, then every key the file holds; a missing file or key, or a value that is
// not an integer, keeps the default. A file that exists but cannot be read, or is not CP932,
// throws after the defaults are in place.
void ReadSettings(const std::string &path, TSettings &settings);

// After ReadSettings: every value outside what the settings window offers is named and set to
// its default, and a file that exists without any section (emptied) is named; the
// messages, empty when the file is sound.
std::vector<std::string> CheckSettings(const std::string &path, TSettings &settings);

// Writes every key of section "Setting" and the register's "Clients" key (removed when empty);
// "Disable3D", other sections and foreign keys stay as they are. The file is replaced atomically; one that cannot be read is not overwritten.
void WriteSettings(const std::string &path, const TSettings &settings);

} // namespace mirume
