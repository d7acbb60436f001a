// Start-up cost of the dish master against the floor of reading it at all: a CookMaster.txt of
// 20,000 dishes in the shipped format (the shipped rows again and again under new codes, in a
// shuffled order so the sort works), loaded end to end (file read, CP932 decode, split,
// convert, stable sort), beside glibc iconv reading and decoding the same file in-process.
//
//   taskset -c N bench_masters [RUNS]        (default 15 runs of each, alternating)

// own
#include "benchclock.h"
#include "tempfolder.h"
#include "bigmaster.h"
#include "iconvreference.h"

// lower layers
#include "core/fileutils.h"
#include "model/masterfiles.h"

// std
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

using namespace mirume;

constexpr int DishCount = 20000;

} // namespace

int main(int argc, char **argv)
{
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
    const std::string folder = bench::TempFolder();
    const std::string path = folder + "/" + CookMasterFileName;

    bench::WriteLargeCookMaster(std::string(MIRUME_RESOURCE_DIR) + "/defaults", path, DishCount);
    std::printf("CookMaster.txt: %d dishes, %.2f MB (the shipped rows under new codes)\n", DishCount,
                double(std::filesystem::file_size(path)) / 1e6);

    bench::TIconvReference iconvReference;
    TCookList loaded;
    const bench::TPair pair = bench::Alternate(
        runs, [&] { iconvReference.Decode(path); },
        [&] {
            LoadCookMaster(path, loaded);
            if (loaded.size() != DishCount)
                std::abort();
        },
        [&] { loaded.clear(); });   // freeing the list is no part of the load
    bench::Print("LoadCookMaster (20,000 dishes)", "iconv CP932→UTF-8 of the file", pair, runs);

    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    return 0;
}
