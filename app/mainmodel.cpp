// own
#include "app/mainmodel.h"
#include "app/export/recordfile.h"
#include "app/export/recordtable.h"

// lower layers
#include "core/exceptions.h"
#include "core/filegroup.h"
#include "core/fileutils.h"
#include "core/numberformat.h"
#include "model/commentmaster.h"
#include "model/dietcodes.h"
#include "model/masterbackup.h"
#include "model/servcookbean.h"
#include "model/settings.h"

// std
#include <filesystem>
#include <string_view>

namespace mirume {

namespace {

// Blank as the user sees it: ASCII blanks and control characters, and the ideographic space
// an input method types for the space bar.
bool IsBlankText(std::string_view text)
{
    static constexpr std::string_view IdeographicSpace = "\xE3\x80\x80";
    while (!text.empty()) {
        if (static_cast<unsigned char>(text.front()) <= ' ')
            text.remove_prefix(1);
        else if (text.substr(0, IdeographicSpace.size()) == IdeographicSpace)
            text.remove_prefix(IdeographicSpace.size());
        else
            return false;
    }
    return true;
}

std::string MealCharacter(int mealKind)
{
    switch (mealKind) {
    case 1: return "朝";
    case 2: return "昼";
    case 3: return "夕";
    default: throw Exception("不明な食事区分");
    }
}

} // namespace

TMainModel::TMainModel()
{
    FDayTabCount = FMenu.DayCount() + 1;
    FMenuChanged = FMenu.OnChanged([this] { MenuChanged(); });
    FMETsChanged = FMETs.OnChanged([this] { RecordChanged(); });
}

std::array<std::optional<double>, NutritionCount> TMainModel::NutritionTargetValues() const
{
    std::array<std::optional<double>, NutritionCount> targets{};
    if (FInterview)
        for (int n = 1; n <= NutritionCount; ++n)
            targets[static_cast<std::size_t>(n - 1)] = TryParseReal(FInterview->TargetText(n));
    return targets;
}

// ---------------------------------------------------------------------------------------------
// loading

void TMainModel::LoadMasters(const std::string &dataFolder, const std::string &resourceFolder)
{
    FDataFolder = dataFolder;
    FResourceFolder = resourceFolder;
    FCooks.clear();
    FClasses.Clear();
    FYearsOldServs.clear();
    FCommentClasses.clear();
    FComments.clear();
    FNutritionTargets.Items.clear();

    CompleteFileGroup(dataFolder);
    LoadClassMasters(JoinPath(dataFolder, ClassMasterFileName), JoinPath(dataFolder, DivisionMasterFileName),
                     FClasses);
    LoadCookMaster(JoinPath(dataFolder, CookMasterFileName), FCooks);
    LoadYearsOldServ(JoinPath(dataFolder, YearsOldServFileName), FYearsOldServs);
    LoadCommentClasses(JoinPath(dataFolder, CommentClassFileName), FCommentClasses);
    LoadComments(JoinPath(dataFolder, CommentMasterFileName), FComments);
    LoadNutritionTargets(JoinPath(resourceFolder, NutritionTargetsFileName), FNutritionTargets);
}

TEditableMasters TMainModel::EditableMasters()
{
    return {FCooks, FClasses, FYearsOldServs, FCommentClasses, FComments};
}

void TMainModel::LoadMETsMaster()
{
    FMETs.LoadMaster(JoinPath(FDataFolder, METsMasterFileName));
}

std::string TMainModel::CreateInterview(const TSettings &settings)
{
    FInterviewChanged.Reset();
    FInterview = std::make_unique<TInterviewModel>(FNutritionTargets, settings);
    FInterviewChanged = FInterview->OnChanged([this] { RecordChanged(); });
    MarkUnmodified();
    return FInterview->StartupMessage();
}

TWorkState TMainModel::WorkState()
{
    if (!FInterview)
        throw Exception("問診がまだ準備できていません。");
    return TWorkState{*FInterview, FMETs, FMenu};
}

// ---------------------------------------------------------------------------------------------
// file commands

std::vector<std::string> TMainModel::OpenWork(const std::string &path, const TSettings &settings)
{
    TChangeNotifier::TScope scope(FNotifier);
    std::vector<std::string> messages = LoadWorkFile(path, WorkState(), settings);
    FWorkFileName = path;
    MarkUnmodified();
    return messages;
}

std::string TMainModel::SaveWork(const std::string &path)
{
    SaveWorkFile(path, WorkState());
    FWorkFileName = path;
    MarkUnmodified();
    return path + " に保存しました。";
}

bool TMainModel::Modified() const
{
    if (!FInterview)
        return false;
    if (FCompareDue) {
        try {
            FModified = WorkSnapshot(*FInterview, FMETs, FMenu) != FCleanSnapshot;
        } catch (const Exception &) {
            FModified = true;   // a record no file can hold is certainly not saved
        }
        FCompareDue = false;
    }
    return FModified;
}

std::string TMainModel::WindowTitle() const
{
    std::string title = "ミルメ";
    if (!FWorkFileName.empty())
        title += " - " + std::filesystem::path(FWorkFileName).filename().string();
    if (Modified())
        title += " *";
    return title;
}

std::string TMainModel::SaveChangesQuestion()
{
    return "変更を保存しますか？";
}

TConnection TMainModel::OnRecordChanged(std::function<void()> listener)
{
    return FRecordNotifier.Subscribe(std::move(listener));
}

void TMainModel::RecordChanged()
{
    FCompareDue = true;
    FRecordNotifier.Notify();
}

void TMainModel::MarkUnmodified()
{
    if (!FInterview)
        return;
    try {
        FCleanSnapshot = WorkSnapshot(*FInterview, FMETs, FMenu);
        FModified = false;
    } catch (const Exception &) {
        FCleanSnapshot.clear();
        FModified = true;
    }
    FCompareDue = false;
    FRecordNotifier.Notify();
}

std::string TMainModel::ClearWorkQuestion() const
{
    return "献立、問診、診断結果のすべてをクリアしますがよろしいですか？";
}

void TMainModel::ClearWork()
{
    TChangeNotifier::TScope scope(FNotifier);
    // A reset that failed on the way still leaves a new record, so the question on closing
    // does not offer to save over the file the old one came from.
    try {
        mirume::ClearWork(WorkState());
    } catch (...) {
        FSelectedTab = 0;
        FWorkFileName.clear();
        MarkUnmodified();
        throw;
    }
    FSelectedTab = 0;
    FWorkFileName.clear();
    MarkUnmodified();
}

std::string TMainModel::BackupMasters(const std::string &archivePath) const
{
    mirume::BackupMasters(FDataFolder, archivePath);
    return "バックアップ完了しました。";
}

std::string TMainModel::RestoreMasters(const std::string &archivePath)
{
    mirume::RestoreMasters(archivePath, FDataFolder);
    return "リストア完了しました。\r\nミルメの再起動をしてください";
}

// ---------------------------------------------------------------------------------------------
// dragging

TDragCook TMainModel::TreeDrag(const TCookBean &dish)
{
    TDragCook drag;
    drag.FData = &dish;
    drag.FSourceKind = TDragCook::FromTree;
    return drag;
}

std::optional<TDragCook> TMainModel::GridDrag(int row) const
{
    const auto slot = SlotAtRow(row);
    if (!slot)
        return std::nullopt;
    TDragCook drag;
    drag.FData = MenuItemAtRow(row);
    drag.FSourceKind = TDragCook::FromGrid;
    drag.FMealKind = slot->FMealKind;
    drag.FIndex = slot->FSlot;
    return drag;
}

// ---------------------------------------------------------------------------------------------
// class tabs and dish tree

std::vector<TClassTab> TMainModel::ClassTabs() const
{
    std::vector<TClassTab> tabs;
    for (TIdSetListCursor<std::string> cursor(FClasses); !cursor.Eof(); cursor.Next())
        if (cursor.Key(1) == 0)
            tabs.push_back({cursor.Key(0), FClasses.GetString(cursor.Path())});
    return tabs;
}

std::vector<TDishTreeDivision> TMainModel::DishTree(int classTab) const
{
    // The tab's class comes from the tabs themselves, so a class code that only divisions
    // use cannot shift every later tab onto the wrong class.
    const std::vector<TClassTab> tabs = ClassTabs();
    std::vector<TDishTreeDivision> tree;
    if (classTab < 0 || classTab >= static_cast<int>(tabs.size()))
        return tree;
    const int classCd = tabs[static_cast<std::size_t>(classTab)].FClassCd;
    for (TIdSetListCursor<std::string> cursor(FClasses); !cursor.Eof(); cursor.Next()) {
        if (cursor.Key(0) != classCd || cursor.Key(1) == 0)
            continue;
        TDishTreeDivision division;
        division.FDivisionCd = cursor.Key(1);
        division.FName = FClasses.GetString(cursor.Path());
        for (const auto &cook : FCooks)
            if (cook->FClassCd == classCd && cook->FDivisionCd == division.FDivisionCd)
                division.FDishes.push_back(cook.get());
        tree.push_back(std::move(division));
    }
    return tree;
}

std::string TMainModel::SvSummary(const TCookBean &dish)
{
    std::string parts;
    for (int sv = 1; sv <= SvCount; ++sv) {
        const Currency value = dish.FSvs[static_cast<std::size_t>(sv - 1)];
        if (value == Currency())
            continue;
        if (!parts.empty())
            parts += " - ";
        parts += SvShortLabel(sv) + ShortestDecimal(value);
    }
    return parts.empty() ? parts : "   【" + parts + "】";
}

std::string TMainModel::DishCaption(const TCookBean &dish)
{
    return dish.FCookName + SvSummary(dish);
}

// ---------------------------------------------------------------------------------------------
// day tabs

std::string TMainModel::DayTabCaption(int tab) const
{
    if (tab < 0 || tab >= FDayTabCount)
        throw EListError::IndexOutOfBounds(tab);
    if (tab == FDayTabCount - 1)
        return NewDayTabCaption;
    return std::to_string(tab + 1) + "日目";
}

std::vector<std::string> TMainModel::DayTabCaptions() const
{
    std::vector<std::string> captions;
    for (int tab = 0; tab < FDayTabCount; ++tab)
        captions.push_back(DayTabCaption(tab));
    return captions;
}

void TMainModel::SelectDayTab(int tab)
{
    if (tab < 0 || tab >= FDayTabCount)
        throw ERangeError("日のタブ " + std::to_string(tab) + " はありません。");
    if (tab == FSelectedTab)
        return;
    FSelectedTab = tab;
    FNotifier.Notify();
}

std::optional<int> TMainModel::GetCurrentDay(bool create)
{
    if (!NewDayTabSelected())
        return FSelectedTab;
    if (!create)
        return std::nullopt;
    TChangeNotifier::TScope scope(FNotifier);
    const int day = FMenu.AddDay();
    FSelectedTab = day;
    return day;
}

const TMenuBean *TMainModel::GetCurrentMenu() const
{
    if (NewDayTabSelected() || FSelectedTab >= FMenu.DayCount())
        return nullptr;
    return &FMenu.Day(FSelectedTab);
}

void TMainModel::MenuChanged()
{
    SyncDayTabs();
    FNotifier.Notify();
    RecordChanged();
}

void TMainModel::SyncDayTabs()
{
    const int days = FMenu.DayCount();
    while (days >= FDayTabCount) {
        if (FSelectedTab >= FDayTabCount - 1)
            ++FSelectedTab;
        ++FDayTabCount;
    }
    while (days + 1 < FDayTabCount) {
        const int removed = FDayTabCount - 2;
        if (FSelectedTab == removed)
            FSelectedTab = -1;
        else if (FSelectedTab > removed)
            --FSelectedTab;
        --FDayTabCount;
    }
    if (FSelectedTab < 0)
        FSelectedTab = 0;
}

// ---------------------------------------------------------------------------------------------
// rows

int TMainModel::RowCount() const
{
    int rows = 3;
    if (const TMenuBean *menu = GetCurrentMenu())
        for (int meal = 1; meal <= 3; ++meal)
            rows += static_cast<int>(menu->GetMeal(meal).size());
    return rows;
}

int TMainModel::MealOfRow(int row) const
{
    if (row < 0)
        return -1;
    const TMenuBean *menu = GetCurrentMenu();
    if (!menu)
        return row < 3 ? row + 1 : -1;
    int end = 0;
    for (int meal = 1; meal <= 3; ++meal) {
        end += static_cast<int>(menu->GetMeal(meal).size()) + 1;
        if (end > row)
            return meal;
    }
    return -1;
}

std::optional<TMealRows> TMainModel::MealRowRange(int mealKind) const
{
    if (mealKind < 1 || mealKind > 3)
        return std::nullopt;
    const TMenuBean *menu = GetCurrentMenu();
    TMealRows rows;
    for (int meal = 1; meal <= mealKind; ++meal) {
        rows.FFirst = rows.FEnd;
        rows.FEnd += (menu ? static_cast<int>(menu->GetMeal(meal).size()) : 0) + 1;
    }
    return rows;
}

std::optional<TMenuSlot> TMainModel::SlotAtRow(int row) const
{
    const TMenuBean *menu = GetCurrentMenu();
    const int meal = MealOfRow(row);
    if (!menu || meal < 0)
        return std::nullopt;
    const int slot = row - MealRowRange(meal)->FFirst;
    if (slot >= static_cast<int>(menu->GetMeal(meal).size()))
        return std::nullopt;
    return TMenuSlot{FSelectedTab, meal, slot};
}

const TServCookBean *TMainModel::MenuItemAtRow(int row) const
{
    const auto slot = SlotAtRow(row);
    if (!slot)
        return nullptr;
    return FMenu.Day(slot->FDay).GetMeal(slot->FMealKind)[static_cast<std::size_t>(slot->FSlot)].get();
}

std::string TMainModel::RatioText(const TServCookBean &dish)
{
    return ShortestDecimal(dish.FRatio);
}

// ---------------------------------------------------------------------------------------------
// commands

void TMainModel::AddDish(const TCookBean &dish, int row)
{
    const int meal = MealOfRow(row);
    if (meal < 0)
        throw Exception("不明な食事区分");
    TChangeNotifier::TScope scope(FNotifier);
    FMenu.AddDish(*GetCurrentDay(true), meal, dish);
}

bool TMainModel::Drop(TDragCook &drag, int row)
{
    const int meal = MealOfRow(row);
    if (meal < 0 || !drag.FData)
        return false;
    {
        TChangeNotifier::TScope scope(FNotifier);
        const int day = *GetCurrentDay(true);
        FMenu.AddDish(day, meal, *drag.FData);
        if (drag.FSourceKind == TDragCook::FromGrid)
            RemoveDraggedSource(drag, day);
    }
    if (drag.FEndDrag)
        drag.FEndDrag();
    return true;
}

void TMainModel::RemoveDraggedSource(TDragCook &drag, int day)
{
    // The dragged dish is looked up by identity in its meal of this day, so a drag that ends
    // on another day copies instead of removing an unrelated dish.
    const TServCookList &source = FMenu.Day(day).GetMeal(drag.FMealKind);
    for (std::size_t i = 0; i < source.size(); ++i) {
        if (source[i].get() == drag.FData) {
            drag.FData = nullptr;
            FMenu.RemoveDish(day, drag.FMealKind, static_cast<int>(i));
            return;
        }
    }
}

bool TMainModel::EditCell(int col, int row, const std::string &text)
{
    const auto slot = SlotAtRow(row);
    if (!slot || IsBlankText(text))
        return false;
    if (col == 1) {
        FMenu.SetDishName(slot->FDay, slot->FMealKind, slot->FSlot, text);
        return true;
    }
    const std::optional<Currency> ratio = TryParseCurrency(text);
    if (!ratio)
        return false;
    FMenu.SetRatio(slot->FDay, slot->FMealKind, slot->FSlot, *ratio);
    return true;
}

bool TMainModel::RemoveDishAtRow(int row)
{
    const auto slot = SlotAtRow(row);
    if (!slot)
        return false;
    FMenu.RemoveDish(slot->FDay, slot->FMealKind, slot->FSlot);
    return true;
}

bool TMainModel::ClearDay()
{
    const TMenuBean *menu = GetCurrentMenu();
    if (!menu)
        return false;
    TChangeNotifier::TScope scope(FNotifier);
    for (int meal = 1; meal <= 3; ++meal)
        while (!menu->GetMeal(meal).empty())
            FMenu.RemoveDish(FSelectedTab, meal, static_cast<int>(menu->GetMeal(meal).size()) - 1);
    return true;
}

bool TMainModel::ClearMeal(int mealKind)
{
    MealCharacter(mealKind);
    const TMenuBean *menu = GetCurrentMenu();
    if (!menu)
        return false;
    TChangeNotifier::TScope scope(FNotifier);
    while (!menu->GetMeal(mealKind).empty())
        FMenu.RemoveDish(FSelectedTab, mealKind, static_cast<int>(menu->GetMeal(mealKind).size()) - 1);
    return true;
}

bool TMainModel::RemoveCurrentDay()
{
    if (!DaysPopupState().FDeleteDay)
        return false;
    FMenu.RemoveDay(FSelectedTab);
    return true;
}

// ---------------------------------------------------------------------------------------------
// export

void TMainModel::ExportRecord(const std::string &path) const
{
    if (!FInterview)
        throw Exception("問診の準備ができていないため、書き出せません。");
    WriteRecordTable(TRecordTable::Build(FMenu, *FInterview, FYearsOldServs), path);
}

// ---------------------------------------------------------------------------------------------
// copying

bool TMainModel::DuplicateCurrentDay()
{
    if (!GetCurrentMenu())
        return false;
    TChangeNotifier::TScope scope(FNotifier);
    FSelectedTab = FMenu.DuplicateDay(FSelectedTab);
    return true;
}

std::string TMainModel::MealCopySource(int row) const
{
    const int meal = MealOfRow(row);
    if (!GetCurrentMenu() || meal < 0)
        return {};
    return DayTabCaption(FSelectedTab) + "の" + MealLabel(meal);
}

std::vector<TCopyTarget> TMainModel::MealCopyTargets() const
{
    std::vector<TCopyTarget> targets;
    for (int day = 0; day < FMenu.DayCount(); ++day)
        if (day != FSelectedTab)
            targets.push_back({day, DayTabCaption(day)});
    targets.push_back({FMenu.DayCount(), "新しい日 (" + std::to_string(FMenu.DayCount() + 1) + "日目)"});
    return targets;
}

int TMainModel::CopyMealAtRow(int row, int targetDay)
{
    const int meal = MealOfRow(row);
    if (!GetCurrentMenu() || meal < 0)
        return 0;
    TChangeNotifier::TScope scope(FNotifier);
    const int copied = FMenu.CopyMeal(FSelectedTab, meal, targetDay);
    if (copied > 0) {
        FSelectedTab = targetDay;
        FNotifier.Notify();
    }
    return copied;
}

std::optional<int> TMainModel::SelectMenuSlot(int day, int mealKind, int slot)
{
    if (day < 0 || day >= FMenu.DayCount() || mealKind < 1 || mealKind > 3 || slot < 0 ||
        slot >= static_cast<int>(FMenu.Day(day).GetMeal(mealKind).size()))
        return std::nullopt;
    SelectDayTab(day);
    return MealRowRange(mealKind)->FFirst + slot;
}

// ---------------------------------------------------------------------------------------------
// questions and enable rules

std::string TMainModel::ClearDayQuestion() const
{
    return DayTabCaption(FSelectedTab) + "の献立をクリアしますか？";
}

std::string TMainModel::ClearMealQuestion(int mealKind) const
{
    return DayTabCaption(FSelectedTab) + "献立の" + MealCharacter(mealKind) + "食をクリアします。\r\nよろしいですか？";
}

std::string TMainModel::RemoveDayQuestion() const
{
    return DayTabCaption(FSelectedTab) + "の献立を一日分削除しますか？";
}

TGridPopupState TMainModel::GridPopupState(int row) const
{
    const TMenuBean *day = GetCurrentMenu();
    const int meal = MealOfRow(row);
    return {MenuItemAtRow(row) != nullptr, day != nullptr, day && FDayTabCount > 2,
            day && meal > 0 && !day->GetMeal(meal).empty()};
}

TDaysPopupState TMainModel::DaysPopupState() const
{
    const bool dayExists = GetCurrentMenu() != nullptr;
    return {dayExists && FDayTabCount > 2, dayExists, dayExists};
}

// ---------------------------------------------------------------------------------------------
// notification

TConnection TMainModel::OnChanged(std::function<void()> listener)
{
    return FNotifier.Subscribe(std::move(listener));
}

} // namespace mirume
