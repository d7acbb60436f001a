// own
#include "app/sheetcommand.h"

// lower layers
#include "core/asciicase.h"
#include "core/exceptions.h"
#include "core/numberformat.h"

// std
#include <filesystem>

namespace mirume {

namespace {

// Digits only: signs, blanks and hexadecimal forms are no tab or layout numbers.
int WholeNumber(const std::string &option, const std::string &text)
{
    const std::optional<int> value = TryParseInt(text);
    if (!value || text.empty() || text.find_first_not_of("0123456789") != std::string::npos)
        throw Exception(option + " には 0 以上の整数を指定してください (" + text + ")。");
    return *value;
}

} // namespace

TSheetOptions ParseSheetOptions(const std::vector<std::string> &args)
{
    TSheetOptions options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string &a = args[i];
        const auto value = [&](const char *what) -> const std::string & {
            if (i + 1 >= args.size()) throw Exception(a + " には" + what + "を指定してください。");
            return args[++i];
        };
        if (a == "-o" || a == "--output") {
            options.Output = value("書き出すファイル");
        } else if (a == "--day") {
            options.Day = WholeNumber(a, value("日の番号"));
        } else if (a.rfind("--day=", 0) == 0) {
            options.Day = WholeNumber("--day", a.substr(6));
        } else if (a == "--layout") {
            options.Layout = WholeNumber(a, value("レイアウトの番号"));
        } else if (a.rfind("--layout=", 0) == 0) {
            options.Layout = WholeNumber("--layout", a.substr(9));
        } else if (a.size() > 1 && a[0] == '-') {
            throw Exception("sheet に不明なオプションがあります: " + a);
        } else if (options.File.empty()) {
            options.File = a;
        } else {
            throw Exception("保存ファイルは1つだけ指定してください: " + a);
        }
    }
    if (options.File.empty())
        throw Exception("結果シートにする保存ファイル (.mls) を指定してください。");
    if (options.Output.empty())
        throw Exception("書き出し先を -o ファイル.pdf、-o ファイル.png または -o ファイル.jpg で指定してください。");
    const std::string extension = std::filesystem::path(options.Output).extension().string();
    const std::string lower = AsciiLowerCopy(extension);
    if (lower != ".pdf" && lower != ".png" && lower != ".jpg" && lower != ".jpeg")
        throw Exception("書き出し先の拡張子「" + extension + "」には対応していません。.pdf、.png または .jpg を指定してください。");
    return options;
}

} // namespace mirume
