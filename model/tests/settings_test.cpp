// The settings file: defaults for whatever is missing or unreadable as a number, and writes
// that keep everything the program does not own.

// own
#include "testsupport/tempfolder.h"

// lower layers
#include "core/exceptions.h"
#include "core/inifile.h"
#include "model/settings.h"

// std
#include <gtest/gtest.h>

namespace mirume {
namespace {

using test::ReadBytes;
using test::TTempFolder;
using test::WriteBytes;

// Puts small INI files into temporary folders, runs the settings functions on them and compares
// the resulting fields, key counts or bytes. Reading starts from the defaults and overlays what
// the file gives; writing changes the program's own keys in the existing file; checking then names
// values that were out of range. Files are written as raw bytes, because their encoding is CP932
// and some cases need bytes that are invalid in it. A fresh folder per test or case keeps one file
// from influencing another.
TEST(Settings, MissingKeysAndNonNumbersTakeTheirDefaults)
{
    struct Case { const char *why; std::string file; TSettings expected; };
    // The expected settings start as defaults and change just what the file sets, so a row states
    // its differences alone.
    TSettings disabled3D;
    disabled3D.FDisable3D = true;
    TSettings column4Empty;
    column4Empty.FNutritionCds[3] = 0;
    column4Empty.FCalcMethod = 2;
    column4Empty.FResultSheetLayout = 1;
    const Case cases[] = {
        {"no file at all", "", TSettings()},
        {"only the System section", "[System]\r\nDisable3D=1\r\n", disabled3D},
        {"one column emptied, letters ignored",
         "[Setting]\r\nCalcMethod=2\r\nNutritionCd3=0\r\nTastyClassCd=abc\r\nResultSheetLayout=1\r\n[System]\r\nDisable3D=0\r\n",
         column4Empty},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        TTempFolder dir;
        const std::string path = dir / "mirume.ini";
        // An empty text here means that the file does not exist; a file of zero bytes is a
        // different case, tested further down.
        if (!c.file.empty())
            WriteBytes(path, c.file);
        TSettings read;
        read.FCalcMethod = 99;   // stale values must not survive a read
        ReadSettings(path, read);
        EXPECT_EQ(read.FCalcMethod, c.expected.FCalcMethod);
        EXPECT_EQ(read.FTastyClassCd, c.expected.FTastyClassCd);
        EXPECT_EQ(read.FProteinCalcMethod, c.expected.FProteinCalcMethod);
        EXPECT_EQ(read.FCarbonCalcMethod, c.expected.FCarbonCalcMethod);
        EXPECT_EQ(read.FNutritionCds, c.expected.FNutritionCds);
        EXPECT_EQ(read.FResultSheetLayout, c.expected.FResultSheetLayout);
        EXPECT_EQ(read.FDisable3D, c.expected.FDisable3D);
    }
}

TEST(Settings, WriteStoresEverySettingKeyAndKeepsForeignLines)
{
    TTempFolder dir;
    const std::string path = dir / "mirume.ini";
    // The name is one CP932 character whose second byte, 5C, is also the ASCII backslash. Copying
    // the foreign line must not take that byte for a character of its own.
    WriteBytes(path, "[Other]\r\nName=\x95\x5C\r\n[Setting]\r\nCalcMethod=1\r\nForeign=7\r\n[System]\r\nDisable3D=1\r\n");
    TSettings settings;
    settings.FCalcMethod = 2;
    settings.FNutritionCds[9] = 14;
    settings.FDisable3D = false;   // never written: the file keeps its 1
    settings.FClientsDatabase = "postgresql:///clinic?host=/run/postgresql";
    WriteSettings(path, settings);

    const TIniFile ini(path);
    // The client database is stored in the section Clients, so it does not add to this count.
    EXPECT_EQ(ini.ReadSection("Setting").size(), 16u) << "fifteen keys plus the foreign one";
    // The fallback of -1 is no expected value, so a missing key cannot pass for a stored 0.
    EXPECT_EQ(ini.ReadInteger("Setting", "CalcMethod", -1), 2);
    // This column was left at its default and was not in the file before: unchanged settings are
    // written out too.
    EXPECT_EQ(ini.ReadInteger("Setting", "NutritionCd0", -1), 1);
    EXPECT_EQ(ini.ReadInteger("Setting", "NutritionCd9", -1), 14);
    EXPECT_EQ(ini.ReadInteger("Setting", "ResultSheetLayout", -1), 0);
    EXPECT_EQ(ini.ReadInteger("Setting", "Foreign", -1), 7);
    EXPECT_EQ(ini.ReadString("Other", "Name", ""), "表");
    EXPECT_EQ(ini.ReadInteger("System", "Disable3D", -1), 1);

    TSettings back;
    ReadSettings(path, back);
    EXPECT_EQ(back.FCalcMethod, 2);
    EXPECT_EQ(back.FNutritionCds[9], 14);
    EXPECT_TRUE(back.FDisable3D);
    EXPECT_EQ(back.FClientsDatabase, settings.FClientsDatabase);
    // An empty database name removes the key instead of storing an empty value.
    settings.FClientsDatabase.clear();
    WriteSettings(path, settings);
    EXPECT_FALSE(TIniFile(path).ValueExists("Clients", "Database")) << "the data folder's register again";

    WriteSettings(dir / "new.ini", TSettings());
    EXPECT_EQ(TIniFile(dir / "new.ini").ReadSection("Setting").size(), 15u) << "the first write creates the file";
}

// 81 opens a two-byte character, but 20 cannot follow it, which makes the file invalid CP932.
// Reading sets the defaults before it throws, so the 5 set here becomes 0. Writing has to keep
// foreign lines, so it refuses a file it cannot read and leaves the bytes alone.
TEST(Settings, AFileThatIsNotCp932IsReportedAndNeverOverwritten)
{
    TTempFolder dir;
    const std::string path = dir / "mirume.ini";
    const std::string damaged = "[Setting]\r\nCalcMethod=2\r\nName=\x81\x20\r\n";
    WriteBytes(path, damaged);
    TSettings read;
    read.FCalcMethod = 5;
    EXPECT_THROW(ReadSettings(path, read), Exception);
    EXPECT_EQ(read.FCalcMethod, 0) << "the defaults are in place after the error";
    EXPECT_THROW(WriteSettings(path, TSettings()), Exception);
    EXPECT_EQ(ReadBytes(path), damaged);
}

TEST(Settings, AValueOutOfRangeOrAnEmptyFileIsNamedAndTheDefaultUsed)
{
    // A null name means that no problem is expected.
    struct Case { const char *why; std::string file; const char *named; int calcMethod, column1; };
    const Case cases[] = {
        {"a sound file", "[Setting]\r\nCalcMethod=2\r\nNutritionCd0=14\r\n", nullptr, 2, 14},
        {"a nutrient no table has", "[Setting]\r\nNutritionCd0=99\r\n", "NutritionCd0=99", 0, 1},
        {"a calculation page that is not there", "[Setting]\r\nCalcMethod=9\r\n", "CalcMethod=9", 0, 1},
        {"a negative layout", "[Setting]\r\nResultSheetLayout=-1\r\n", "ResultSheetLayout=-1", 0, 1},
        {"an empty file", "", "空か壊れています", 0, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        TTempFolder dir;
        const std::string path = dir / "mirume.ini";
        // Written even when the text is empty: an existing file of zero bytes is reported, and
        // that is the last case.
        WriteBytes(path, c.file);
        TSettings settings;
        ReadSettings(path, settings);
        const std::vector<std::string> problems = CheckSettings(path, settings);
        // Must stop the test on a mismatch, because front() on an empty list is undefined.
        ASSERT_EQ(problems.size(), c.named ? 1u : 0u);
        if (c.named) {
            // The message has to name both the key with its value and the file, so that a user can
            // find the entry.
            EXPECT_NE(problems.front().find(c.named), std::string::npos) << problems.front();
            EXPECT_NE(problems.front().find(path), std::string::npos) << problems.front();
        }
        EXPECT_EQ(settings.FCalcMethod, c.calcMethod);
        EXPECT_EQ(settings.FNutritionCds[0], c.column1);
    }
}

} // namespace
} // namespace mirume
