// own
#include "app/commandline.h"
#include "app/clientscommand.h"
#include "app/diagnosecommand.h"
#include "app/exportcommand.h"
#include "app/foodscommand.h"
#include "app/mediacommand.h"
#include "app/sheetcommand.h"
#include "app/version.h"

// lower layers
#include "core/asciicase.h"
#include "core/exceptions.h"
#include "core/numberformat.h"

// std
#include <algorithm>
#include <optional>
#include <string_view>

namespace mirume {

namespace {

// Sorts the program's arguments into a sub-command with its own arguments or options for the
// windows, and prints the usage. ParseCommandLine takes out the global options wherever they
// stand, then looks at the first remaining word: a name in SubCommands gets the rest unparsed, and
// anything that is not a command goes to TakeWindowArgs. Mistakes found here are returned in
// UsageError, not thrown. The small Run functions give the commands one signature for the table
// and parse a command's own arguments only when it runs.
int RunDiagnose(const TCommandLine &commandLine, std::ostream &out, std::ostream &err)
{
    return RunDiagnoseCommand(ParseDiagnoseOptions(commandLine.CommandArgs), commandLine.DataDir, out, err);
}

int RunSheet(const TCommandLine &commandLine, std::ostream &out, std::ostream &err)
{
    return RunSheetCommand(ParseSheetOptions(commandLine.CommandArgs), commandLine.DataDir, out, err);
}

// Qt's own options that QApplication reads, with or without a value; anything else that
// starts with "-" is a mistake.
struct TQtOption
{
    // Written with a single dash, the form FindQtOption reduces its argument to.
    std::string_view Name;
    // True when the next argument belongs to the option and has to reach Qt with it.
    bool HasValue;
};
// An option that is not listed is refused as unknown. A wrong HasValue would either leave the
// value behind as a stray argument or swallow the one that follows.
constexpr TQtOption QtOptions[] = {
    {"-platform", true}, {"-platformpluginpath", true}, {"-platformtheme", true}, {"-plugin", true},
    {"-display", true}, {"-geometry", true}, {"-qwindowgeometry", true}, {"-title", true},
    {"-qwindowtitle", true}, {"-qwindowicon", true}, {"-style", true}, {"-stylesheet", true},
    {"-session", true}, {"-name", true}, {"-reverse", false}, {"-widgetcount", false},
    {"-nograb", false}, {"-dograb", false}, {"-sync", false},
};

// "--style" is cut to "-style" and must then equal a whole name. The result points into the
// constant table and stays valid; null means it is not one of Qt's options.
const TQtOption *FindQtOption(std::string_view arg)
{
    // Qt accepts its options with one or two dashes.
    if (arg.substr(0, 2) == "--")
        arg.remove_prefix(1);
    for (const TQtOption &option : QtOptions)
        if (option.Name == arg)
            return &option;
    return nullptr;
}

// The window options out of the arguments after the global ones; false with the reason in
// UsageError for anything the windows do not know.
// A path with the given extension, in any letter case.
bool IsFileArgument(const std::string &arg, std::string_view extension)
{
    // The argument must be longer than the extension, so ".mls" alone is no file, and arg[0] and
    // the cut stay in range. "A.MLS" is cut at 1 and matches ".mls". Whether the file exists is
    // not asked.
    return arg.size() > extension.size() && arg[0] != '-' &&
           AsciiEqualsIgnoreCase(std::string_view(arg).substr(arg.size() - extension.size()), extension);
}

bool TakeWindowArgs(const std::vector<std::string> &args, TCommandLine &result)
{
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string &arg = args[i];
        TWindowOptions &w = result.Window;
        // The three options with a value share one path: target is the field to fill, or null when
        // the argument is none of them.
        std::string *target = arg == "--screenshot" ? &w.Screenshot
                              : arg == "--open"     ? &w.OpenFile
                              : arg == "--window"   ? &w.Window
                                                    : nullptr;
        if (target) {
            // The next argument is taken as it is, even with a leading dash, so a file whose name
            // starts with one can be given this way.
            if (i + 1 >= args.size() || args[i + 1].empty()) {
                result.UsageError = arg + (target == &w.Window ? " には画面の名前を指定してください。"
                                                               : " にはファイル名を指定してください。");
                return false;
            }
            *target = args[++i];
            continue;
        }
        // Tested after the program's own options, and passed on in the spelling the user gave.
        if (const TQtOption *qt = FindQtOption(arg)) {
            result.QtArgs.push_back(arg);
            // A value missing at the end of the line is no error here; the option goes to Qt
            // alone.
            if (qt->HasValue && i + 1 < args.size())
                result.QtArgs.push_back(args[++i]);
            continue;
        }
        // A file manager opens a record or a backup with the file's path alone.
        if (IsFileArgument(arg, ".mls") && w.OpenFile.empty()) {
            // Only the first bare record is taken. A second one, or one that follows --open, finds
            // OpenFile filled and ends in the error below.
            w.OpenFile = arg;
            continue;
        }
        // Backups have a field of their own, so one record and one backup may be given together.
        if (IsFileArgument(arg, ".mlb") && w.RestoreFile.empty()) {
            w.RestoreFile = arg;
            continue;
        }
        result.UsageError = (!arg.empty() && arg[0] == '-' ? "不明なオプションです: " : "不明な引数です: ") + arg;
        return false;
    }
    // Checked after the loop, so --window may come before --screenshot.
    if (!result.Window.Window.empty() && result.Window.Screenshot.empty()) {
        result.UsageError = "--window は --screenshot と一緒に指定してください。";
        return false;
    }
    return true;
}

int RunExport(const TCommandLine &commandLine, std::ostream &out, std::ostream &err)
{
    return RunExportCommand(ParseExportOptions(commandLine.CommandArgs), commandLine.DataDir, out, err);
}

// The words go on unparsed here, as for dishes; these two commands have no options structure to
// fill first.
int RunFoods(const TCommandLine &commandLine, std::ostream &out, std::ostream &err)
{
    return RunFoodsCommand(commandLine.CommandArgs, commandLine.DataDir, out, err);
}

int RunDishes(const TCommandLine &commandLine, std::ostream &out, std::ostream &err)
{
    return RunDishesCommand(commandLine.CommandArgs, commandLine.DataDir, out, err);
}

int RunClients(const TCommandLine &commandLine, std::ostream &out, std::ostream &err)
{
    return RunClientsCommand(ParseClientsOptions(commandLine.CommandArgs), commandLine.DataDir, out, err);
}

int RunMedia(const TCommandLine &commandLine, std::ostream &out, std::ostream &err)
{
    return RunMediaCommand(ParseMediaOptions(commandLine.CommandArgs), commandLine.DataDir, out, err);
}

} // namespace

const std::vector<TSubCommand> &SubCommands()
{
    // Static, so the pointers ParseCommandLine hands out stay valid. Each entry has the name, the
    // usage line, the description and the function to run. PrintUsage adds the line break after a
    // usage line but none after a description, so descriptions must end with their own.
    static const std::vector<TSubCommand> commands = {
        {"clients", "clients [--data-dir フォルダ] [--database URL] list|import 保存ファイル.mls…|フォルダ|history 相談者 [--json]|export 相談者 来談 -o 出力.mls|backup -o 出力",
         "clients: 相談者の記録です。list は相談者の一覧 (番号、名前、生年月日、性別、来談数、最終来談日)、\n"
         "         import は保存ファイルかフォルダの取り込み、history は来談ごとの日付と数値、\n"
         "         export は来談を保存ファイルに書き出し、backup は記録全体の複製です。相談者は list の番号か名前、\n"
         "         来談は history の番号です。URL は PostgreSQL の接続 URI (省略時は設定、なければデータフォルダのファイル)。\n",
         RunClients},
        {"diagnose", "diagnose [--data-dir フォルダ] 保存ファイル.mls [--day 日] [--json]",
         "diagnose: 保存ファイルを読み込み、診断結果を表示します。--day 0 (省略時) は全日の平均、\n"
         "          k は k 日目です。--json で JSON 形式で出力します。\n",
         RunDiagnose},
        {"export", "export [--data-dir フォルダ] 保存ファイル.mls -o 出力.csv|出力.xlsx",
         "export: 保存ファイルの献立と診断を表にして、CSV または Excel 形式で書き出します。\n", RunExport},
        {"foods", "foods [--data-dir フォルダ] [語…]",
         "foods: 食品成分表から名前・よみ・食品番号に語を含む食品を探し、食品番号、食品名、可食部100 g当たりの\n"
         "       14栄養素を1行ずつ書き出します (語がなければ全食品)。出典: 日本食品標準成分表（八訂）増補2023年\n", RunFoods},
        {"dishes", "dishes [--data-dir フォルダ] [語…] | dishes [--data-dir フォルダ] --check",
         "dishes: 料理マスタから名前・よみに語を含む料理を、コード、名前、クラス、料理区分、5つのSv、14栄養素、\n"
         "        レシピの裏付けとともに書き出します。--check はレシピと値の違う料理を挙げ、1つでもあれば 1 で終わります。\n",
         RunDishes},
        {"media", "media [--data-dir フォルダ] ひな形.xlsx 保存ファイル.mls -o 出力.xlsx",
         "media: 保存ファイルの内容で媒体のひな形を記入し、出力.xlsx に書き出します。\n", RunMedia},
        {"sheet", "sheet [--data-dir フォルダ] 保存ファイル.mls [--day 日] [--layout 0|1] -o 出力.pdf|出力.png|出力.jpg",
         "sheet: 保存ファイルの結果シートを PDF または画像に書き出します。--day は結果画面のタブ (0 は合計)、\n"
         "       --layout は 0 (献立レイアウト) か 1 (グラフレイアウト) で、省略時は設定のレイアウトです。\n",
         RunSheet},
    };
    return commands;
}

TCommandLine ParseCommandLine(const std::vector<std::string> &args)
{
    TCommandLine result;
    std::vector<std::string> rest;
    // The global options are recognised after a sub-command's name as well: in "clients list
    // --data-dir D" the command receives only "list". The words left over keep their order.
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string &a = args[i];
        if (a == "--version") {
            // Reading goes on after this flag and after --help, so a later mistake still sets
            // UsageError.
            result.Version = true;
        } else if (a == "--help" || a == "-h") {
            result.Help = true;
        } else if (a == "--data-dir") {
            // The first mistake ends the parsing, and what follows is not looked at.
            if (i + 1 >= args.size() || args[i + 1].empty()) {
                result.UsageError = "--data-dir にはフォルダを指定してください。";
                return result;
            }
            result.DataDir = args[++i];
        } else if (a.rfind("--data-dir=", 0) == 0) {
            // The prefix is 11 characters long, so "--data-dir=D" leaves "D".
            result.DataDir = a.substr(11);
        } else {
            rest.push_back(a);
        }
    }
    // A first word that is no option names the sub-command.
    if (!rest.empty() && !rest.front().empty() && rest.front()[0] != '-' && !IsFileArgument(rest.front(), ".mls") &&
        !IsFileArgument(rest.front(), ".mlb")) {
        const auto &commands = SubCommands();
        const auto found = std::find_if(commands.begin(), commands.end(),
                                        [&](const TSubCommand &c) { return rest.front() == c.Name; });
        // A plain word in first place can only be a command, so a misspelt one is reported as such
        // and not as a stray argument.
        if (found == commands.end()) {
            result.UsageError = "不明なサブコマンドです: " + rest.front();
            return result;
        }
        // Points into the static table, so it outlives the result it is stored in.
        result.Command = &*found;
        result.CommandArgs.assign(rest.begin() + 1, rest.end());
        return result;
    }
    // The return value is not needed, since a failure has left its reason in UsageError. A
    // command's name after a window option also ends up here and is refused as an unknown
    // argument.
    TakeWindowArgs(rest, result);
    return result;
}

std::string VersionText() { return std::string("mirume ") + MIRUME_VERSION; }

void PrintUsage(std::ostream &out, const std::vector<std::string> &windowNames)
{
    out << "使い方: mirume [--data-dir フォルダ] [--open 保存ファイル.mls] [--screenshot 画像.png [--window 画面]]\n";
    // The table is walked twice, so that all the usage lines stand together above the longer
    // descriptions.
    for (const TSubCommand &command : SubCommands())
        out << "        mirume " << command.Usage << '\n';
    out << "        mirume --version\n"
           "\n";
    for (const TSubCommand &command : SubCommands())
        out << command.Description;
    out << "--open: 起動時に保存ファイルを読み込みます。\n"
           "--screenshot: 起動後の画面が表示されたら PNG 画像に保存して終了します。\n"
           "--window: --screenshot で保存する画面です (";
    // The comma goes before every name but the first, giving "a, b" with none at the end.
    for (std::size_t i = 0; i < windowNames.size(); ++i)
        out << (i ? ", " : "") << windowNames[i];
    // The first name is announced as the default, so the caller has to put the default window
    // first. The test for an empty list is needed because front() may not be called on one.
    out << "。省略時は " << (windowNames.empty() ? std::string() : windowNames.front()) << ")。\n"
           "          result:k は結果画面をタブ k (0 = 合計、k = k日目) で写します。\n";
}

} // namespace mirume
