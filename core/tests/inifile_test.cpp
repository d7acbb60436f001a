// The profile (INI) file: reading rules, in-place updates and what the format cannot hold.

// own
#include "core/cp932.h"
#include "core/exceptions.h"
#include "core/fileutils.h"
#include "core/inifile.h"

// lower layers
#include "testsupport/tempfolder.h"

// std
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace mirume {
namespace {

// Each test gets its own folder so that files of one case never meet another's.
class IniFile : public ::testing::Test
{
protected:

    // Writes UTF-8 lines as CP932 with the given line end; returns the path.
    std::string WriteLines(const std::vector<std::string> &lines, const std::string &end = "\r\n")
    {
        // Every line gets the line end, the last one too, so a file written here is always closed
        // by a terminator.
        std::string bytes;
        for (const std::string &line : lines) bytes += ToCp932(line) + end;
        return WriteBytes(bytes);
    }
    std::string WriteBytes(const std::string &bytes)
    {
        // The name is fixed, so a second write within one test replaces the first file.
        const std::string path = JoinPath(FFolder, "profile.ini");
        WriteFileAtomic(path, bytes);
        return path;
    }

    // Must stay declared before FFolder: members are initialized in declaration order, and
    // FFolder's initializer calls FTemp.Path().
    test::TTempFolder FTemp;
    std::string FFolder = FTemp.Path();
};

// The order of the lines is part of the test data. "orphan" has to stand before the first header,
// "calcmethod=2" after "CalcMethod=1", and "[setting]" after "[Setting]", since the rules for
// repeated names depend on which comes first.
const std::vector<std::string> Profile = {
    "; settings of the test",
    "orphan=before any section",
    "[Setting]",
    "CalcMethod=1",
    "  Name  =  山田　花子  ",
    "Quoted=\"  spaced  \"",
    "Single='x'",
    "Mismatched=\"x'",
    "Equals=a=b",
    "Empty=",
    ";Commented=1",
    "no equals sign here",
    "calcmethod=2",
    "[setting]",
    "Later=in the second header",
    "[Other]",
    "Key=other",
};

TEST_F(IniFile, ReadsValuesByThePlatformRules)
{
    const TIniFile ini(WriteLines(Profile));
    // "fallback" is passed as the default for each read below, so a case that expects it proves
    // the key was not found, while "" proves a key found with an empty value.
    struct Case { const char *why, *section, *key, *value; };
    const Case cases[] = {
        {"names compare without regard to case", "SETTING", "calcMETHOD", "1"},
        {"blanks around key and value are dropped, inner ones kept", "Setting", "Name", "山田　花子"},
        {"double quotes are removed, blanks inside them kept", "Setting", "Quoted", "  spaced  "},
        {"single quotes are removed", "Setting", "Single", "x"},
        {"quotes that do not match stay", "Setting", "Mismatched", "\"x'"},
        {"the first = separates", "Setting", "Equals", "a=b"},
        {"an empty value is a value", "Setting", "Empty", ""},
        {"a comment line is no key", "Setting", ";Commented", "fallback"},
        {"a key before any section belongs to none", "", "orphan", "fallback"},
        {"a repeated section header: only the first counts", "Setting", "Later", "fallback"},
        {"a missing key", "Setting", "Missing", "fallback"},
        {"a missing section", "Missing", "Key", "fallback"},
        {"another section", "Other", "Key", "other"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(ini.ReadString(c.section, c.key, "fallback"), c.value);
    }
    // Names come back in file order and in the spelling of their first occurrence. The comment
    // line, the line without "=" and the key under the second header are absent.
    EXPECT_EQ(ini.ReadSection("setting"),
              (std::vector<std::string>{"CalcMethod", "Name", "Quoted", "Single", "Mismatched", "Equals", "Empty"}))
        << "a repeated key is listed once";
    // "[setting]" folds into "Setting", and the orphan line creates no section of its own.
    EXPECT_EQ(ini.ReadSections(), (std::vector<std::string>{"Setting", "Other"}));
    EXPECT_TRUE(ini.SectionExists("other"));
    EXPECT_TRUE(ini.ValueExists("Setting", "Empty"));
    EXPECT_FALSE(ini.ValueExists("Setting", "Missing"));
}

TEST_F(IniFile, EveryLineEndReadsTheSame)
{
    // The list holds C strings, and each is converted to a std::string so that back() and
    // WriteLines can use it.
    for (const std::string end : {"\r\n", "\n", "\r"}) {
        // Traces the last byte as a number: 10 for CR LF and for LF, 13 for a lone CR.
        SCOPED_TRACE(static_cast<int>(end.back()));
        const TIniFile ini(WriteLines({"[A]", "x=1", "y=2"}, end));
        EXPECT_EQ(ini.ReadString("A", "x", ""), "1");
        EXPECT_EQ(ini.ReadString("A", "y", ""), "2");
    }
}

TEST_F(IniFile, ReadIntegerFallsBackOnAnythingButAnInteger)
{
    // "$" marks hexadecimal: $1F is 1 × 16 + 15 = 31. The blanks around -7 are dropped before the
    // conversion.
    const TIniFile ini(WriteLines({"[S]", "Plain=12", "Hex=$1F", "Padded= -7 ", "Junk=12abc", "Real=1.5"}));
    struct Case { const char *key; int value; };
    // 99 occurs nowhere in the file, so reading it means the default was returned. "12abc" must
    // give 99 and not the 12 it starts with.
    const Case cases[] = {{"Plain", 12}, {"Hex", 31}, {"Padded", -7}, {"Junk", 99}, {"Real", 99}, {"Missing", 99}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(ini.ReadInteger("S", c.key, 99), c.value);
    }
}

TEST_F(IniFile, LongValuesAreCutTo2047Cp932BytesNeverInsideACharacter)
{
    // あ takes three bytes in UTF-8 but two in CP932, which tells the two ways of counting apart. A
    // limit of 2047 UTF-8 bytes would keep only 682 of them after the "a", since 1 + 682 × 3 =
    // 2047.
    std::string kanji;
    for (int k = 0; k < 1024; ++k) kanji += "あ";
    const std::string ascii(2048, 'x');
    const TIniFile ini(WriteLines({"[S]", "Kanji=a" + kanji, "Ascii=" + ascii, "Fits=" + ascii.substr(1)}));

    const std::string kanjiRead = ini.ReadString("S", "Kanji", "");
    EXPECT_EQ(Cp932Length(kanjiRead), 2047u) << "1 + 1023 × 2 bytes: the 1024th あ would end at byte 2049";
    // Strings in memory are UTF-8, so dropping the one character that does not fit means dropping
    // three bytes.
    EXPECT_EQ(kanjiRead, "a" + kanji.substr(0, kanji.size() - 3));
    // 2048 bytes lose exactly one; the 2047 bytes of "Fits" are at the limit and stay whole.
    EXPECT_EQ(ini.ReadString("S", "Ascii", ""), ascii.substr(1));
    EXPECT_EQ(ini.ReadString("S", "Fits", ""), ascii.substr(1));
    EXPECT_EQ(ini.Find("S", "Kanji"), "a" + kanji) << "Find gives the whole value";
}

TEST_F(IniFile, UpdatesInPlaceAndKeepsEveryOtherLineByteForByte)
{
    // 0xED40 (an NEC-selected IBM extension kanji) has a twin code; an untouched line keeps its own.
    const std::string twinKanji = "\xED\x40";
    // The input ends its lines with LF alone while the expected text has CR LF: an update keeps
    // the content of the lines but writes a uniform line end.
    const std::string path = WriteBytes("; comment\nfree text\n[Setting]\ncalcmethod=0\nName=" + twinKanji +
                                        "\n\n\n[System]\nDisable3D=1\n");
    TIniFile ini(path);
    // The key is found without regard to case and keeps the spelling it has in the file,
    // "calcmethod".
    ini.WriteInteger("Setting", "CalcMethod", 2);
    // A new key goes behind the last line of its section that is not blank, so it lands after Name
    // and the two empty lines still separate it from [System].
    ini.WriteString("SETTING", "NutritionCd0", "5");
    // A section that does not exist yet is appended at the end of the file.
    ini.WriteString("Interview", "Name", "佐藤");
    // Written after Interview was created, yet it must land inside [System]: the section decides
    // the place, not the order of the calls. The empty value is stored as "Added=".
    ini.WriteString("System", "Added", "");
    ini.UpdateFile();

    const std::string expected = "; comment\r\nfree text\r\n[Setting]\r\ncalcmethod=2\r\nName=" + twinKanji +
                                 "\r\nNutritionCd0=5\r\n\r\n\r\n[System]\r\nDisable3D=1\r\nAdded=\r\n[Interview]\r\n" +
                                 ToCp932("Name=佐藤") + "\r\n";
    EXPECT_EQ(ReadFileBytes(path), expected);

    // A fresh object reads from the disk, so these checks do not rest on what ini still holds in
    // memory.
    const TIniFile reread(path);
    EXPECT_EQ(reread.ReadInteger("Setting", "CalcMethod", -1), 2);
    EXPECT_EQ(reread.ReadString("Interview", "Name", ""), "佐藤");
}

TEST_F(IniFile, DeletingKeysAndSectionsRemovesTheirLines)
{
    // "X=dup" repeats the key in another case and "[a]" repeats the section, to show how far each
    // kind of deletion reaches.
    const std::string path = WriteLines({"[A]", "x=1", "X=dup", "y=2", "; kept", "[B]", "z=3", "[a]", "w=4"});
    TIniFile ini(path);
    // Takes out both x=1 and X=dup. If only the first went, the duplicate would become the value
    // that counts.
    ini.DeleteKey("A", "x");
    // Deleting a key that is not there does nothing and raises no error.
    ini.DeleteKey("A", "absent");
    ini.EraseSection("b");
    ini.UpdateFile();
    // The comment line stays although it stood among the lines of [A], and "[a]" with its key is
    // untouched because DeleteKey worked under the first header.
    EXPECT_EQ(ReadFileBytes(path), "[A]\r\ny=2\r\n; kept\r\n[a]\r\nw=4\r\n");

    // The object stays usable after UpdateFile. Unlike DeleteKey, this reaches the second header
    // too; otherwise "[a]" would now surface as the section.
    ini.EraseSection("A");
    EXPECT_TRUE(ini.ReadSections().empty()) << "every header of the name goes";
}

TEST_F(IniFile, AMissingFileIsAnEmptyProfileThatTheFirstUpdateCreates)
{
    // Only the path is formed here; no file is created until UpdateFile.
    const std::string path = JoinPath(FFolder, "new.ini");
    TIniFile ini(path);
    EXPECT_TRUE(ini.ReadSections().empty());
    EXPECT_EQ(ini.ReadInteger("Setting", "CalcMethod", 0), 0);
    ini.WriteInteger("Setting", "CalcMethod", 1);
    ini.UpdateFile();
    EXPECT_EQ(ReadFileBytes(path), "[Setting]\r\nCalcMethod=1\r\n");
}

TEST_F(IniFile, WhatTheFormatCannotHoldIsRefusedAndNothingChanges)
{
    const std::string original = "[S]\r\nName=old\r\n";
    const std::string path = WriteBytes(original);
    TIniFile ini(path);

    struct Case { const char *why, *section, *key, *value; };
    // A stored line break would turn the rest of the value into a line of its own: "a\r\nb=c"
    // would read back as Name=a and a new key b. The key " " counts as empty because blanks around
    // a key are dropped.
    const Case cases[] = {
        {"line break in a value", "S", "Name", "a\r\nb=c"},
        {"line break in a key", "S", "Na\nme", "x"},
        {"= in a key", "S", "a=b", "x"},
        {"empty key", "S", " ", "x"},
        {"] in a section", "S]", "Name", "x"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        // The refusal comes from WriteString itself, before the lines in memory change, so the old
        // value can still be read right after it.
        EXPECT_THROW(ini.WriteString(c.section, c.key, c.value), EEncodingError);
        EXPECT_EQ(ini.ReadString("S", "Name", ""), "old");
    }

    // An emoji breaks no rule of the line format, so WriteString accepts it. It fails only in
    // UpdateFile, where the text has to become CP932.
    ini.WriteString("S", "Name", "朝食😀");
    try {
        ini.UpdateFile();
        ADD_FAILURE() << "no error";
    } catch (const EEncodingError &e) {
        // The message must name both the character and its place, as section and key, so that the
        // user can find the value to change.
        EXPECT_NE(e.Message().find("😀"), std::string::npos) << e.Message();
        EXPECT_NE(e.Message().find("[S] Name"), std::string::npos) << e.Message();
    }
    // The conversion has to fail before the file is touched; a partly written profile would lose
    // the old settings.
    EXPECT_EQ(ReadFileBytes(path), original) << "nothing was written";
}

TEST_F(IniFile, NamesCompareAsTextNotAsBytes)
{
    // ゾ is 83 5D, "]" as its second byte; ア is 83 41 and ャ 83 61, "A" and "a" as theirs.
    std::vector<std::string> lines = {"[ゾウ]", "ア=1", "ャ=2", "Key=3"};
    for (int k = 0; k < 3000; ++k) {
        const std::string n = std::to_string(k);
        lines.push_back(std::string("Days").append(n).append(".Count=").append(n));
    }
    // These two repeat earlier keys in another case, at the far end of the section, so a lookup
    // that prefers the latest entry would return "repeated".
    lines.push_back("KEY=repeated");
    lines.push_back("days7.count=repeated");
    // "@", "[", "`" and "{" are the direct neighbours of A, Z, a and z in ASCII, so a letter range
    // that is off by one would fold them as well.
    lines.push_back("Zebra.AZ@[`{az.Z=letters at the ends of the alphabet");
    TIniFile ini(WriteLines(lines));
    EXPECT_EQ(ini.ReadString("ゾウ", "zEBRA.az@[`{AZ.z", ""), "letters at the ends of the alphabet");
    // "@" is 0x40 and "`" is 0x60, the same distance of 0x20 as between "A" and "a". A comparison
    // that merely ignores that bit would find the key here.
    EXPECT_EQ(ini.ReadString("ゾウ", "zEBRA.az`[@{AZ.z", ""), "") << "@ and ` are no letters";
    // Searching the CP932 bytes for "]" would end this header inside ゾ.
    EXPECT_EQ(ini.ReadSections(), std::vector<std::string>{"ゾウ"});
    // Folding case byte by byte would make ア and ャ one key, and ャ would then read 1.
    EXPECT_EQ(ini.ReadString("ゾウ", "ア", ""), "1");
    EXPECT_EQ(ini.ReadString("ゾウ", "ャ", ""), "2");
    EXPECT_EQ(ini.ReadString("ゾウ", "key", ""), "3") << "the first of a repeated key counts";
    EXPECT_EQ(ini.ReadInteger("ゾウ", "DAYS7.COUNT", -1), 7);
    EXPECT_EQ(ini.ReadInteger("ゾウ", "Days2999.Count", -1), 2999);
    EXPECT_EQ(ini.ReadString("ゾウ", "key", ""), "3") << "the line after the last one read repeats the key: the first counts";
    // ア, ャ and Key, the 3000 Days keys and the Zebra key make 3004; the two repeats add nothing.
    EXPECT_EQ(ini.ReadSection("ゾウ").size(), 3004u);

    // After the many reads above, the additions and the change below must not leave later lookups
    // with stale positions, neither in the new section nor in the old one.
    for (int k = 0; k < 3000; ++k) ini.WriteInteger("New", std::string("k").append(std::to_string(k)), k);
    ini.WriteString("ゾウ", "ャ", "changed");
    EXPECT_EQ(ini.ReadInteger("new", "K2999", -1), 2999);
    EXPECT_EQ(ini.ReadString("ゾウ", "ア", ""), "1");
    EXPECT_EQ(ini.ReadString("ゾウ", "ャ", ""), "changed");
}

TEST_F(IniFile, ReadKeysKeepsWhatTheFilterTakesAndReadsItAsTheWholeFileDoes)
{
    // Long enough to arrive in many pieces, CR LF pairs among them split between two pieces.
    std::string bytes = "[Other]\r\nDays.Count=5\r\n[mainform]\r\n";
    for (int k = 0; k < 6000; ++k) {
        const std::string n = std::to_string(k);
        bytes += std::string("Days").append(n).append(".Menu1.Cook0.CookCd=1\r\n");
        // Only k = 0, 1000, … 5000 get a count, six in all. The blanks and quotes around the
        // number have to be removed before ReadInteger can convert it.
        if (k % 1000 == 0) bytes += std::string("Days").append(n).append(".Menu1.Count= \"").append(n).append("\" \r\n");
    }
    // One line of about 100000 bytes, followed by lines that end with LF, CR and LF in turn, and a
    // last line with no line end.
    bytes += "Big=" + std::string(100000, 'x') + "\nDays.Count=12\rdays.count=13\n[MAINFORM]\nDays1.Menu1.Count=9\nLast.Count=4";
    const std::string path = WriteBytes(bytes);
    // The section test accepts three spellings and the key test compares case exactly. The size
    // check comes first because size() - 6 would wrap around for a short key such as "Big", and
    // substr would throw.
    const TIniFile::TKeyFilter counts{
        [](std::string_view section) { return section == "MainForm" || section == "mainform" || section == "MAINFORM"; },
        [](std::string_view, std::string_view key) { return key.size() > 6 && key.substr(key.size() - 6) == ".Count"; }};
    const TIniFile kept = TIniFile::ReadKeys(path, counts);
    const TIniFile whole(path);
    // Both objects must agree key by key. Days1.Menu1.Count stands only under the second header,
    // so both give the default -1.
    for (const char *key : {"Days.Count", "Days0.Menu1.Count", "Days5000.Menu1.Count", "Days1.Menu1.Count"}) {
        SCOPED_TRACE(key);
        EXPECT_EQ(kept.ReadInteger("MainForm", key, -1), whole.ReadInteger("MainForm", key, -1));
    }
    EXPECT_EQ(kept.ReadInteger("MainForm", "Days.Count", -1), 12) << "the first of a repeated key, after a long line";
    EXPECT_EQ(kept.ReadInteger("MainForm", "Days5000.Menu1.Count", -1), 5000);
    EXPECT_FALSE(kept.ValueExists("MainForm", "Days1.Menu1.Count")) << "only the first header counts";
    EXPECT_FALSE(kept.ValueExists("MainForm", "Days0.Menu1.Cook0.CookCd")) << "not taken by the filter";
    EXPECT_FALSE(kept.SectionExists("Other"));
    EXPECT_EQ(kept.ReadSection("MainForm").size(), 7u) << "six meal counts and Days.Count";

    // A copy of the same filter with a stop condition added. Enough receives the keys kept so far
    // and ends the read once it returns true.
    TIniFile::TKeyFilter untilDay1000 = counts;
    untilDay1000.Enough = [](const TIniFile &k) { return k.ValueExists("MainForm", "Days1000.Menu1.Count"); };
    const TIniFile early = TIniFile::ReadKeys(path, untilDay1000);
    // Days.Count would pass the filter but stands further down in the file, so its absence shows
    // that the rest was not taken.
    EXPECT_EQ(early.ReadSection("MainForm"), (std::vector<std::string>{"Days0.Menu1.Count", "Days1000.Menu1.Count"}))
        << "the read ends where the filter has enough";
}

TEST_F(IniFile, AFileThatCannotBeReadIsAnError)
{
    try {
        TIniFile ini(WriteBytes("[S]\r\nok=1\r\nbad=\x85\x40\r\n"));
        ADD_FAILURE() << "no error";
    } catch (const EEncodingError &e) {
        EXPECT_NE(e.Message().find("profile.ini の 3 行め"), std::string::npos) << e.Message();
    }
    // A missing file counts as an empty profile, but a path that exists and cannot be read as a
    // file must throw. The variable needs its name: TIniFile(FFolder); alone would declare a
    // variable called FFolder.
    EXPECT_THROW(TIniFile ini(FFolder), EInOutError) << "a folder is no profile";
}

} // namespace
} // namespace mirume
