// own
#include "foods/recipe.h"

// lower layers
#include "core/cp932.h"
#include "core/exceptions.h"
#include "core/fileutils.h"
#include "core/numberformat.h"

// std
#include <algorithm>

namespace mirume {

namespace {

constexpr Currency MaxGrams = 100000;   // 100 kg: far above any recipe, far below overflow of the sums

[[noreturn]] void Fail(int line, const std::string &what)
{
    throw Exception("レシピマスタの" + std::to_string(line) + "行め: " + what);
}

// The reader splits on these characters: a TAB would shift the fields and a line break would start
// a new record, so the text is refused instead of being altered.
void CheckField(const std::string &text, const char *what)
{
    if (text.find_first_of("\t\r\n") != std::string::npos)
        throw Exception(std::string("レシピマスタに書き込めません。") + what + "「" + text + "」にタブまたは改行が含まれています。");
}

// Full-width digits and point as ASCII, so grams typed with the input method on still read.
std::string HalfWidthDigits(const std::string &text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        // Past the end this gives 0, so a sequence cut short at the end of the text matches
        // neither case and is copied byte by byte.
        const auto b = [&](std::size_t k) { return i + k < text.size() ? static_cast<unsigned char>(text[i + k]) : 0u; };
        if (b(0) == 0xEF && b(1) == 0xBC && b(2) >= 0x90 && b(2) <= 0x99) {
            // ５ is EF BC 95, and 0x95 - 0x90 = 5 gives '5'.
            out += static_cast<char>('0' + (b(2) - 0x90));
            i += 3;
        } else if (b(0) == 0xEF && b(1) == 0xBC && b(2) == 0x8E) {
            out += '.';
            i += 3;
        } else {
            out += text[i++];
        }
    }
    return out;
}

} // namespace

std::optional<Currency> ParseGrams(const std::string &text)
{
    const std::string ascii = HalfWidthDigits(text);
    // Signs, blanks and exponents are refused here, before the number parser sees them, so "-5"
    // and "1e3" give nullopt.
    if (ascii.empty() || !std::all_of(ascii.begin(), ascii.end(), [](char c) { return (c >= '0' && c <= '9') || c == '.'; }))
        return std::nullopt;
    const std::size_t point = ascii.find('.');
    // "1.00001" has 7 characters with the point at index 1: 7 - 1 - 1 = 5 decimals, one too many.
    // A second point is refused as well.
    if (point != std::string::npos && (ascii.size() - point - 1 > 4 || ascii.find('.', point + 1) != std::string::npos))
        return std::nullopt;
    const auto value = TryParseCurrency(ascii);
    if (!value || *value <= Currency() || *value > MaxGrams)
        return std::nullopt;
    return value;
}

// A line that begins with a TAB has an empty first field and is a food of the latest dish; any
// other line starts a dish. Fields are split as CP932 bytes and decoded afterwards, which works
// because the second byte of a CP932 character is never a TAB.
TRecipeMaster ParseRecipeMaster(const std::string &cp932Text)
{
    TRecipeMaster master;
    // Points into the map. Later insertions do not move the entries of a std::map, so it stays
    // valid until the next dish line replaces it.
    TRecipe *current = nullptr;
    int lineNo = 0;
    for (std::string_view line : SplitLines(cp932Text)) {
        ++lineNo;
        if (line.empty() || line.front() == '#')
            continue;
        const std::vector<std::string_view> fields = SplitTabFields(line);
        if (fields.front().empty()) {
            if (!current)
                Fail(lineNo, "料理の行より前に食品の行があります。");
            if (fields.size() != 4)
                Fail(lineNo, "食品の行は TAB 食品番号 TAB グラム TAB 主材料(1/0) です。");
            TRecipeLine food;
            food.FFoodNumber = std::string(fields[1]);
            // Only the form is checked; whether the food table has this number is not known here.
            if (food.FFoodNumber.size() != 5 ||
                !std::all_of(food.FFoodNumber.begin(), food.FFoodNumber.end(), [](char c) { return c >= '0' && c <= '9'; }))
                Fail(lineNo, "食品番号「" + FromCp932(fields[1]) + "」は5桁の数字ではありません。");
            const auto grams = ParseGrams(std::string(fields[2]));
            if (!grams)
                Fail(lineNo, "グラム「" + FromCp932(fields[2]) + "」は0より大きく100000以下の数ではありません。");
            food.FGrams = *grams;
            if (fields[3] != "1" && fields[3] != "0")
                Fail(lineNo, "主材料の欄は 1 か 0 です。");
            food.FMain = fields[3] == "1";
            current->FLines.push_back(std::move(food));
            continue;
        }
        if (fields.size() < 3 || fields.size() > 4)
            Fail(lineNo, "料理の行は 料理コード TAB よみ TAB 人数 [TAB メモ] です。");
        const auto code = TryParseInt(fields[0]);
        // The code must be spelled just as the writer spells it, so "007" or "+7" is refused and
        // each dish has one form in the file.
        if (!code || std::string(fields[0]) != std::to_string(*code))
            Fail(lineNo, "料理コード「" + FromCp932(fields[0]) + "」は整数ではありません。");
        // Without this check emplace would keep the first recipe, and the foods under the second
        // line would be added to it.
        if (master.count(*code))
            Fail(lineNo, "料理コード " + std::to_string(*code) + " のレシピが2つあります。");
        const auto serves = TryParseInt(fields[2]);
        if (!serves || *serves < 1 || *serves > 1000)
            Fail(lineNo, "人数「" + FromCp932(fields[2]) + "」は1から1000の整数ではありません。");
        TRecipe recipe;
        recipe.FReading = FromCp932(fields[1]);
        recipe.FServes = *serves;
        if (fields.size() == 4)
            recipe.FNote = FromCp932(fields[3]);
        current = &master.emplace(*code, std::move(recipe)).first->second;
    }
    return master;
}

TRecipeMaster LoadRecipeMaster(const std::string &path)
{
    if (!FileExists(path))
        return {};
    return ParseRecipeMaster(ReadFileBytes(path));
}

std::string FormatRecipeMaster(const TRecipeMaster &master)
{
    std::string bytes = ToCp932("# レシピマスタ: 料理コード TAB よみ TAB 人数 TAB メモ、その下に TAB 食品番号 TAB グラム TAB 主材料(1/0)") + "\r\n";
    for (const auto &[code, recipe] : master) {
        // The number of servings alone does not keep a recipe: one with FServes 4 and nothing else
        // is dropped.
        if (recipe.FLines.empty() && recipe.FReading.empty() && recipe.FNote.empty())
            continue;
        CheckField(recipe.FReading, "よみ");
        CheckField(recipe.FNote, "メモ");
        bytes += std::to_string(code) + '\t' + ToCp932(recipe.FReading) + '\t' + std::to_string(recipe.FServes);
        // An empty note is left out together with its TAB; the reader accepts three fields and
        // leaves FNote empty.
        if (!recipe.FNote.empty())
            bytes += '\t' + ToCp932(recipe.FNote);
        bytes += "\r\n";
        for (const TRecipeLine &line : recipe.FLines)
            bytes += '\t' + line.FFoodNumber + '\t' + ShortestDecimal(line.FGrams) + '\t' + (line.FMain ? "1" : "0") + "\r\n";
    }
    return bytes;
}

void SaveRecipeMaster(const std::string &path, const TRecipeMaster &master)
{
    // The whole text is built before the file is touched, so a recipe that is refused halfway
    // through leaves the earlier file as it was.
    WriteFileAtomic(path, FormatRecipeMaster(master));
}

} // namespace mirume
