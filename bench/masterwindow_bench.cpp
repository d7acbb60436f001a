// The dish master window over 20,000 dishes, driven as a user goes through it: 「料理マスタ」
// opened and painted, Ctrl+Home to the first dish and Ctrl+End back, a name typed into the search a character at a
// time and Enter twice, a dish name edited in its cell, and F12 checking the rows and writing
// the master into the data folder. Each step is timed by the CPU clock of the one thread the
// window runs on, and printed beside the reference: reading the same master file alone
// (LoadCookMaster), timed in turn with the runs.
//
//   taskset -c N bench_masterwindow [RUNS]      (default 7; offscreen unless QT_QPA_PLATFORM is set)

// own
#include "benchclock.h"
#include "tempfolder.h"
#include "bigmaster.h"

// lower layers
#include "core/fileutils.h"
#include "foods/foodcatalog.h"
#include "foods/recipe.h"
#include "masters/masterwindows.h"
#include "masters/mstcookform.h"
#include "model/cdvalue.h"
#include "model/commentbean.h"
#include "model/commentmaster.h"
#include "model/masterfiles.h"
#include "model/settings.h"
#include "model/yearsoldservbean.h"
#include "ui/controls/emrdbllinebutton.h"
#include "ui/controls/emrescfuncbuttons.h"
#include "ui/dialogs/qtdialogs.h"
#include "ui/grid/ctrlgrid.h"

// Qt
#include <QApplication>
#include <QLineEdit>
#include <QTimer>
#include <QtTest>

// std
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace mirume;

constexpr int DishCount = 20000;

const char *const StepNames[] = {"open to the first paint", "Ctrl+Home, Ctrl+End, each painted",
                                 "search typed (5 keys) + Enter ×2", "a name edited in its cell",
                                 "F12: checked and saved"};
constexpr int StepCount = 5;

// The run's masters as the program holds them, read from the data folder.
struct TLists
{
    TCookList Cooks;
    TIdSetStringList Classes{2};
    TYearsOldServList Svs;
    TCdValueList CommentClasses;
    TCommentList Comments;
    TSettings Settings;
    TRecipeMaster Recipes;
    TFoodCatalog Foods{MIRUME_RESOURCE_DIR};

    explicit TLists(const std::string &folder)
    {
        LoadCookMaster(folder + "/" + CookMasterFileName, Cooks);
        LoadClassMasters(folder + "/" + ClassMasterFileName, folder + "/" + DivisionMasterFileName, Classes);
        LoadYearsOldServ(folder + "/" + YearsOldServFileName, Svs);
        LoadCommentClasses(folder + "/" + CommentClassFileName, CommentClasses);
        LoadComments(folder + "/" + CommentMasterFileName, Comments);
        Recipes = LoadRecipeMaster(folder + "/" + RecipeMasterFileName);
    }
};

void Check(bool ok, const char *what)
{
    if (!ok) {
        std::fprintf(stderr, "bench_masterwindow: %s\n", what);
        std::exit(1);
    }
}

// One pass of the user's path; the CPU seconds of each step.
std::vector<double> WalkThrough(const std::string &folder, TLists &lists, TDialogs &dialogs, int pass)
{
    QWidget owner;
    TMasterWindows windows(&owner, {lists.Cooks, lists.Classes, lists.Svs, lists.CommentClasses, lists.Comments,
                                    lists.Settings, lists.Recipes, lists.Foods},
                           folder, dialogs);
    std::vector<double> steps;
    double mark = 0;
    const auto lap = [&] {
        const double now = bench::ThreadCpuSeconds();
        steps.push_back(now - mark);
        mark = now;
    };
    QTimer::singleShot(0, [&] {
        auto *form = qobject_cast<TMstCookForm *>(QApplication::activeModalWidget());
        Check(form != nullptr, "the dish master window did not open");
        TCtrlGrid *grid = form->ctgCook();
        form->repaint();
        lap();

        // The window opens on the entry row at the end: to the first dish and back.
        grid->setFocus();
        QTest::keyClick(grid, Qt::Key_Home, Qt::ControlModifier);
        form->repaint();
        QTest::keyClick(grid, Qt::Key_End, Qt::ControlModifier);
        form->repaint();
        lap();
        Check(grid->Row() == grid->RowCountEx() - 1, "Ctrl+End did not reach the last row");

        const QString query = QStringLiteral("ハンバーグ");
        for (int n = 1; n <= query.size(); ++n)
            form->eedSearch()->setText(query.left(n));
        QTest::keyClick(form->eedSearch(), Qt::Key_Return);
        QTest::keyClick(form->eedSearch(), Qt::Key_Return);
        form->repaint();
        lap();
        Check(grid->Text(cookcol::Name, grid->Row()).contains(query), "the search found no ハンバーグ");

        const int row = grid->Row();
        grid->setFocus();
        QTest::keyClick(grid, Qt::Key_F2);
        QLineEdit *editor = grid->InplaceEditor();
        Check(editor != nullptr, "the name cell has no editor");
        editor->setText(QStringLiteral("ハンバーグ %1").arg(pass));
        QTest::keyClick(editor, Qt::Key_Return);
        form->repaint();
        lap();
        Check(grid->Text(cookcol::Name, row) == QStringLiteral("ハンバーグ %1").arg(pass), "the edit was not kept");

        QTest::mouseClick(form->efbFuncs()->Button(11), Qt::LeftButton);
    });
    mark = bench::ThreadCpuSeconds();
    const bool saved = windows.EditDishes();
    lap();
    Check(saved, "F12 did not save the dish master");
    Check(static_cast<int>(steps.size()) == StepCount, "a step of the walk did not run");
    return steps;
}

} // namespace

int main(int argc, char **argv)
{
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    ::setenv("QT_QPA_PLATFORM", std::getenv("QT_QPA_PLATFORM") ? std::getenv("QT_QPA_PLATFORM") : "offscreen", 1);
    const std::string folder = bench::TempFolder();
    ::setenv("XDG_CONFIG_HOME", (folder + "/config").c_str(), 1);
    std::filesystem::copy(std::string(MIRUME_RESOURCE_DIR) + "/defaults", folder);
    const std::string path = folder + "/" + CookMasterFileName;
    bench::WriteLargeCookMaster(std::string(MIRUME_RESOURCE_DIR) + "/defaults", path, DishCount);

    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    TQtDialogs dialogs;
    TLists lists(folder);
    Check(lists.Cooks.size() == DishCount, "the large master did not load");

    TCookList loaded;
    const auto loadReference = [&] {
        const double start = bench::ThreadCpuSeconds();
        LoadCookMaster(path, loaded);
        const double seconds = bench::ThreadCpuSeconds() - start;
        loaded.clear();
        return seconds;
    };
    loadReference();
    WalkThrough(folder, lists, dialogs, 0);   // warm: fonts, the food table, first allocations
    std::vector<double> reference;
    std::vector<std::vector<double>> steps(StepCount);
    for (int i = 0; i < runs; ++i) {
        reference.push_back(loadReference());
        const std::vector<double> pass = WalkThrough(folder, lists, dialogs, i + 1);
        for (int s = 0; s < StepCount; ++s)
            steps[static_cast<std::size_t>(s)].push_back(pass[static_cast<std::size_t>(s)]);
    }

    const double ref = bench::Median(reference);
    std::printf("dish master window, %d dishes, CPU of the window's thread, median of %d runs in turn (platform %s)\n",
                DishCount, runs, std::getenv("QT_QPA_PLATFORM"));
    std::printf("  reference: LoadCookMaster of the same file      %9.1f ms\n", ref * 1e3);
    double total = 0;
    for (int s = 0; s < StepCount; ++s) {
        const double median = bench::Median(steps[static_cast<std::size_t>(s)]);
        total += median;
        std::printf("  %-46s %9.1f ms   %7.1f× the load\n", StepNames[s], median * 1e3, median / ref);
    }
    std::printf("  %-46s %9.1f ms   %7.1f× the load\n", "the whole walk (sum of the medians)", total * 1e3, total / ref);
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    return 0;
}
