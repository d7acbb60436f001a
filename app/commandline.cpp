// own
#include "app/commandline.h"
#include "app/version.h"
#include "core/exceptions.h"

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

std::string VersionText() { return std::string("mirume ") + MIRUME_VERSION; }

void PrintUsage(std::ostream &out)
{
    out << "使い方: mirume [--data-dir フォルダ]\n"
           "        mirume --version\n";
}

} // namespace mirume
