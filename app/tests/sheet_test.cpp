// `mirume sheet` run as the real program: each bundled sample's PDF carries the person's name,
// the nutrient figures and every dish as text (read back by pdftotext); the page pictures of
// both layouts match the reviewed golden pictures; its errors come with their messages.

// lower layers
#include "core/cp932.h"
#include "core/fileutils.h"
#include "core/numberformat.h"
#include "testsupport/processrun.h"
#include "testsupport/tempfolder.h"

// Qt
#include <QByteArray>
#include <QImage>

// std
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace mirume {
namespace {

using TRun = test::TProcessRun;

// pdftotext places words by their positions; the comparison ignores the blanks it guesses.
std::string WithoutBlanks(const std::string &text)
{
    // Works byte by byte on UTF-8 text. That is sound for the ASCII blanks, because their byte
    // values never occur inside a multi-byte character.
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == ' ' || text[i] == '\n' || text[i] == '\r' || text[i] == '\t' || text[i] == '\f') continue;
        // This blank takes three bytes in UTF-8: two are skipped here and the third by the loop's
        // own increment. Near the end of the text compare() looks only at the bytes that are left,
        // so a shorter tail just does not match.
        if (text.compare(i, 3, "　") == 0) {   // a full-width space
            i += 2;
            continue;
        }
        out += text[i];
    }
    return out;
}

// The values of every "key=" line of a save file, in file order.
std::vector<std::string> SaveFileValues(const std::string &path, const std::string &keySuffix)
{
    std::vector<std::string> values;
    // Save files are CP932. They are decoded before the split so that the values can be compared
    // with the UTF-8 text the programs print.
    std::istringstream lines(FromCp932(ReadFileBytes(path)));
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const std::size_t eq = line.find('=');
        // A key shorter than the suffix must be left out here. Otherwise the subtraction below
        // would wrap round to a huge position and compare() would throw.
        if (eq == std::string::npos || eq < keySuffix.size()) continue;
        // Only the end of the key is compared, so ".CookName" collects the dishes whatever stands
        // before the dot. For "Name=x" and the suffix "Name", eq is 4 and the comparison starts at
        // 0. The suffix "Name" also matches keys ending in "CookName", so a caller that wants the
        // person's name depends on it coming first in the file.
        if (line.compare(eq - keySuffix.size(), keySuffix.size(), keySuffix) == 0) values.push_back(line.substr(eq + 1));
    }
    return values;
}

// Runs programs against a private folder that lasts for one test. Settings and masters go to a
// data folder inside it, and the outputs lie beside that folder, so no test sees what another one
// left.
class SheetCommandTest : public ::testing::Test
{
protected:
    SheetCommandTest() : FDataDir(JoinPath(FFolder, "data")) {}

    TRun Run(const std::string &program, const std::vector<std::string> &args) const
    {
        return test::RunProgram(program, args, JoinPath(FFolder, "stderr.txt"));
    }

    TRun Mirume(const std::vector<std::string> &args) const
    {
        // The data folder goes in front of the command, so every run in a test shares one folder
        // and none falls back on the user's own.
        std::vector<std::string> all = {"--data-dir", FDataDir};
        all.insert(all.end(), args.begin(), args.end());
        return Run(MIRUME_BINARY, all);
    }

    std::string Path(const std::string &name) const { return JoinPath(FFolder, name); }

    // The order of these three members matters. They are initialised from top to bottom, the
    // folder first, then its path, then the data folder that the constructor builds from that
    // path.
    test::TTempFolder FTemp;
    std::string FFolder = FTemp.Path();
    std::string FDataDir;
};

TEST_F(SheetCommandTest, EachSamplesPdfCarriesNameFiguresAndDishesAsText)
{
    // All six combinations write the same sheet.pdf. A failed run must therefore stop the test at
    // once, or the checks would read the PDF of the combination before.
    for (const char *sample : {"sample_woman40.mls", "sample_man65.mls", "sample_pregnant.mls"}) {
        for (const char *layout : {"0", "1"}) {
            SCOPED_TRACE(std::string(sample) + " layout " + layout);
            const std::string file = JoinPath(SAMPLES_DIR, sample);
            const std::string pdf = Path("sheet.pdf");
            const TRun sheet = Mirume({"sheet", file, "--layout", layout, "-o", pdf});
            ASSERT_EQ(sheet.ExitCode, 0) << sheet.Err;
            EXPECT_EQ(sheet.Out, pdf + "\n");
            const TRun text = Run("pdftotext", {"-layout", pdf, "-"});
            ASSERT_EQ(text.ExitCode, 0) << text.Err;
            const std::string found = WithoutBlanks(text.Out);

            // at(0) throws when the file has no name, which fails the test instead of searching
            // for an empty text.
            EXPECT_NE(found.find(WithoutBlanks(SaveFileValues(file, "Name").at(0) + " 様")), std::string::npos);
            for (const std::string &dish : SaveFileValues(file, ".CookName"))
                EXPECT_NE(found.find(WithoutBlanks(dish)), std::string::npos) << dish;

            // The diagnosis prints name, intake, target and unit of every nutrient; the sheet's
            // table holds the intake of the ten shown by default, formatted the same way.
            const TRun diagnosis = Mirume({"diagnose", file});
            ASSERT_EQ(diagnosis.ExitCode, 0) << diagnosis.Err;
            std::istringstream lines(diagnosis.Out);
            int nutrients = 0;
            // Only rows of exactly four cells count towards the ten, so headings and other lines
            // are passed over. getline yields no cell after a final tab, so a row whose last cell
            // is empty has three and is passed over too.
            for (std::string line; std::getline(lines, line) && nutrients < 10;) {
                std::vector<std::string> cells;
                std::istringstream row(line);
                for (std::string cell; std::getline(row, cell, '\t');) cells.push_back(cell);
                if (cells.size() != 4) continue;
                ++nutrients;
                // Name, intake and unit are joined without the target, because in the table they
                // stand next to each other once the blanks are gone.
                EXPECT_NE(found.find(WithoutBlanks(cells[0] + cells[1] + cells[3])), std::string::npos) << line;
            }
            // Without this count, a diagnosis that printed no four-cell rows would pass with
            // nothing compared.
            EXPECT_EQ(nutrients, 10);
        }
    }
}

// The bar chart's rows in pdftotext's layout: name, intake, target, unit and ratio, the two
// figures apart, in both layouts of every sample. The target is printed with the intake's decimals.
TEST_F(SheetCommandTest, EachBarChartRowShowsItsIntakeAndTargetAsTwoNumbers)
{
    for (const char *sample : {"sample_woman40.mls", "sample_man65.mls", "sample_pregnant.mls"}) {
        const std::string file = JoinPath(SAMPLES_DIR, sample);
        // The diagnosis takes no layout, so one run for each sample serves both sheets.
        const TRun diagnosis = Mirume({"diagnose", file});
        ASSERT_EQ(diagnosis.ExitCode, 0) << diagnosis.Err;
        std::vector<std::vector<std::string>> nutrients;
        std::istringstream lines(diagnosis.Out);
        for (std::string line; std::getline(lines, line) && nutrients.size() < 10;) {
            std::vector<std::string> cells;
            std::istringstream row(line);
            for (std::string cell; std::getline(row, cell, '\t');) cells.push_back(cell);
            if (cells.size() == 4) nutrients.push_back(cells);
        }
        ASSERT_EQ(nutrients.size(), 10u);
        for (const char *layout : {"0", "1"}) {
            SCOPED_TRACE(std::string(sample) + " layout " + layout);
            const std::string pdf = Path("sheet.pdf");
            ASSERT_EQ(Mirume({"sheet", file, "--layout", layout, "-o", pdf}).ExitCode, 0);
            const TRun text = Run("pdftotext", {"-layout", pdf, "-"});
            ASSERT_EQ(text.ExitCode, 0) << text.Err;
            for (const auto &n : nutrients) {
                const std::size_t point = n[1].find('.');
                // Counts the digits after the point: "12.34" has its point at 2 and a length of 5,
                // which gives 2. An intake without a point gives 0.
                const int decimals = point == std::string::npos ? 0 : static_cast<int>(n[1].size() - point - 1);
                const std::string target = FormatFixed(*TryParseCurrency(n[2]), decimals);
                // Blanks collapsed, a line must read "… name intake target unit NN%", the figures apart.
                const std::string figures = " " + n[0] + " " + n[1] + " " + target + " " + n[3] + " ";
                bool found = false;
                std::istringstream page(text.Out);
                for (std::string line; std::getline(page, line) && !found;) {
                    std::string words;
                    std::istringstream tokens(line);
                    // Every word gets a blank in front, the first one too, so a name at the start
                    // of a line can still match. The blanks around the figures keep an intake of
                    // 50 from matching inside 150.
                    for (std::string word; tokens >> word;) words += " " + word;
                    const std::size_t at = words.find(figures);
                    // When nothing was found this sum wraps round, which is defined for an
                    // unsigned type, and the test of at below comes first, so the wrapped value is
                    // never used as an index. Otherwise it points at the first character after the
                    // unit, which must be a digit with a percent sign somewhere behind it.
                    const std::size_t ratio = at + figures.size();
                    found = at != std::string::npos && ratio < words.size() &&
                            std::isdigit(static_cast<unsigned char>(words[ratio])) &&
                            words.find('%', ratio) != std::string::npos;
                }
                EXPECT_TRUE(found) << n[0] << " " << n[1] << " " << target << " " << n[3];
            }
        }
    }
}

// Every glyph is named in the PDF's text maps: the digits of ビタミンB1 and B2 (drawn after
// katakana, where the font substitutes them) and the full-width tilde of the advice.
TEST_F(SheetCommandTest, ThePdfTextReadsAsDrawn)
{
    for (const char *layout : {"0", "1"}) {
        SCOPED_TRACE(std::string("layout ") + layout);
        const std::string pdf = Path("sheet.pdf");
        ASSERT_EQ(Mirume({"sheet", JoinPath(SAMPLES_DIR, "sample_woman40.mls"), "--layout", layout, "-o", pdf}).ExitCode, 0);
        // The blanks are kept here, unlike in the dish comparison: the one after "B1" shows that
        // the digit ends the word.
        const TRun text = Run("pdftotext", {"-raw", pdf, "-"});
        ASSERT_EQ(text.ExitCode, 0) << text.Err;
        for (const char *word : {"ビタミンB1 ", "ビタミンB2 ", "1～2皿"})
            EXPECT_NE(text.Out.find(word), std::string::npos) << word << "\n" << text.Out;
        // The wave dash and the full-width tilde look nearly alike but are different characters,
        // so finding the right one above does not rule out the wrong one elsewhere.
        EXPECT_EQ(text.Out.find("〜"), std::string::npos) << "no wave dash where a tilde was drawn";
        EXPECT_EQ(text.Out.find("ビタミンB "), std::string::npos) << "no digit left out";
    }
}

// Golden pictures at 100 %: a pixel counts as changed when a channel moves by more than 24; a
// few changed pixels are allowed for the age, which grows with the date the test runs on.
TEST_F(SheetCommandTest, PagePicturesMatchTheReviewedGoldenPictures)
{
    struct Case { const char *layout, *golden; QSize size; };
    for (const Case &c : {Case{"0", "sheet_portrait.png", {794, 1123}}, Case{"1", "sheet_landscape.png", {1123, 794}}}) {
        SCOPED_TRACE(c.golden);
        const std::string png = Path(std::string("page-") + c.layout + ".png");
        const TRun sheet = Mirume({"sheet", JoinPath(SAMPLES_DIR, "sample_woman40.mls"), "--layout", c.layout, "-o", png});
        ASSERT_EQ(sheet.ExitCode, 0) << sheet.Err;
        const QImage page(QString::fromStdString(png));
        const QImage golden(QString::fromStdString(JoinPath(TEST_DATA_DIR, c.golden)));
        ASSERT_FALSE(golden.isNull());
        ASSERT_EQ(page.size(), c.size);
        // Both pictures are read with the same coordinates below, so their sizes must agree before
        // the loop starts.
        ASSERT_EQ(page.size(), golden.size());
        int changed = 0;
        for (int y = 0; y < page.height(); ++y)
            for (int x = 0; x < page.width(); ++x) {
                const QRgb a = page.pixel(x, y), b = golden.pixel(x, y);
                if (std::abs(qRed(a) - qRed(b)) > 24 || std::abs(qGreen(a) - qGreen(b)) > 24 ||
                    std::abs(qBlue(a) - qBlue(b)) > 24)
                    ++changed;
            }
        // The limit is a five-hundredth of the page: 794 x 1123 = 891662 pixels, divided by 500
        // gives 1783, so at most 1782 may differ. It is the same for both layouts, as the sides
        // are only swapped.
        EXPECT_LT(changed, page.width() * page.height() / 500) << changed << " pixels differ";
    }
}

// Asks for a picture with an upper-case suffix and checks that real JPEG data in the portrait size
// comes out, with no layout given.
TEST_F(SheetCommandTest, JpegPicturesHoldThePageAtItsSize)
{
    const std::string jpg = Path("page.JPG");
    const TRun sheet = Mirume({"sheet", JoinPath(SAMPLES_DIR, "sample_man65.mls"), "--day", "1", "-o", jpg});
    ASSERT_EQ(sheet.ExitCode, 0) << sheet.Err;
    const std::string bytes = ReadFileBytes(jpg);
    ASSERT_GT(bytes.size(), 2u);
    // The cast is needed where char is signed: the byte would be -1 there and never equal 0xFF. FF
    // D8 is the marker that opens every JPEG file.
    EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 0xFF);
    EXPECT_EQ(static_cast<unsigned char>(bytes[1]), 0xD8);
    EXPECT_EQ(QImage(QString::fromStdString(jpg), "JPG").size(), QSize(794, 1123));
}

TEST_F(SheetCommandTest, AnAdviceTheBoxCannotHoldIsWrittenWithAWarning)
{
    const std::string sample = JoinPath(SAMPLES_DIR, "sample_man65.mls");
    std::string advice;
    // Seven paragraphs of 60 characters make 420 characters in all.
    for (int k = 0; k < 7; ++k) {
        for (int c = 0; c < 60; ++c) advice += "野";   // several printed lines each
        advice += "\r\n";
    }
    std::string record = ReadFileBytes(sample);
    // The line break in the search text ties the key to the start of a line, and 8 is the length
    // of that text, so at is where the value begins. A failed search wraps round to 7, which is
    // why the check below compares with the same wrapped sum and not with npos.
    const std::size_t at = record.find("\nAdvice=") + 8;
    ASSERT_NE(at, std::string::npos + 8);
    // The value is stored as Base64 of the CP932 bytes. toBase64() adds no line breaks, so the
    // advice stays on one line of the save file although it holds seven breaks itself.
    record.replace(at, record.find("\r\n", at) - at, QByteArray::fromStdString(ToCp932(advice)).toBase64().toStdString());
    WriteFileAtomic(Path("long.mls"), record);
    for (const char *layout : {"0", "1"}) {
        SCOPED_TRACE(std::string("layout ") + layout);
        const TRun cut = Mirume({"sheet", Path("long.mls"), "--layout", layout, "-o", Path("long.pdf")});
        EXPECT_EQ(cut.ExitCode, 0) << cut.Err;
        EXPECT_NE(cut.Err.find("警告: アドバイスが結果シートのアドバイス欄に入りきりません。「野野"), std::string::npos) << cut.Err;
        EXPECT_TRUE(std::filesystem::exists(Path("long.pdf")));
        // The unchanged sample is the counter-check: a warning that came with every sheet would
        // pass the checks above but fail here.
        const TRun whole = Mirume({"sheet", sample, "--layout", layout, "-o", Path("whole.pdf")});
        EXPECT_EQ(whole.ExitCode, 0);
        EXPECT_EQ(whole.Err.find("警告"), std::string::npos) << whole.Err;
    }
}

TEST_F(SheetCommandTest, ErrorsComeWithTheirMessages)
{
    const std::string sample = JoinPath(SAMPLES_DIR, "sample_pregnant.mls");
    struct Case { const char *why; std::vector<std::string> args; const char *message; };
    const Case cases[] = {
        {"a layout without a template", {"sheet", sample, "--layout", "2", "-o", Path("x.pdf")}, "不明な帳票種別です。\n"},
        {"a day the menu does not have", {"sheet", sample, "--day", "2", "-o", Path("x.pdf")},
         "日の番号 2 は範囲外です。"},
        {"a missing save file", {"sheet", Path("none.mls"), "-o", Path("x.pdf")}, "none.mls"},
        {"an output folder that does not exist", {"sheet", sample, "-o", Path("no/such/x.png")}, "x.png"},
    };
    // Each message is looked for as a part of the error output, so the text around it may vary,
    // but the exit code must be exactly 1. The first three cases name the same x.pdf, which must
    // not be left behind by any of them.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        const TRun run = Mirume(c.args);
        EXPECT_EQ(run.ExitCode, 1);
        EXPECT_NE(run.Err.find(c.message), std::string::npos) << run.Err;
        EXPECT_FALSE(std::filesystem::exists(Path("x.pdf")));
    }
}

} // namespace
} // namespace mirume
