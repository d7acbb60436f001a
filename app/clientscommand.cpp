// own
#include "app/clientscommand.h"
#include "app/commandfailure.h"
#include "app/recordsession.h"

// lower layers
#include "clients/clientregister.h"
#include "clients/registerimport.h"
#include "core/exceptions.h"
#include "core/fileutils.h"
#include "core/numberformat.h"

// Qt
#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

// std
#include <memory>

namespace mirume {

namespace {

// Runs the client register from the command line. The arguments are first turned into options and
// checked for shape, then one action runs on a register built from the settings and the data
// folder. list and history print tab-separated lines, or JSON for a history; export and backup
// write to the output path and print it; import plans the given files and then commits the plan.
// Parsing has to come first, because the run reads Targets by index and relies on the counts the
// parser has enforced. Errors travel as exceptions, and those thrown during the run become a
// message and exit code 1.
std::string SexText(int sex) { return sex == 1 ? "男" : sex == 2 ? "女" : ""; }
// NullDate means no date and gives an empty text, so the column stays in its place with nothing in
// it.
std::string DateText(double day) { return day == NullDate ? std::string() : FormatShortDate(day); }
// Weight and height as typed; BMI to one decimal as the result sheet shows it.
std::string Figure(const std::optional<double> &value, int decimals = -1)
{
    // A negative decimals asks for the shortest form, which leaves 0 free to mean a whole number:
    // Figure(60.5) gives 60.5, Figure(21.97, 1) gives 22.0, and no value gives an empty column.
    return !value ? std::string() : decimals < 0 ? ShortestDecimal(*value) : FormatFixed(*value, decimals);
}
QString Q(const std::string &text) { return QString::fromStdString(text); }
// A missing value becomes JSON null, so the key stays in the object and a reader can tell unknown
// from 0.
QJsonValue JsonNumber(const std::optional<double> &value) { return value ? QJsonValue(*value) : QJsonValue(); }

// CLIENT is the number list prints or the exact name; a name two clients share is refused.
TClient FindClientArgument(const TClientRegister &reg, const std::string &argument)
{
    // One list serves all the passes below, and the client found is returned by value because the
    // list ends with the function.
    const std::vector<TClient> clients = reg.Clients();
    // A number is tried as an Id before anything else, so "12" finds client 12 even if someone is
    // named "12". A number that no client has falls through to the names.
    if (const std::optional<int> id = TryParseInt(argument))
        for (const TClient &c : clients)
            if (c.Id == *id)
                return c;
    // The name as written first; else as the import matches names, blanks of either width ignored.
    std::vector<TClient> named;
    // All matches are gathered instead of stopping at the first, since a shared name has to be
    // noticed.
    for (const TClient &c : clients)
        if (c.Name == argument)
            named.push_back(c);
    // The looser match runs only when nobody has exactly this name, so an exact name wins over one
    // that differs in blanks.
    if (named.empty())
        for (const TClient &c : clients)
            if (SameClientName(c.Name, argument))
                named.push_back(c);
    if (named.size() == 1)
        return named.front();
    if (named.empty())
        throw Exception("相談者「" + argument + "」は登録されていません。");
    // Two or more are left here. Picking one could export or show the visits of the wrong person,
    // so the message gives the count and points to the numbers.
    throw Exception("「" + argument + "」という名前の相談者が " + std::to_string(named.size()) +
                    " 人います。list の番号で指定してください。");
}

// The lines have no heading. The first column is the Id that FindClientArgument accepts.
void PrintList(const TClientRegister &reg, std::ostream &out)
{
    for (const TClient &c : reg.Clients())
        out << c.Id << '\t' << c.Name << '\t' << DateText(c.Birthday) << '\t' << SexText(c.Sex) << '\t'
            << c.VisitCount << '\t' << DateText(c.LastVisit) << '\n';
}

void PrintHistory(const TClient &client, const std::vector<TVisit> &visits, std::ostream &out)
{
    // The heading and the rows are built separately and must keep the same order: seven fixed
    // columns, one for each serving group with the eaten amount before the target, then one
    // nutrient.
    out << "番号\t来談日\t体重\t身長\tBMI\t目標エネルギー\t摂取エネルギー";
    for (int g = 1; g <= SvCount; ++g)
        out << '\t' << SvName(g) << "（摂取/目標）";
    // NutritionName counts from 1 and EatenNutrients from 0, so 14 here and index 13 in the rows
    // are the same nutrient.
    out << "\t" << NutritionName(14) << "\n";
    (void)client;
    // This is the visit's place in the list, counted from 1, not its Id. VisitArgument takes the
    // same number, so both depend on the order in which Visits returns them.
    int number = 0;
    for (const TVisit &v : visits) {
        const TVisitFigures &f = v.Figures;
        out << ++number << '\t' << DateText(v.Date) << '\t' << Figure(f.Weight) << '\t' << Figure(f.Height) << '\t'
            << Figure(f.Bmi, 1) << '\t' << FormatFixed(f.TargetEnergy, 0) << '\t' << FormatFixed(f.EatenEnergy, 0);
        for (std::size_t g = 0; g < SvCount; ++g)
            out << '\t' << f.EatenServings[g] << '/' << f.TargetServings[g];
        out << '\t' << FormatFixed(f.EatenNutrients[13], 1) << '\n';
    }
}

// The names of diagnose --json where the figures are the same, so the two can be compared.
void PrintHistoryJson(const TClient &client, const std::vector<TVisit> &visits, std::ostream &out)
{
    QJsonArray list;
    int number = 0;
    for (const TVisit &v : visits) {
        const TVisitFigures &f = v.Figures;
        QJsonArray servings, nutrients;
        // Groups are numbered from 1 and the arrays from 0: group 1 reads TargetServings[0]. The
        // nutrients below follow the same rule.
        for (int g = 1; g <= SvCount; ++g)
            servings.append(QJsonObject{{QStringLiteral("group"), g},
                                        {QStringLiteral("target"), f.TargetServings[static_cast<std::size_t>(g - 1)]},
                                        {QStringLiteral("eaten"), f.EatenServings[static_cast<std::size_t>(g - 1)]}});
        // A nutrient without a target keeps its entry, with null as the target.
        for (int n = 1; n <= NutritionCount; ++n)
            nutrients.append(QJsonObject{
                {QStringLiteral("index"), n},
                {QStringLiteral("name"), Q(NutritionName(n))},
                {QStringLiteral("intake"), f.EatenNutrients[static_cast<std::size_t>(n - 1)]},
                {QStringLiteral("target"), JsonNumber(f.TargetNutrients[static_cast<std::size_t>(n - 1)])},
                {QStringLiteral("unit"), Q(NutritionUnit(n))}});
        // BMI and the energies go out unrounded here, unlike in the table. QJsonObject keeps its
        // keys sorted, so the output does not follow the order written here.
        list.append(QJsonObject{{QStringLiteral("number"), ++number},
                                {QStringLiteral("date"), Q(DateText(v.Date))},
                                {QStringLiteral("weight"), JsonNumber(f.Weight)},
                                {QStringLiteral("height"), JsonNumber(f.Height)},
                                {QStringLiteral("bmi"), JsonNumber(f.Bmi)},
                                {QStringLiteral("targetEnergy"), f.TargetEnergy},
                                {QStringLiteral("eatenEnergy"), f.EatenEnergy},
                                {QStringLiteral("servings"), servings},
                                {QStringLiteral("nutrients"), nutrients},
                                {QStringLiteral("details"), Q(f.Diagnosis)},
                                {QStringLiteral("version"), static_cast<qint64>(v.Version)},
                                {QStringLiteral("changedBy"), Q(v.ChangedBy)}});
    }
    // Here "number" is the client's Id, while in a visit it is the place in the list. The sex is
    // given as its code, not as the text that list prints.
    const QJsonObject person{{QStringLiteral("number"), static_cast<qint64>(client.Id)},
                             {QStringLiteral("name"), Q(client.Name)},
                             {QStringLiteral("reading"), Q(client.Reading)},
                             {QStringLiteral("birthday"), Q(DateText(client.Birthday))},
                             {QStringLiteral("sex"), client.Sex}};
    out << QJsonDocument(QJsonObject{{QStringLiteral("client"), person}, {QStringLiteral("visits"), list}})
               .toJson(QJsonDocument::Indented)
               .toStdString();
}

// The result refers into visits, so the caller must keep that vector alive while using it.
const TVisit &VisitArgument(const std::vector<TVisit> &visits, const std::string &argument, const TClient &client)
{
    // With 3 visits, "1" to "3" are accepted and "3" gives visits[2]; "0", "4" or a word is
    // refused. The optional is tested before it is read.
    const std::optional<int> number = TryParseInt(argument);
    if (!number || *number < 1 || *number > static_cast<int>(visits.size()))
        throw Exception("来談の番号「" + argument + "」は " + client.Name + " さんの来談 (1〜" +
                        std::to_string(visits.size()) + ") にありません。");
    return visits[static_cast<std::size_t>(*number - 1)];
}

} // namespace

// The loop sorts the arguments by their form alone, and the checks after it judge the whole. That
// is why -o may stand before the action or after the targets.
TClientsOptions ParseClientsOptions(const std::vector<std::string> &args)
{
    TClientsOptions options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string &a = args[i];
        if (a == "--database" || a == "-o" || a == "--output") {
            // The next argument is taken as the value even when it starts with a dash; only a
            // missing or empty one is refused. A repeated option overwrites the earlier value.
            if (i + 1 >= args.size() || args[i + 1].empty())
                throw Exception(a + (a == "--database" ? " には接続先を指定してください。" : " には書き出すファイルを指定してください。"));
            (a == "--database" ? options.Database : options.Output) = args[++i];
        } else if (a.rfind("--database=", 0) == 0) {
            // The prefix is 11 characters long, so "--database=x" leaves "x".
            options.Database = a.substr(11);
        } else if (a == "--json") {
            options.Json = true;
        } else if (a.size() > 1 && a[0] == '-') {
            // A lone "-" does not count as an option and goes on as a plain word.
            throw Exception("clients に不明なオプションがあります: " + a);
        } else if (options.Action.empty()) {
            options.Action = a;
        } else {
            // The order is kept, as export reads Targets[0] as the client and Targets[1] as the
            // visit.
            options.Targets.push_back(a);
        }
    }
    // Min and Max bound the number of targets, SIZE_MAX meaning no limit. Missing is shown only
    // when there are fewer than Min, so an action with Min 0 leaves it empty.
    struct TArity { const char *Action; std::size_t Min, Max; const char *Missing; };
    static const TArity arities[] = {
        {"list", 0, 0, ""},
        {"import", 1, SIZE_MAX, "取り込む保存ファイル (.mls) かフォルダを指定してください。"},
        {"history", 1, 1, "相談者の番号か名前を指定してください。"},
        {"export", 2, 2, "相談者と来談の番号を指定してください (export 相談者 来談 -o 出力.mls)。"},
        {"backup", 0, 0, ""},
    };
    if (options.Action.empty())
        throw Exception("clients の後に list、import、history、export、backup のどれかを指定してください。");
    const TArity *arity = nullptr;
    for (const TArity &a : arities)
        if (options.Action == a.Action)
            arity = &a;
    if (!arity)
        throw Exception("clients に不明な操作です: " + options.Action);
    if (options.Targets.size() < arity->Min)
        throw Exception(arity->Missing);
    // More than Max targets means Targets[Max] exists and is the first one too many: "history A B"
    // names B.
    if (options.Targets.size() > arity->Max)
        throw Exception("clients " + options.Action + " に余分な引数があります: " + options.Targets[arity->Max]);
    if ((options.Action == "export" || options.Action == "backup") && options.Output.empty())
        throw Exception("書き出し先を -o ファイルで指定してください。");
    if (options.Json && options.Action != "history")
        throw Exception("--json は history にだけ指定できます。");
    return options;
}

int RunClientsCommand(const TClientsOptions &options, const std::string &dataDirOption, std::ostream &out,
                      std::ostream &err)
{
    // Opening the folder and the register happens inside the guarded call too, so a failure there
    // ends in the same message and exit code as one in the action.
    return RunReportingFailure(err, [&]() -> int {
        // Qt SQL finds its drivers as plugins, which needs an application object.
        std::unique_ptr<QCoreApplication> app;
        // QCoreApplication keeps using argc and argv for as long as it lives, so they are static.
        // name is an array because argv needs writable characters.
        static int argc = 1;
        static char name[] = "mirume";
        static char *argv[] = {name, nullptr};
        // Qt allows one application object, so an existing one is used. app is declared before
        // session and reg and is therefore destroyed after them.
        if (!QCoreApplication::instance())
            app = std::make_unique<QCoreApplication>(argc, argv);
        const auto session = TRecordSession::OpenFolder(dataDirOption, err);
        // The option wins over the setting.
        TClientRegister reg({options.Database.empty() ? session->Settings().FClientsDatabase : options.Database,
                             session->DataFolder(), {}});
        if (options.Action == "list") {
            PrintList(reg, out);
        } else if (options.Action == "history") {
            const TClient client = FindClientArgument(reg, options.Targets[0]);
            const std::vector<TVisit> visits = reg.Visits(client.Id);
            options.Json ? PrintHistoryJson(client, visits, out) : PrintHistory(client, visits, out);
        } else if (options.Action == "export") {
            const TClient client = FindClientArgument(reg, options.Targets[0]);
            const std::vector<TVisit> visits = reg.Visits(client.Id);
            const TVisit &visit = VisitArgument(visits, options.Targets[1], client);
            // The visit is read again by its Id to get the record; if it is no longer found, the
            // entry from the list is used.
            WriteFileAtomic(options.Output, reg.FindVisit(visit.Id).value_or(visit).Record);
            out << options.Output << '\n';
        } else if (options.Action == "backup") {
            reg.Backup(options.Output);
            out << options.Output << '\n';
        } else {
            const TVisitContext context{session->Settings(), session->Masters().YearsOldServs(),
                                        session->Masters().NutritionTargets()};
            const std::optional<TImportPlan> plan = PlanImport(ImportFiles(options.Targets), context, reg.Clients());
            // Nothing is reported before the commit is through, so if it throws, its error is not
            // preceded by messages about single files.
            const std::optional<TImportResult> result = CommitImport(reg, *plan);
            for (const TImportFailure &f : plan->Failures)
                err << "読み込めません: " << f.Message << '\n';
            // Visits already in the register are ordinary output and leave the exit code at 0.
            for (const TImportFailure &f : result->AlreadyStored)
                out << f.Message << '\n';
            out << "来談 " << result->Visits << " 件を取り込みました（新しい相談者 " << result->NewClients << " 人）。\n";
            // The readable files are stored by now; the 1 tells a script that some were left out.
            if (!plan->Failures.empty()) {
                err << plan->Failures.size() << " 個のファイルは取り込んでいません。\n";
                return 1;
            }
        }
        out.flush();
        return 0;
    });
}

} // namespace mirume
