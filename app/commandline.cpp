// own
#include "app/commandline.h"
#include "app/version.h"
#include "core/exceptions.h"
#include "core/numberformat.h"

// std
#include <optional>

namespace mirume {

TCommandLine ParseCommandLine(const std::vector<std::string> &args)
{
    TCommandLine result;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string &a = args[i];
        if (a == "--version") {
            result.Version = true;
        } else if (a == "--help" || a == "-h") {
            result.Help = true;
        } else if (a == "--data-dir") {
            if (i + 1 >= args.size()) throw Exception("--data-dir にはフォルダを指定してください。");
            result.DataDir = args[++i];
        } else if (a.rfind("--data-dir=", 0) == 0) {
            result.DataDir = a.substr(11);
        } else {
            result.Rest.push_back(a);
        }
    }
    return result;
}

bool IsDiagnoseCommand(const TCommandLine &commandLine)
{
    return !commandLine.Rest.empty() && commandLine.Rest.front() == "diagnose";
}

TDiagnoseOptions ParseDiagnoseOptions(const std::vector<std::string> &args)
{
    TDiagnoseOptions options;
    const auto setDay = [&](const std::string &text) {
        // Digits only: ParseInt's signs, blanks and hexadecimal forms are no day numbers.
        const std::optional<int> day = TryParseInt(text);
        if (!day || text.empty() || text.find_first_not_of("0123456789") != std::string::npos)
            throw Exception("--day には 0 以上の整数を指定してください (" + text + ")。");
        options.Day = *day;
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string &a = args[i];
        if (a == "--json") {
            options.Json = true;
        } else if (a == "--day") {
            if (i + 1 >= args.size()) throw Exception("--day には日の番号を指定してください。");
            setDay(args[++i]);
        } else if (a.rfind("--day=", 0) == 0) {
            setDay(a.substr(6));
        } else if (a.size() > 1 && a[0] == '-') {
            throw Exception("diagnose に不明なオプションがあります: " + a);
        } else if (options.File.empty()) {
            options.File = a;
        } else {
            throw Exception("保存ファイルは1つだけ指定してください: " + a);
        }
    }
    if (options.File.empty())
        throw Exception("診断する保存ファイル (.mls) を指定してください。");
    return options;
}

std::string VersionText() { return std::string("mirume ") + MIRUME_VERSION; }

void PrintUsage(std::ostream &out)
{
    out << "使い方: mirume [--data-dir フォルダ] [--open 保存ファイル.mls] [--screenshot 画像.png]\n"
           "        mirume diagnose [--data-dir フォルダ] 保存ファイル.mls [--day 日] [--json]\n"
           "        mirume --version\n"
           "\n"
           "diagnose: 保存ファイルを読み込み、診断結果を表示します。--day 0 (省略時) は全日の平均、\n"
           "          k は k 日目です。--json で JSON 形式で出力します。\n"
           "--open: 起動時に保存ファイルを読み込みます。\n"
           "--screenshot: 起動後のメイン画面を PNG 画像に保存して終了します。\n";
}

} // namespace mirume
