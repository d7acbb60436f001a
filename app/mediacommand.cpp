// own
#include "app/mediacommand.h"
#include "app/commandfailure.h"
#include "app/headlessgui.h"
#include "app/recordsession.h"

// lower layers
#include "core/asciicase.h"
#include "core/exceptions.h"
#include "diagnosis/diagnosis.h"
#include "media/komapicture.h"
#include "media/mediarun.h"

// Qt

// std
#include <filesystem>
#include <memory>

namespace mirume {

// Turns command-line arguments into checked options, then fills a hand-out template with the
// results of a saved record. Parsing rejects bad arguments by exception before any record is
// loaded. The run opens the template, loads the record, computes the overall result and passes
// both to the filling step, which calls back for a chart picture. Its exit code is 0 on success
// and 1 when filling stopped with an error.
TMediaOptions ParseMediaOptions(const std::vector<std::string> &args)
{
    TMediaOptions options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string &a = args[i];
        if (a == "-o" || a == "--output") {
            if (i + 1 >= args.size()) throw Exception(a + " には書き出すファイル (.xlsx) を指定してください。");
            // The increment consumes the value, so it is not read as a file name in the next
            // round.
            options.Output = args[++i];
        } else if (a.size() > 1 && a[0] == '-') {
            // A lone "-" is not an option and counts as a file name.
            throw Exception("media に不明なオプションがあります: " + a);
        } else if (options.Template.empty()) {
            options.Template = a;
        } else if (options.File.empty()) {
            options.File = a;
        } else {
            throw Exception("ひな形と保存ファイルは1つずつ指定してください: " + a);
        }
    }
    if (options.Template.empty()) throw Exception("記入するひな形 (.xlsx) を指定してください。");
    if (options.File.empty()) throw Exception("読み込む保存ファイル (.mls) を指定してください。");
    if (options.Output.empty()) throw Exception("書き出し先を -o ファイル.xlsx で指定してください。");
    // The comparison ignores ASCII case, so "a.XLSX" passes, while the message shows the extension
    // as typed.
    const std::string extension = std::filesystem::path(options.Output).extension().string();
    if (AsciiLowerCopy(extension) != ".xlsx")
        throw Exception("書き出し先の拡張子「" + extension + "」には対応していません。.xlsx を指定してください。");
    std::error_code error;
    // Compares the files themselves, so two spellings of one path are caught. With the error code
    // argument, an output that does not exist yet gives false instead of an exception.
    if (std::filesystem::equivalent(options.Template, options.Output, error))
        throw Exception("書き出し先がひな形と同じです。ひな形は書き換えません: " + options.Output);
    return options;
}

int RunMediaCommand(const TMediaOptions &options, const std::string &dataDirOption, std::ostream &out, std::ostream &err)
{
    return RunReportingFailure(err, [&] {
        // Opened before the record, since the template decides whether the GUI is prepared.
        TMediaTemplate handout(options.Template);
        // The chart's numbers are text, which needs a GUI application; it is made only when the
        // hand-out has a chart, and its fonts are read while the record loads.
        THeadlessGui gui;
        if (handout.DrawsChart())
            gui.Prepare();
        const auto session = TRecordSession::Open(options.File, dataDirOption, err);
        const TOverallResult overall =
            PrepareOverallResult({session->Menu().Menus(), session->Interview()->GetTargetEnergy(), session->Masters().YearsOldServs()});
        const TMediaSource source{*session->Interview(), session->METs(), session->Menu(), overall, session->Settings()};
        const TChartPicture picture = [&gui](const TBalanceXInfo &chart, int size) {
            // Runs only when a picture is asked for. The lambda holds gui by reference, so it must
            // not outlive this block.
            gui.Ensure();
            return BalanceXPng(chart, size);
        };
        const TMediaRunResult result = handout.Fill(options.Output, source, picture);
        // An error can still leave a partly filled workbook; its path then goes to err, and out
        // stays empty.
        if (!result.Error.empty()) {
            err << result.Error << '\n';
            err << "途中まで記入したブックを書き出しました: " << result.Output << '\n';
            return 1;
        }
        out << result.Output << '\n';
        return 0;
    });
}

} // namespace mirume
