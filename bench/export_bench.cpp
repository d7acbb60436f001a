// Where 書き出し of a long record goes, each step beside the floor of reading the file at all
// (glibc iconv decoding it in-process): the save file read into the record, the table built
// from it, the .xlsx written by our writer and, as the writer's own floor, by libxlsxwriter
// alone given the same cells and formats, and the CSV written.
//
//   bench/record_bench.py --keep DIR --files days1000 --commands diagnose   (makes DIR/days1000.mls)
//   taskset -c N bench_export DIR/days1000.mls [RUNS]        (default 7 runs of each, alternating)

// own
#include "benchclock.h"
#include "iconvreference.h"
#include "tempfolder.h"

// lower layers
#include "app/export/recordfile.h"
#include "app/export/recordtable.h"
#include "app/recordsession.h"

// std
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

#include <xlsxwriter.h>

namespace {

using namespace mirume;

// The calls our writer makes for these cells and nothing else: no checks, no conversions.
void WriteWithLibraryAlone(const TRecordTable &table, const std::string &path)
{
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    lxw_workbook *book = workbook_new_opt(path.c_str(), &options);
    lxw_worksheet *sheet = workbook_add_worksheet(book, table.SheetName().c_str());
    lxw_format *header = workbook_add_format(book);
    format_set_bold(header);
    lxw_format *numbers[10];
    for (int d = 0; d < 10; ++d) {
        numbers[d] = workbook_add_format(book);
        format_set_num_format(numbers[d], d == 0 ? "0" : ("0." + std::string(static_cast<std::size_t>(d), '0')).c_str());
    }
    worksheet_freeze_panes(sheet, 1, 0);
    for (std::size_t c = 0; c < table.Header().size(); ++c)
        worksheet_write_string(sheet, 0, static_cast<lxw_col_t>(c), table.Header()[c].c_str(), header);
    lxw_row_t row = 1;
    for (const auto &cells : table.Rows()) {
        for (std::size_t c = 0; c < cells.size(); ++c) {
            const TRecordCell &cell = cells[c];
            if (cell.Number) {
                const std::size_t point = cell.Text.find('.');
                const std::size_t decimals = point == std::string::npos ? 0 : cell.Text.size() - point - 1;
                worksheet_write_number(sheet, row, static_cast<lxw_col_t>(c), *cell.Number,
                                       numbers[std::min<std::size_t>(decimals, 9)]);
            } else if (!cell.Text.empty()) {
                worksheet_write_string(sheet, row, static_cast<lxw_col_t>(c), cell.Text.c_str(), nullptr);
            }
        }
        ++row;
    }
    if (workbook_close(book) != LXW_NO_ERROR)
        std::abort();
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_export FILE.mls [RUNS]\n");
        return 2;
    }
    const std::string file = argv[1];
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 7;
    const std::string folder = bench::TempFolder();
    const std::string data = folder + "/data";
    const std::string xlsx = folder + "/out.xlsx", csv = folder + "/out.csv";

    const auto session = TRecordSession::Open(file, data, std::cerr);
    const TRecordTable table = TRecordTable::Build(session->Menu(), *session->Interview(), session->Masters().YearsOldServs());
    std::printf("%s: %.2f MB, %zu rows of %d cells\n", file.c_str(), double(std::filesystem::file_size(file)) / 1e6,
                table.Rows().size(), TRecordTable::ColumnCount);

    bench::TIconvReference iconv;
    const auto reference = [&] { iconv.Decode(file); };
    const char *floor = "iconv CP932→UTF-8 of the file";
    double sum = 0, iconvSeconds = 0;
    const auto step = [&](const char *what, const std::function<void()> &own) {
        const bench::TPair pair = bench::Alternate(runs, reference, own);
        bench::Print(what, floor, pair, runs);
        iconvSeconds = pair.Reference;
        return pair.Own;
    };
    sum += step("save file read (OpenWork)", [&] { session->OpenWork(file); });
    sum += step("table built (TRecordTable::Build)",
                [&] { TRecordTable::Build(session->Menu(), *session->Interview(), session->Masters().YearsOldServs()); });
    const double library = step("  libxlsxwriter alone, same cells", [&] { WriteWithLibraryAlone(table, xlsx); });
    const double writer = step(".xlsx written (WriteRecordXlsx)", [&] { WriteRecordXlsx(table, xlsx); });
    sum += writer;
    step(".csv written (WriteRecordCsv)", [&] { WriteRecordCsv(table, csv); });
    std::printf("read + table + .xlsx: %.3f s = %.1f× iconv (goal 10×); libxlsxwriter's own share %.3f s = %.1f× iconv\n",
                sum, sum / iconvSeconds, library, library / iconvSeconds);

    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    return 0;
}
