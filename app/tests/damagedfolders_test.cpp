// Damaged masters of the data folder and damaged files of the resource folder, through the real
// sub-commands: each output is the one of the sound folders, or the command refuses with the
// file named, what to do, exit status 1 and no output; never a different result with exit 0.

// lower layers
#include "core/fileutils.h"
#include "testsupport/processrun.h"
#include "testsupport/tempfolder.h"

// std
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace mirume {
namespace {

namespace fs = std::filesystem;

const std::string Record = JoinPath(TEST_DATA_DIR, "diagnose_two_days.mls");

class DamagedFoldersTest : public ::testing::Test
{
protected:
    DamagedFoldersTest()
    {
        // The program's own resources, copied so that a case can damage one of them.
        fs::copy(MIRUME_RESOURCE_DIR, FSoundResources, fs::copy_options::recursive);
        fs::create_directory(FSoundData);
    }

    struct TOutputs
    {
        std::vector<test::TProcessRun> Runs;   // diagnose, sheet, export, media
        std::vector<std::string> Files;        // what each wrote: report, picture, table, workbook's content
    };

    // The four sub-commands over a data and a resource folder.
    TOutputs RunAll(const std::string &data, const std::string &resources) const
    {
        ::setenv("MIRUME_RESOURCE_DIR", resources.c_str(), 1);
        const std::string out = FTemp / "out";
        const std::string media = JoinPath(FSoundResources, "Media/結果のお知らせ.xlsx");
        const std::vector<std::vector<std::string>> commands = {
            {"diagnose", "--data-dir", data, Record},
            {"sheet", "--data-dir", data, Record, "-o", out + ".png"},
            {"export", "--data-dir", data, Record, "-o", out + ".csv"},
            {"media", "--data-dir", data, media, Record, "-o", out + ".xlsx"},
        };
        TOutputs outputs;
        for (const auto &args : commands) {
            for (const char *suffix : {".png", ".csv", ".xlsx"})
                fs::remove(out + suffix);
            outputs.Runs.push_back(test::RunProgram(MIRUME_BINARY, args, FTemp / "stderr.txt"));
            const std::string &command = args.front();
            if (command == "diagnose")
                outputs.Files.push_back(outputs.Runs.back().Out);
            else if (command == "sheet")
                outputs.Files.push_back(FileExists(out + ".png") ? ReadFileBytes(out + ".png") : "");
            else if (command == "export")
                outputs.Files.push_back(FileExists(out + ".csv") ? ReadFileBytes(out + ".csv") : "");
            else // the workbook's sheet and picture; its package carries the time it was written
                outputs.Files.push_back(FileExists(out + ".xlsx") ? WorkbookContent(out + ".xlsx") : "");
        }
        ::unsetenv("MIRUME_RESOURCE_DIR");
        return outputs;
    }

    std::string WorkbookContent(const std::string &path) const
    {
        return test::RunProgram(SYSTEM_PYTHON,
                                {"-c",
                                 "import sys, zipfile\n"
                                 "z = zipfile.ZipFile(sys.argv[1])\n"
                                 "for n in sorted(z.namelist()):\n"
                                 "    if n.startswith((\"xl/worksheets/\", \"xl/media/\", \"xl/sharedStrings\")):\n"
                                 "        sys.stdout.buffer.write(n.encode() + z.read(n))\n",
                                 path},
                                FTemp / "unzip.txt")
            .Out;   // the script holds no single quote: the arguments are quoted with them
    }

    test::TTempFolder FTemp;
    const std::string FSoundData = FTemp / "sound-data";
    const std::string FSoundResources = FTemp / "sound-resources";
};

// The bytes of a file cut at half its size, or at the line end nearest half.
std::string Half(const std::string &path, bool atLineEnd = false)
{
    const std::string bytes = ReadFileBytes(path);
    std::size_t cut = bytes.size() / 2;
    if (atLineEnd)
        cut = bytes.find('\n', cut) + 1;
    return bytes.substr(0, cut);
}

// The bytes with one bit flipped at every stride-th byte from the offset on.
std::string Flipped(const std::string &path, std::size_t from, std::size_t stride, char bit)
{
    std::string bytes = ReadFileBytes(path);
    for (std::size_t i = from; i < bytes.size(); i += stride)
        bytes[i] = static_cast<char>(bytes[i] ^ bit);
    return bytes;
}

TEST_F(DamagedFoldersTest, EveryOutputIsTheSoundOneOrARefusalNamingTheFileAndWhatToDo)
{
    const TOutputs sound = RunAll(FSoundData, FSoundResources);
    for (std::size_t i = 0; i < sound.Runs.size(); ++i) {
        ASSERT_EQ(sound.Runs[i].ExitCode, 0) << i << ": " << sound.Runs[i].Err;
        ASSERT_FALSE(sound.Files[i].empty()) << i << ": " << sound.Runs[i].Err;
    }
    const auto data = [&](const char *name) { return JoinPath(FSoundData, name); };
    const auto resource = [&](const char *name) { return JoinPath(FSoundResources, name); };
    const std::string folder = "/";   // a folder in the file's place

    // file: under the data folder, or "res/…" under the resource folder; refused: which of
    // diagnose, sheet, export, media refuse ("" for none); says: a part of the message.
    struct Case { const char *why; const char *file; std::string bytes; const char *refused; const char *says; };
    const Case cases[] = {
        {"an empty dish master", "CookMaster.txt", "", "dsem", "料理がありません"},
        {"a dish master cut in half", "CookMaster.txt", Half(data("CookMaster.txt")), "dsem", "行め"},
        // The record holds the dishes it uses: a master that lost whole lines changes nothing.
        {"a dish master cut at a line end", "CookMaster.txt", Half(data("CookMaster.txt"), true), "", ""},
        {"an empty division master", "DivisionMaster.txt", "", "dsem", "分類がありません"},
        {"a division master cut in half", "DivisionMaster.txt", Half(data("DivisionMaster.txt")), "dsem", "DivisionMaster.txt"},
        {"an empty class master", "ClassMaster.txt", "", "dsem", "ClassMaster.txt"},
        {"an empty comment class master", "CommentClass.txt", "", "dsem", "分類がありません"},
        {"a comment class master cut in half", "CommentClass.txt", Half(data("CommentClass.txt")), "dsem", "CommentClass.txt"},
        {"a folder for the comment master", "Comment.bin", folder, "dsem", "フォルダになっている"},
        {"an empty METs master", "METsMaster.txt", "", "dsem", "活動の行がありません"},
        {"a METs master cut in half", "METsMaster.txt", Half(data("METsMaster.txt")), "dsem", "METsMaster.txt"},
        {"a METs value's colon flipped", "METsMaster.txt", Flipped(data("METsMaster.txt"), ReadFileBytes(data("METsMaster.txt")).find(':'), std::size_t{1} << 30, 0x01),
         "dsem", "METs の値がありません"},
        {"bits flipped through the METs master", "METsMaster.txt", Flipped(data("METsMaster.txt"), 50, 301, 0x01), "dsem", "METsMaster.txt"},
        {"an empty SV target master", "YearsOldServ.txt", "", "dsem", "行がありません"},
        {"an SV target master cut in half", "YearsOldServ.txt", Half(data("YearsOldServ.txt")), "dsem", "年齢Sv値マスタ"},
        {"an SV row's energy changed out of order", "YearsOldServ.txt",
         [&] { std::string b = ReadFileBytes(data("YearsOldServ.txt")); b.replace(b.find("2200"), 4, "9200"); return b; }(),
         "dsem", "エネルギーの小さい順"},
        {"a recipe master cut in half", "RecipeMaster.txt", Half(data("RecipeMaster.txt")), "dsem", "RecipeMaster.txt"},
        {"an empty settings file", "mirume.ini", "", "dsem", "設定がありません"},
        {"a nutrient no table has", "mirume.ini", "[Setting]\r\nNutritionCd0=99\r\n", "dsem", "NutritionCd0=99"},
        {"an empty target table", "res/NutsMaster.txt", "", "dsem", "再インストール"},
        {"a target table cut in half", "res/NutsMaster.txt", Half(resource("NutsMaster.txt")), "dsem", "再インストール"},
        {"a target table cut at a line end", "res/NutsMaster.txt", Half(resource("NutsMaster.txt"), true), "dsem", "成分番号"},
        {"a target value that is no number", "res/NutsMaster.txt",
         [&] { std::string b = ReadFileBytes(resource("NutsMaster.txt")); b.replace(b.find("\t2650\t"), 6, "\t26S0\t"); return b; }(),
         "dsem", "26S0"},
        {"an empty result-sheet template", "res/ResultSheet.pxs", "", "s", "再インストール"},
        {"a result-sheet template cut in half", "res/ResultSheet.pxs", Half(resource("ResultSheet.pxs")), "s", "壊れています"},
        {"bits flipped through the result-sheet template", "res/ResultSheet.pxs",
         Flipped(resource("ResultSheet.pxs"), 100, 997, 0x10), "s", "再インストール"},
        {"a folder for the result-sheet template", "res/ResultSheet.pxs", folder, "s", "再インストール"},
    };
    const char *const names[] = {"diagnose", "sheet", "export", "media"};
    const std::string letters = "dsem";
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        const std::string damagedData = FTemp / "data", damagedResources = FTemp / "resources";
        fs::remove_all(damagedData);
        fs::remove_all(damagedResources);
        fs::copy(FSoundData, damagedData, fs::copy_options::recursive);
        fs::copy(FSoundResources, damagedResources, fs::copy_options::recursive);
        const std::string file = c.file;
        const bool inResources = file.rfind("res/", 0) == 0;
        const std::string name = inResources ? file.substr(4) : file;
        const std::string path = JoinPath(inResources ? damagedResources : damagedData, name);
        fs::remove_all(path);
        if (c.bytes == folder)
            fs::create_directory(path);
        else
            WriteFileAtomic(path, c.bytes);

        const TOutputs damaged = RunAll(damagedData, damagedResources);
        for (std::size_t i = 0; i < damaged.Runs.size(); ++i) {
            SCOPED_TRACE(names[i]);
            const test::TProcessRun &run = damaged.Runs[i];
            if (std::string(c.refused).find(letters[i]) == std::string::npos) {
                EXPECT_EQ(run.ExitCode, 0) << run.Err;
                EXPECT_EQ(damaged.Files[i], sound.Files[i]) << "an output that differs from the sound folders'";
                continue;
            }
            EXPECT_EQ(run.ExitCode, 1) << run.Out;
            EXPECT_TRUE(damaged.Files[i].empty()) << "an output was written";
            EXPECT_NE(run.Err.find(name), std::string::npos) << "the file is named: " << run.Err;
            EXPECT_NE(run.Err.find(c.says), std::string::npos) << run.Err;
            // What to do: repair in the window, set the settings again, or install again.
            EXPECT_TRUE(run.Err.find("バックアップ") != std::string::npos || run.Err.find("設定し直して") != std::string::npos ||
                        run.Err.find("再インストール") != std::string::npos)
                << run.Err;
            // No reader's internals: exception classes, stream classes, offsets.
            for (const char *internal : {"Error :", "Exception", "TProperty", "TPb", "直列化"})
                EXPECT_EQ(run.Err.find(internal), std::string::npos) << internal << " in " << run.Err;
        }
    }
}

} // namespace
} // namespace mirume
