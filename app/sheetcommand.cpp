// own
#include "app/sheetcommand.h"
#include "app/commandfailure.h"
#include "app/headlessgui.h"
#include "app/recordsession.h"

// lower layers
#include "core/asciicase.h"
#include "core/exceptions.h"
#include "core/fileutils.h"
#include "core/numberformat.h"
#include "diagnosis/diagnosis.h"
#include "diagnosis/resultmodel.h"
#include "report/layout/imagecodec.h"
#include "report/output/pagepainter.h"
#include "sheet/resultsheetday.h"

// Qt
#include <QImage>

// std
#include <exception>
#include <filesystem>

namespace mirume {

namespace {

// Digits only: signs, blanks and hexadecimal forms are no tab or layout numbers.
int WholeNumber(const std::string &option, const std::string &text)
{
    const std::optional<int> value = TryParseInt(text);
    // The digit test comes on top of the parse, so a text the parser would take with a sign is
    // still refused: "+3" fails at its first character, while "007" passes and gives 7.
    if (!value || text.empty() || text.find_first_not_of("0123456789") != std::string::npos)
        throw Exception(option + " には 0 以上の整数を指定してください (" + text + ")。");
    return *value;
}

// Page pictures are taken at the preview's 100 %, on a screen of 96 pixels per inch.
constexpr int PictureDpi = 96;

// OUT.png for page 1, OUT-2.png for page 2, …
std::string PagePath(const std::string &output, int page)
{
    if (page == 1) return output;
    // The extension is read before replace_extension() strips it from path. For "out/a.png" and
    // page 2 the pieces are "out/a", "-2" and ".png", giving "out/a-2.png".
    std::filesystem::path path(output);
    const std::string extension = path.extension().string();
    return path.replace_extension().string() + "-" + std::to_string(page) + extension;
}

} // namespace

// One pass collects the values in whatever order they come, and the checks for missing ones wait
// until the end. A repeated option overwrites the earlier value, but a second file name is an
// error.
TSheetOptions ParseSheetOptions(const std::vector<std::string> &args)
{
    TSheetOptions options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string &a = args[i];
        // Moves i onto the value, so the loop's own ++i then steps past it. The reference a stays
        // bound to the option, which keeps the error messages naming the option and not its value.
        const auto value = [&](const char *what) -> const std::string & {
            if (i + 1 >= args.size()) throw Exception(a + " には" + what + "を指定してください。");
            return args[++i];
        };
        if (a == "-o" || a == "--output") {
            options.Output = value("書き出すファイル");
        } else if (a == "--day") {
            options.Day = WholeNumber(a, value("日の番号"));
        } else if (a.rfind("--day=", 0) == 0) {
            // The prefix "--day=" is 6 characters long, so "--day=3" leaves "3". A bare "--day="
            // leaves an empty text, which WholeNumber refuses.
            options.Day = WholeNumber("--day", a.substr(6));
        } else if (a == "--layout") {
            options.Layout = WholeNumber(a, value("レイアウトの番号"));
        } else if (a.rfind("--layout=", 0) == 0) {
            options.Layout = WholeNumber("--layout", a.substr(9));
        } else if (a.size() > 1 && a[0] == '-') {
            // A lone "-" is too short for this branch and is taken as the file name.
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
    // The extension keeps its typed spelling for the message; only the comparison uses lower case,
    // so "A.PDF" is accepted. A bare ".png" counts as a name without extension and is refused.
    const std::string extension = std::filesystem::path(options.Output).extension().string();
    const std::string lower = AsciiLowerCopy(extension);
    if (lower != ".pdf" && lower != ".png" && lower != ".jpg" && lower != ".jpeg")
        throw Exception("書き出し先の拡張子「" + extension + "」には対応していません。.pdf、.png または .jpg を指定してください。");
    return options;
}

int RunSheetCommand(const TSheetOptions &options, const std::string &dataDirOption, std::ostream &out,
                    std::ostream &err)
{
    // Declared outside the lambda so that it outlives the session, the sheet and the images made
    // inside.
    THeadlessGui gui;
    gui.Ensure();
    return RunReportingFailure(err, [&] {
        const auto session = TRecordSession::Open(options.File, dataDirOption, err);
        const int days = session->Menu().DayCount();
        // Day 0 stands for all days, so the last valid number equals the day count: with 3 days, 3
        // passes and 4 throws. This must precede the evaluation and the advice lookup, which both
        // use the number.
        if (options.Day > days)
            throw Exception("日の番号 " + std::to_string(options.Day) + " は範囲外です。" + options.File + " の献立は " +
                            std::to_string(days) + " 日分です。");
        // An explicit 0 counts as given and overrides the setting for this run.
        const int layout = options.Layout.value_or(session->Settings().FResultSheetLayout);
        const std::unique_ptr<TResultSheetDay> sheet = TResultSheetDay::Load(session->ResourceFolder(), layout);

        // The tab as the result screen shows it: its diagnosis with the balance judged, and
        // the advice the save file holds for it, within the screen's seven lines.
        TDiagnosisResult result;
        // Must run before SetSource, which takes the chart from this result.
        result.Evaluate({session->Menu().Menus(), session->Interview()->GetTargetEnergy(), session->Masters().YearsOldServs()},
                        options.Day);
        sheet->SetSource({*session->Interview(), session->Menu().Menus(), session->Settings(), result.Chart(), options.Day,
                          TResultModel::LimitAdviceLines(session->Menu().Advices().GetValue(options.Day))});
        sheet->BuildPages();
        // Written all the same, as the preview would print it; the counsellor hears what is missing.
        if (const std::string cut = sheet->AdviceCutMessage(); !cut.empty()) err << "警告: " << cut << '\n';

        // Lowered again because Output still holds the spelling the user typed.
        const std::string extension = AsciiLowerCopy(std::filesystem::path(options.Output).extension().string());
        if (extension == ".pdf") {
            sheet->SavePdf(options.Output);
            out << options.Output << '\n';
            return 0;
        }
        for (int i = 0; i < sheet->PageCount(); ++i) {
            const QImage image = RenderPage(sheet->Pages(i), PictureDpi, 1.0);
            const std::string path = PagePath(options.Output, i + 1);
            // ParseSheetOptions lets only .png, .jpg and .jpeg get this far, so whatever is not
            // PNG is JPEG.
            WriteFileAtomic(path, EncodeImage(image, extension == ".png" ? TImageFormat::Png : TImageFormat::Jpeg));
            // Printed after the write, so if a later page throws, out lists just the pages already
            // written.
            out << path << '\n';
        }
        return 0;
    });
}

} // namespace mirume
