// The dish master window over 20,000 dishes, driven as a user goes through it: 「料理マスタ」
// opened and painted, Ctrl+Home to the first dish and Ctrl+End back, a name typed into the
// search a character at a time and Enter twice, a dish name edited in its cell, F7 deleting the
// first dish, F12 checking the rows and writing the master into the data folder, and the window
// opened once more (it lives for the run and keeps its rows: the memory it holds meanwhile is
// printed). Each step is timed by the CPU clock of the one thread the window runs on, and
// printed beside the reference: reading the same master file alone (LoadCookMaster), timed in
// turn with the runs.
// Then the other master windows (classes, comment classes, SV master, comments) over 5,000 and
// 20,000 rows made in memory, opened and painted, and a cell typed in each grid: four times the
// rows should cost four times as much.
//
//   taskset -c N bench_masterwindow [RUNS]      (default 7; offscreen unless QT_QPA_PLATFORM is set)

// own
#include "benchclock.h"
#include "tempfolder.h"
#include "bigmaster.h"

// lower layers
#include "core/currency.h"
#include "core/fileutils.h"
#include "foods/foodcatalog.h"
#include "foods/recipe.h"
#include "masters/masterwindows.h"
#include "masters/mstclassesform.h"
#include "masters/mstcommentclassesform.h"
#include "masters/mstcommentform.h"
#include "masters/mstcookform.h"
#include "masters/mstyearsoldsvsform.h"
#include "masters/mstyearsoldsvsmodel.h"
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
#include <malloc.h>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace mirume;

constexpr int DishCount = 20000;

const char *const StepNames[] = {"open to the first paint", "Ctrl+Home, Ctrl+End, each painted",
                                 "search typed (5 keys) + Enter ×2", "a name edited in its cell",
                                 "F7 deleting the first dish", "F12: checked and saved",
                                 "opened again (rows kept), painted"};
constexpr int StepCount = 7;

// The masters as the program holds them, for the master windows to edit.
struct TMasters
{
    TCookList Cooks;
    TIdSetStringList Classes{2};
    TYearsOldServList Svs;
    TCdValueList CommentClasses;
    TCommentList Comments;
    TSettings Settings;
    TRecipeMaster Recipes;

    TMasterLists With(TFoodCatalog &foods)
    {
        return {Cooks, Classes, Svs, CommentClasses, Comments, Settings, Recipes, foods};
    }
};

// The run's masters read from the data folder.
struct TLists : TMasters
{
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

// Bytes the program holds on the heap now.
double AllocatedMb()
{
    return double(mallinfo2().uordblks) / (1024.0 * 1024.0);
}

// One pass of the user's path: the CPU seconds of each step; heldMb, what stays allocated once
// the window is closed (the dish master window lives for the run and keeps its rows).
std::vector<double> WalkThrough(const std::string &folder, TLists &lists, TDialogs &dialogs, int pass, double &heldMb)
{
    QWidget owner;
    TMasterWindows windows(&owner, lists.With(lists.Foods), folder, dialogs);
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

        // F7 on the first dish: every row below it moves up.
        const int rows = grid->RowCountEx();
        grid->SetCurrentCell(cookcol::Name, 1);
        QTest::mouseClick(form->efbFuncs()->Button(6), Qt::LeftButton);
        form->repaint();
        lap();
        Check(grid->RowCountEx() == rows - 1, "F7 deleted no row");

        QTest::mouseClick(form->efbFuncs()->Button(11), Qt::LeftButton);
    });
    const double before = AllocatedMb();
    mark = bench::ThreadCpuSeconds();
    const bool saved = windows.EditDishes();
    lap();
    heldMb = AllocatedMb() - before;

    // Opened again: the window kept its rows, so only what changed is written into the grid.
    QTimer::singleShot(0, [&] {
        auto *form = qobject_cast<TMstCookForm *>(QApplication::activeModalWidget());
        Check(form != nullptr, "the dish master window did not open again");
        form->repaint();
        lap();
        form->done(QDialog::Rejected);
    });
    mark = bench::ThreadCpuSeconds();
    windows.EditDishes();
    Check(saved, "F12 did not save the dish master");
    Check(static_cast<int>(steps.size()) == StepCount, "a step of the walk did not run");
    return steps;
}

// The other master windows over as many rows, made in memory: a window's cost should grow
// with its rows, so opening it over four times the rows costs about four times as much.
struct TRowLists : TMasters
{

    explicit TRowLists(int rows)
    {
        // A class shows a row per division and a row for a new one: 3 divisions, 4 rows, and
        // two merged blocks (code, name) over them.
        for (int cls = 1; cls <= rows / 4; ++cls) {
            Classes.SetString({cls, 0}, "分類" + std::to_string(cls));
            for (int division = 1; division <= 3; ++division)
                Classes.SetString({cls, division}, "区分" + std::to_string(division));
        }
        for (int i = 1; i <= rows; ++i) {
            auto sv = std::make_unique<TYearsOldServBean>();
            sv->FEnergy = Currency::FromDouble(1000 + i);
            sv->FSvs = {6, 5, 4, 2, 2};
            Svs.push_back(std::move(sv));
            CommentClasses.push_back(std::make_unique<TCdValue>(TCdValue{i, "コメント分類" + std::to_string(i)}));
            auto comment = std::make_unique<TCommentBean>();
            comment->FMessageCd = i;
            comment->FClassCd = 1;
            comment->FReading = "ｺﾒﾝﾄ";
            comment->FMessage = "野菜を一日350g食べましょう。" + std::to_string(i);
            Comments.push_back(std::move(comment));
        }
    }
};

const char *const WindowNames[] = {"classes", "comment classes", "SV master", "comments"};
constexpr int WindowCount = 4;

// A typed cell as the user commits it: F2, the new text, Enter.
void TypeIntoCell(TCtrlGrid *grid, int col, int row, const QString &text)
{
    grid->setFocus();
    grid->SetCurrentCell(col, row);
    QTest::keyClick(grid, Qt::Key_F2);
    QLineEdit *editor = grid->InplaceEditor();
    Check(editor != nullptr, "the cell has no editor");
    editor->setText(text);
    QTest::keyClick(editor, Qt::Key_Return);
}

// CPU seconds of opening one window over the lists and painting it, and of one cell typed
// and painted (none for the comment window, which edits in fields beside its lists).
std::pair<double, double> OpenAndEdit(TRowLists &lists, TFoodCatalog &foods, const std::string &folder,
                                      TDialogs &dialogs, int window)
{
    QWidget owner;
    TMasterWindows windows(&owner, lists.With(foods), folder, dialogs);
    double start = bench::ThreadCpuSeconds();
    QDialog *form = nullptr;
    TCtrlGrid *grid = nullptr;
    switch (window) {
    case 0: grid = (form = windows.PrepareClasses()) ? static_cast<TMstClassesForm *>(form)->ctgClasses() : nullptr; break;
    case 1: grid = (form = windows.PrepareCommentClasses()) ? static_cast<TMstCommentClassesForm *>(form)->ctgClass() : nullptr; break;
    case 2: grid = (form = windows.PrepareYearsOldServs()) ? static_cast<TMstYearsOldSvsForm *>(form)->ctgSvs() : nullptr; break;
    default: form = windows.PrepareComments(); break;
    }
    form->show();
    QCoreApplication::processEvents();
    form->repaint();
    const double open = bench::ThreadCpuSeconds() - start;
    double edit = 0;
    if (grid) {
        start = bench::ThreadCpuSeconds();
        // A class name, a comment class name, a first serving.
        const int col = window == 2 ? svcol::FirstSv : 1;
        TypeIntoCell(grid, col, 1, QStringLiteral("7"));
        QCoreApplication::processEvents();
        form->repaint();
        edit = bench::ThreadCpuSeconds() - start;
        Check(grid->Text(col, 1) == QStringLiteral("7"), "the typed cell was not kept");
    }
    form->hide();
    return {open, edit};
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
    double heldMb = 0;
    WalkThrough(folder, lists, dialogs, 0, heldMb);   // warm: fonts, the food table, first allocations
    std::vector<double> held;
    std::vector<double> reference;
    std::vector<std::vector<double>> steps(StepCount);
    for (int i = 0; i < runs; ++i) {
        reference.push_back(loadReference());
        const std::vector<double> pass = WalkThrough(folder, lists, dialogs, i + 1, heldMb);
        held.push_back(heldMb);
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
    std::printf("  %-46s %9.1f MB   (heap, median: kept for the next opening)\n",
                "still allocated once the window is closed", bench::Median(held));

    // The other windows: opened over a quarter of the rows and over all of them, in turn.
    TRowLists quarter(DishCount / 4), whole(DishCount);
    std::vector<std::vector<double>> small(WindowCount), large(WindowCount), edits(WindowCount);
    for (int w = 0; w < WindowCount; ++w) {
        OpenAndEdit(quarter, lists.Foods, folder, dialogs, w);
        OpenAndEdit(whole, lists.Foods, folder, dialogs, w);
    }
    for (int i = 0; i < runs; ++i) {
        for (int w = 0; w < WindowCount; ++w) {
            small[static_cast<std::size_t>(w)].push_back(OpenAndEdit(quarter, lists.Foods, folder, dialogs, w).first);
            const auto [open, edit] = OpenAndEdit(whole, lists.Foods, folder, dialogs, w);
            large[static_cast<std::size_t>(w)].push_back(open);
            edits[static_cast<std::size_t>(w)].push_back(edit);
        }
    }
    std::printf("other master windows opened and painted over %d and %d rows (4× the rows: ×4 is linear, ×16 "
                "quadratic), and a cell typed at %d rows\n",
                DishCount / 4, DishCount, DishCount);
    for (int w = 0; w < WindowCount; ++w) {
        const double a = bench::Median(small[static_cast<std::size_t>(w)]);
        const double b = bench::Median(large[static_cast<std::size_t>(w)]);
        const double e = bench::Median(edits[static_cast<std::size_t>(w)]);
        std::printf("  %-16s open %8.1f ms %8.1f ms  ×%-5.1f %6.1f× the load", WindowNames[w], a * 1e3, b * 1e3, b / a,
                    b / ref);
        if (e > 0)
            std::printf("   cell typed %7.1f ms %6.1f× the load", e * 1e3, e / ref);
        std::printf("\n");
    }
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    return 0;
}
