// own
#include "app/exportcommand.h"
#include "app/commandfailure.h"
#include "app/recordsession.h"

// lower layers
#include "core/exceptions.h"

namespace mirume {

// Reads the arguments of the export command and runs it: the parsed options name the save file and
// the output, a session opened on the file writes the table, and the output path is printed once
// that has succeeded.
TExportOptions ParseExportOptions(const std::vector<std::string> &args)
{
    TExportOptions options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string &a = args[i];
        if (a == "-o" || a == "--output") {
            if (i + 1 >= args.size())
                throw Exception(a + " には書き出すファイルを指定してください。");
            // Takes the next argument whatever it looks like, even one starting with a dash; a
            // repeated -o replaces the earlier path.
            options.Output = args[++i];
        } else if (a.size() > 1 && a[0] == '-') {
            throw Exception("export に不明なオプションがあります: " + a);
        } else if (options.File.empty()) {
            options.File = a;
        } else {
            throw Exception("保存ファイルは1つだけ指定してください: " + a);
        }
    }
    if (options.File.empty())
        throw Exception("書き出す保存ファイル (.mls) を指定してください。");
    if (options.Output.empty())
        throw Exception("書き出し先を -o ファイル.csv または -o ファイル.xlsx で指定してください。");
    return options;
}

int RunExportCommand(const TExportOptions &options, const std::string &dataDirOption, std::ostream &out,
                     std::ostream &err)
{
    return RunReportingFailure(err, [&] {
        const auto session = TRecordSession::Open(options.File, dataDirOption, err);
        try {
            session->ExportRecord(options.Output);
        } catch (const EMathError &e) {
            // Puts the save file's name before the message and keeps the class name of the
            // original error. Failures of Open and other exceptions pass unchanged.
            throw EMathError("保存ファイル " + options.File + " を書き出せません。\r\n" + e.Message(), e.ClassName());
        }
        out << options.Output << '\n';
        return 0;
    });
}

} // namespace mirume
