// The client register at a clinic's size, each figure beside the target it has to meet:
// opening the 相談者 window over 2,000 clients and 20,000 visits (the register opened, the
// list read and the window painted once), a 経過 of 100 visits drawn, and 1,000 save files
// imported (read, diagnosed and stored). SQLite in a private folder; offscreen windows.
//
//   taskset -c N bench_clients [RUNS]        (default 5 runs of each)

// own
#include "benchclock.h"
#include "tempfolder.h"

// lower layers
#include "clients/clientsmodel.h"
#include "clients/forms/clientsform.h"
#include "clients/forms/trendform.h"
#include "clients/registerimport.h"
#include "core/fileutils.h"
#include "interview/nutritiontargets.h"
#include "model/masterfiles.h"
#include "model/settings.h"
#include "ui/dialogs/qtdialogs.h"

// Qt
#include <QApplication>
#include <QImage>
#include <QPainter>

// std
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

using namespace mirume;

// Fills a client register in a temporary folder, then times opening the client window, drawing a
// trend and importing save files, and prints the median of each. The stored visits share one set
// of figures worked out beforehand, so filling the register costs no diagnosis, while the import
// reads every file for itself. The filled register is closed before the timed runs open it again,
// and each import starts on an empty one. A missed target is only printed; a wrong import result
// aborts the program.
std::string PersonRecord(const std::string &sample, int person)
{
    std::string bytes = sample;
    const std::string oldDay = "1985/06/15";
    // The sample must contain this birthday: if find fails, replace throws. Person 0 is born on
    // the base day and person 31 is born 31 days later, so each number has its own birthday.
    bytes.replace(bytes.find(oldDay), oldDay.size(), FormatShortDate(EncodeDate(1950, 1, 1) + person));
    return bytes;
}

void Report(const char *what, const std::vector<double> &seconds, double targetMs)
{
    // Seconds in, milliseconds out; a median exactly on the target still counts as ok.
    const double ms = bench::Median(seconds) * 1000;
    std::printf("%-52s %9.1f ms   target <= %6.0f ms   %s\n", what, ms, targetMs, ms <= targetMs ? "ok" : "OVER");
}

} // namespace

int main(int argc, char **argv)
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    // Read after QApplication has taken its own options out of argv. Text that is no number gives
    // 0, which is raised to 1 run.
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const std::string resources = MIRUME_RESOURCE_DIR;
    TSettings settings;
    TYearsOldServList servs;
    TNutritionTargets targets;
    LoadYearsOldServ(resources + "/defaults/YearsOldServ.txt", servs);
    LoadNutritionTargets(resources + "/NutsMaster.txt", targets);
    const TVisitContext context{settings, servs, targets};
    const std::string sample = ReadFileBytes(SAMPLES_DIR "/sample_woman40.mls");
    const TVisitFigures figures = ReadVisit(sample, context, "sample").Figures;
    const std::string folder = bench::TempFolder();
    TQtDialogs dialogs;

    // 2,000 clients of ten visits each, stored in one transaction.
    {
        TClientRegister reg({"", folder, "bench"});
        // One transaction means one commit instead of one for every row added.
        reg.Transaction([&] {
            for (int c = 0; c < 2000; ++c) {
                TClient client;
                client.Name = "相談者 " + std::to_string(c);
                client.Reading = "そうだんしゃ " + std::to_string(c);
                client.Birthday = EncodeDate(1950, 1, 1) + c;
                client.Sex = 1 + c % 2;
                // Has to come before the visits, which carry the client's Id.
                reg.AddClient(client);
                // 100 visits for the first client and 10 for each of the other 1,999 make 20,090.
                for (int v = 0; v < (c == 0 ? 100 : 10); ++v) {
                    TVisit visit{0, client.Id, EncodeDate(2020, 1, 1) + v * 14, sample, figures};
                    // Falls by 0.1 a visit, from 60 to 50.1 over 100 visits, so the weight chart
                    // has a slope to draw.
                    visit.Figures.Weight = 60 - v * 0.1;
                    reg.AddVisit(visit);
                }
            }
        });
        std::printf("register: %zu clients, %d visits (client 1 has 100)\n", reg.Clients().size(), reg.VisitCount());
    }

    std::vector<double> open, trend, pages, import;
    for (int r = 0; r < runs; ++r) {
        // Wall time, because the waiting on files that a user would notice is part of the figure.
        const double start = bench::WallSeconds();
        TClientRegister reg({"", folder, "bench"});
        TClientsModel model(reg, context);
        TClientsForm form(model, [](const TVisitOrigin &) {}, [](TRowId) {}, dialogs);
        form.show();
        QImage first(form.size(), QImage::Format_RGB32);
        // Painting into an image forces a full paint inside the timed stretch.
        form.render(&first);
        open.push_back(bench::WallSeconds() - start);

        // Read before the clock starts. The figure stands for 100 visits only while Clients()
        // lists the client with 100 first.
        const std::vector<TVisit> visits = reg.Visits(reg.Clients().front().Id);
        const double drawStart = bench::WallSeconds();
        // BuildTrend is timed along with the window.
        TTrendForm view("相談者 0", BuildTrend(visits), {}, dialogs);
        view.show();
        QImage shown(view.size(), QImage::Format_RGB32);
        view.render(&shown);
        trend.push_back(bench::WallSeconds() - drawStart);
        const double pageStart = bench::WallSeconds();
        QImage page(1754, 1240, QImage::Format_RGB32);
        QPainter painter(&page);
        view.PaintPage(painter, QRectF(0, 0, 1754, 1240));
        painter.end();
        pages.push_back(bench::WallSeconds() - pageStart);
    }
    Report("open the window: 2,000 clients, 20,000 visits", open, 150);
    Report("draw a 経過 of 100 visits (eight charts, the view)", trend, 50);
    std::printf("%-52s %9.1f ms   (no target: the same charts laid out again for paper)\n",
                "  and its A4 page for PDF, PNG or the printer", bench::Median(pages) * 1000);

    // 1,000 save files of 100 people, imported into a new register.
    const std::string files = folder + "/files";
    std::filesystem::create_directory(files);
    for (int i = 0; i < 1000; ++i) {
        // Each visit of a person its own weight: identical files of one day are one visit.
        std::string record = PersonRecord(sample, i % 100);
        // File 237 belongs to person 37 with weight 52: the remainder picks the person, the
        // quotient one of ten weights from 50 to 59. The sample must contain this text, as with
        // the birthday.
        record.replace(record.find("Weight=50"), 9, "Weight=" + std::to_string(50 + i / 100));
        WriteFileAtomic(files + "/visit" + std::to_string(i) + ".mls", record);
    }
    for (int r = 0; r < std::min(runs, 3); ++r) {
        // A folder for each run, since a register already filled would not report 100 new clients.
        const std::string target = folder + "/import" + std::to_string(r);
        std::filesystem::create_directory(target);
        const double start = bench::WallSeconds();
        TClientRegister reg({"", target, "bench"});
        const std::optional<TImportPlan> plan = PlanImport(ImportFiles({files}), context, reg.Clients());
        const std::optional<TImportResult> result = CommitImport(reg, *plan);
        import.push_back(bench::WallSeconds() - start);
        // Checked after the clock has stopped. 1,000 visits means no file was merged with another,
        // and 100 clients means each person was recognised across ten files.
        if (!result || result->Visits != 1000 || result->NewClients != 100)
            std::abort();
    }
    Report("import 1,000 save files (100 people)", import, 10000);
    // The registers were local to the blocks above and are closed by now.
    std::filesystem::remove_all(folder);
    return 0;
}
