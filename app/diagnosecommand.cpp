// own
#include "app/diagnosecommand.h"
#include "app/commandfailure.h"
#include "app/recordsession.h"

// lower layers
#include "core/exceptions.h"
#include "core/numberformat.h"
#include "diagnosis/breakdown.h"
#include "diagnosis/diagnosis.h"
#include "interview/interviewmodel.h"
#include "model/menumodel.h"

// std
#include <cstdio>
#include <exception>
#include <optional>

namespace mirume {

namespace {

// Returns the text as a JSON string literal, quotes included, so callers append it without quoting
// it again.
std::string JsonString(std::string_view text)
{
    std::string out = "\"";
    for (const char ch : text) {
        // Where char is signed, the bytes of a multi-byte UTF-8 character are negative; compared
        // as they are, they would fall below 0x20 and be escaped as control characters.
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c < 0x20) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
                out += escaped;
            } else {
                out += ch;   // UTF-8 passes as it is
            }
        }
    }
    return out + "\"";
}

// The target cell as a number; null when the user left it empty or typed something else.
std::string JsonTarget(const std::string &text)
{
    const std::optional<double> value = TryParseReal(text);
    return value ? ShortestDecimal(*value) : "null";
}

// Drops a CR only when an LF follows it: "a\r\nb" becomes "a\nb", while a lone CR, also one at the
// very end, stays. Only the text report passes through here; JsonReport escapes the details with
// the line ends they have.
std::string WithLf(const std::string &text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n'))
            out += text[i];
    return out;
}

// The target with the nutrient's display decimals, as the intake beside it and the result sheet
// write it (the target grid keeps one decimal for every row); a text that is no number stays as typed.
std::string TargetColumn(const std::string &text, int nutrient)
{
    return TryParseReal(text) ? FormatFixed(ParseCurrencyOrZero(text), NutritionDecimals(nutrient)) : text;
}

std::string TextReport(const TDiagnosisResult &result, const TInterviewModel &interview)
{
    std::string out = WithLf(result.Details());
    for (int n = 1; n <= NutritionCount; ++n)
        out += NutritionName(n) + "\t" + FormatFixed(result.Intake().GetValue(n), NutritionDecimals(n)) + "\t" +
               TargetColumn(interview.TargetText(n), n) + "\t" + NutritionUnit(n) + "\n";
    return out;
}

// The result starts with a comma, so it must follow another member of an object that is still
// open. An item without contributors still gets the key, with an empty array.
std::string JsonContributors(const TBreakdownItem &item)
{
    std::string out = ",\"contributors\":[";
    for (std::size_t i = 0; i < item.Contributors.size(); ++i) {
        const TContributor &c = item.Contributors[i];
        // The separator is made a std::string first, because two plain literals cannot be joined
        // with +. The same form recurs in the loops of JsonReport.
        out += std::string(i > 0 ? "," : "") + "{\"day\":" + std::to_string(c.Day) +
               ",\"meal\":" + std::to_string(c.MealKind) + ",\"slot\":" + std::to_string(c.Slot) +
               ",\"name\":" + JsonString(c.Name) + ",\"amount\":" + ShortestDecimal(c.Amount) +
               ",\"share\":" + FormatFixed(c.Share, 1) + "}";
    }
    return out + "]";
}

// Builds the object by hand in a fixed order of keys. Servings and nutrients both take their
// contributors from one flat breakdown list, so the index arithmetic below has to agree with the
// order in which BuildBreakdown fills it.
std::string JsonReport(const TDiagnosisResult &result, const TInterviewModel &interview, const TMenuDays &menus)
{
    const int days = static_cast<int>(menus.size());
    std::array<std::optional<double>, NutritionCount> targets{};
    // Nutrients count from 1 and the array from 0. A target text that is no number leaves its
    // entry empty, which matches the null that JsonTarget writes for it.
    for (int n = 1; n <= NutritionCount; ++n)
        targets[static_cast<std::size_t>(n - 1)] = TryParseReal(interview.TargetText(n));
    const std::vector<TBreakdownItem> breakdown = BuildBreakdown(menus, result, targets);
    std::string out = "{";
    out += "\"scope\":" + std::to_string(result.Scope());
    out += ",\"days\":" + std::to_string(days);
    out += ",\"targetEnergy\":" + ShortestDecimal(result.TargetEnergy());
    out += std::string(",\"balance\":") + (result.Chart().Balance() ? "true" : "false");
    out += ",\"servings\":[";
    // The serving groups take the front of the breakdown: group 1 reads entry 0, group SvCount
    // reads entry SvCount - 1.
    for (int g = 1; g <= SvCount; ++g) {
        const TServing s = result.Chart().GetServing(g);
        out += std::string(g > 1 ? "," : "") + "{\"group\":" + std::to_string(g) +
               ",\"target\":" + std::to_string(s.Target) + ",\"eaten\":" + std::to_string(s.Volume) +
               JsonContributors(breakdown[static_cast<std::size_t>(g - 1)]) + "}";
    }
    out += "],\"nutrients\":[";
    // The nutrients follow the groups in the breakdown: nutrient 1 reads entry SvCount, directly
    // after the last group.
    for (int n = 1; n <= NutritionCount; ++n) {
        out += std::string(n > 1 ? "," : "") + "{\"index\":" + std::to_string(n) +
               ",\"name\":" + JsonString(NutritionName(n)) +
               ",\"intake\":" + ShortestDecimal(result.Intake().GetValue(n)) +
               ",\"target\":" + JsonTarget(interview.TargetText(n)) + ",\"unit\":" + JsonString(NutritionUnit(n)) +
               JsonContributors(breakdown[static_cast<std::size_t>(SvCount + n - 1)]) + "}";
    }
    out += "],\"details\":" + JsonString(result.Details()) + "}\n";
    return out;
}

} // namespace

// Reads the arguments from left to right in one pass. File and options may come in either order,
// and of several --day options the last one counts.
TDiagnoseOptions ParseDiagnoseOptions(const std::vector<std::string> &args)
{
    TDiagnoseOptions options;
    const auto setDay = [&](const std::string &text) {
        // Digits only: ParseInt's signs, blanks and hexadecimal forms are no day numbers.
        const std::optional<int> day = TryParseInt(text);
        // The digit test refuses texts such as "+3" or "0x10" even where TryParseInt reads them.
        // The upper limit is not known here; DiagnoseReport checks it once the file is loaded.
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
            // Advancing i consumes the value, so the loop does not take it for the file name. In
            // "--day --json" the value is "--json", which setDay refuses.
            setDay(args[++i]);
        } else if (a.rfind("--day=", 0) == 0) {
            // The prefix "--day=" is six characters long. With nothing after it, setDay gets an
            // empty text and throws.
            setDay(a.substr(6));
        } else if (a.size() > 1 && a[0] == '-') {
            // This branch must come after the known options, since it catches whatever else begins
            // with a dash. A single "-" is too short for it and is taken as a file name.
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

// Opens the session, checks the day against the loaded menus, evaluates, and only then formats.
// The text is returned whole, so a failure at any step yields no partial report.
std::string DiagnoseReport(const TDiagnoseOptions &options, const std::string &dataDirOption, std::ostream &warnings)
{
    const auto session = TRecordSession::Open(options.File, dataDirOption, warnings);
    const TMenuModel &menu = session->Menu();
    // Day 0 is the average and days count from 1, so DayCount itself is still valid: a file of 3
    // days accepts 0 to 3 and refuses 4.
    if (options.Day > menu.DayCount())
        throw Exception("日の番号 " + std::to_string(options.Day) + " は範囲外です。" + options.File + " の献立は " +
                        std::to_string(menu.DayCount()) + " 日分です。");
    TDiagnosisResult result;
    try {
        result.Evaluate({menu.Menus(), session->Interview()->GetTargetEnergy(), session->Masters().YearsOldServs()}, options.Day);
    } catch (const EMathError &e) {
        // The error is thrown again with the file name in front of its message. It stays an
        // EMathError and carries the class name of the original, so handlers can still tell the
        // kind of error.
        throw EMathError("保存ファイル " + options.File + " を診断できません。\r\n" + e.Message(), e.ClassName());
    }
    return options.Json ? JsonReport(result, *session->Interview(), menu.Menus())
                        : TextReport(result, *session->Interview());
}

int RunDiagnoseCommand(const TDiagnoseOptions &options, const std::string &dataDirOption, std::ostream &out,
                       std::ostream &err)
{
    return RunReportingFailure(err, [&] {
        // The report is complete before the first character goes to out, so when DiagnoseReport
        // throws, no part of a report has been printed. Warnings of the load go to err and leave
        // the output parseable.
        out << DiagnoseReport(options, dataDirOption, err);
        out.flush();
        return 0;
    });
}

} // namespace mirume
