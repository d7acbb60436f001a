// own
#include "app/recordsession.h"
#include "app/export/recordfile.h"
#include "app/export/recordtable.h"
#include "app/resourcedir.h"

// lower layers
#include "core/exceptions.h"
#include "core/fileutils.h"
#include "core/numberformat.h"
#include "model/datafolder.h"

// std
#include <filesystem>

namespace mirume {

namespace {

// Runs one step of start-up; its failure becomes a note and start-up goes on.
template <class Step>
void NoteFailure(TStartupNotes &notes, Step &&step)
{
    try {
        step();
    } catch (const Exception &e) {
        notes.Errors.push_back(e.Message());
    }
}

} // namespace

TRecordSession::TRecordSession()
{
    FMenuChanged = FMenu.OnChanged([this] { RecordChanged(); });
    FMETsChanged = FMETs.OnChanged([this] { RecordChanged(); });
}

std::unique_ptr<TRecordSession> TRecordSession::Start(const std::string &dataDirOption, TStartupNotes &notes)
{
    const std::string resourceFolder = ResourceDir();
    const std::string dataFolder = ResolveDataFolder(dataDirOption);
    const TDataFolderSetup setup = PrepareDataFolder(dataFolder, JoinPath(resourceFolder, "defaults"));
    if (std::string repaired = DataFolderRepairMessage(setup); !repaired.empty())
        notes.Warnings.push_back(std::move(repaired));
    auto session = std::make_unique<TRecordSession>();
    session->Load(dataFolder, resourceFolder, notes);
    return session;
}

void TRecordSession::Load(const std::string &dataFolder, const std::string &resourceFolder, TStartupNotes &notes)
{
    NoteFailure(notes, [&] {
        ReadSettings(SettingsPath(dataFolder), FSettings);
        for (std::string &problem : CheckSettings(SettingsPath(dataFolder), FSettings))
            notes.Errors.push_back(std::move(problem));
    });
    // Masters that cannot be used are the session's Masters().Problems(), which the window
    // repairs with the user and the command line refuses.
    NoteFailure(notes, [&] { FMasters.Load(dataFolder, resourceFolder); });
    NoteFailure(notes, [&] {
        if (std::string message = CreateInterview(); !message.empty())
            notes.Errors.push_back(std::move(message));
    });
    ReloadMETsMaster();
}

void TRecordSession::ReloadMasters()
{
    FMasters.Load(DataFolder(), ResourceFolder());
    ReloadMETsMaster();
}

void TRecordSession::ReloadMETsMaster()
{
    try {
        LoadMETsMaster();
    } catch (const Exception &e) {
        FMETs.SetBeans({});
        std::string message = e.Message();
        if (message.find(METsMasterFileName) == std::string::npos)
            message = JoinPath(DataFolder(), METsMasterFileName) + " を読み込めません。\r\n" + message;
        FMasters.AddProblem({METsMasterFileName, std::move(message), true});
    }
}

std::unique_ptr<TRecordSession> TRecordSession::OpenFolder(const std::string &dataDirOption, std::ostream &warnings)
{
    TStartupNotes notes;
    std::unique_ptr<TRecordSession> session = Start(dataDirOption, notes);
    // Nothing on the command line asks whether the record changed, and the copy of a long menu
    // to compare with would cost a tenth of its load.
    session->FTracksChanges = false;
    session->FCleanSnapshot.clear();
    for (const std::string &warning : notes.Warnings)
        warnings << "警告: " << warning << '\n';
    // A report made over defaults or empty masters would look right and be wrong.
    if (!session->Masters().Problems().empty()) {
        const TMasterProblem &problem = session->Masters().Problems().front();
        throw Exception(problem.FMessage + "\r\n" + MasterProblemAdvice(problem));
    }
    if (!notes.Errors.empty())
        throw Exception(notes.Errors.front());
    return session;
}

std::unique_ptr<TRecordSession> TRecordSession::Open(const std::string &file, const std::string &dataDirOption,
                                                     std::ostream &warnings)
{
    std::unique_ptr<TRecordSession> session = OpenFolder(dataDirOption, warnings);
    for (const std::string &message : session->OpenWork(file))
        warnings << "警告: " << message << '\n';
    // An emptied or zeroed file reads as a record of nobody and nothing: a report of it would
    // pass for a person's.
    bool dishes = false;
    for (const auto &day : session->Menu().Menus())
        for (int meal = 1; meal <= 3 && !dishes; ++meal)
            dishes = !day->GetMeal(meal).empty();
    if (!dishes && session->Interview()->Name().empty() && !session->Interview()->HasBirthday())
        throw Exception("保存ファイル " + file + " には相談者の名前も献立もありません。空になったか壊れたファイルです。");
    // A report names the targets it compares with; a record without a birthday has none.
    if (!session->Interview()->HasBirthday())
        throw Exception("保存ファイル " + file + " に生年月日がないため、目標量を計算できません。");
    session->CheckTargetsComputable();
    // A report compares with the record's own target texts: one that is negative or no number (a
    // file edited by hand) would be printed as the target, so it is refused in the interview's words.
    if (const std::vector<std::string> problems = session->Interview()->TargetMessages(); !problems.empty()) {
        std::string message = "保存ファイル " + file + " の目標値を使えません。";
        for (const std::string &problem : problems)
            message += "\r\n" + problem;
        throw Exception(message);
    }
    return session;
}

std::array<std::optional<double>, NutritionCount> TRecordSession::NutritionTargetValues() const
{
    std::array<std::optional<double>, NutritionCount> targets{};
    if (FInterview)
        for (int n = 1; n <= NutritionCount; ++n)
            targets[static_cast<std::size_t>(n - 1)] = TryParseReal(FInterview->TargetText(n));
    return targets;
}

void TRecordSession::LoadMETsMaster()
{
    FMETs.LoadMaster(JoinPath(DataFolder(), METsMasterFileName));
}

std::string TRecordSession::CreateInterview()
{
    FInterviewChanged.Reset();
    FInterview = std::make_unique<TInterviewModel>(FMasters.NutritionTargets(), FSettings);
    FInterviewChanged = FInterview->OnChanged([this] { RecordChanged(); });
    MarkUnmodified();
    return FInterview->StartupMessage();
}

TWorkState TRecordSession::WorkState()
{
    if (!FInterview)
        throw Exception("問診がまだ準備できていません。");
    return TWorkState{*FInterview, FMETs, FMenu};
}

void TRecordSession::CheckTargetsComputable() const
{
    if (!FInterview || !FInterview->BirthdayInFuture())
        return;
    const std::string record = FWorkFileName.empty() ? std::string("問診の") : "保存ファイル " + FWorkFileName + " の";
    throw Exception(record + "生年月日が今日より後の日付のため、目標量を計算できません。");
}

void TRecordSession::ApplySettings()
{
    if (!FInterview)
        return;
    try {
        FInterview->Recalculate();
    } catch (const Exception &) {
        // Recalculate has left the grid as it was; the interview names what is missing when closed.
    }
}

// ---------------------------------------------------------------------------------------------
// the record's file

std::vector<std::string> TRecordSession::OpenWork(const std::string &path)
{
    std::vector<std::string> messages = LoadWorkFile(path, WorkState(), FSettings);
    FWorkFileName = path;
    FRecordCaption.clear();
    MarkUnmodified();
    return messages;
}

std::string TRecordSession::SaveWork(const std::string &path)
{
    SaveWorkFile(path, WorkState());
    FWorkFileName = path;
    FRecordCaption.clear();
    MarkUnmodified();
    return path + " に保存しました。";
}

std::vector<std::string> TRecordSession::OpenWorkRecord(const std::string &bytes, const std::string &caption)
{
    // The save file is read from files; the bytes pass through a private temporary one.
    const TTempCopy file("mirume-record-", ".mls", bytes);
    std::vector<std::string> messages = LoadWorkFile(file.Path(), WorkState(), FSettings);
    FWorkFileName.clear();
    FRecordCaption = caption;
    MarkUnmodified();
    return messages;
}

std::string TRecordSession::WorkRecordBytes(const std::string &base)
{
    const TTempCopy file("mirume-record-", ".mls", base);
    SaveWorkFile(file.Path(), WorkState());
    return ReadFileBytes(file.Path());
}

void TRecordSession::MarkStoredAs(const std::string &caption)
{
    FWorkFileName.clear();
    FRecordCaption = caption;
    MarkUnmodified();
}

std::string TRecordSession::ClearWorkQuestion()
{
    return "献立、問診、診断結果のすべてをクリアしますがよろしいですか？";
}

void TRecordSession::ClearWork()
{
    // A reset that failed on the way still leaves a new record, so the question on closing
    // does not offer to save over the file the old one came from.
    try {
        mirume::ClearWork(WorkState());
    } catch (...) {
        FWorkFileName.clear();
        FRecordCaption.clear();
        MarkUnmodified();
        throw;
    }
    FWorkFileName.clear();
    FRecordCaption.clear();
    MarkUnmodified();
}

void TRecordSession::ExportRecord(const std::string &path) const
{
    if (!FInterview)
        throw Exception("問診の準備ができていないため、書き出せません。");
    WriteRecordTable(TRecordTable::Build(FMenu, *FInterview, FMasters.YearsOldServs()), path);
}

// ---------------------------------------------------------------------------------------------
// whether the record needs saving

bool TRecordSession::Modified() const
{
    if (!FInterview)
        return false;
    if (!FTracksChanges)
        return true;
    if (FCompareDue) {
        try {
            FModified = !MatchesSnapshot(FCleanSnapshot, *FInterview, FMETs, FMenu);
        } catch (const Exception &) {
            FModified = true;   // a record no file can hold is certainly not saved
        }
        FCompareDue = false;
    }
    return FModified;
}

std::string TRecordSession::DocumentTitle() const
{
    if (!FWorkFileName.empty())
        return std::filesystem::path(FWorkFileName).filename().string();
    return FRecordCaption.empty() ? std::string("無題") : FRecordCaption;
}

std::string TRecordSession::SaveChangesQuestion()
{
    return "変更を保存しますか？";
}

TConnection TRecordSession::OnRecordChanged(std::function<void()> listener)
{
    return FRecordNotifier.Subscribe(std::move(listener));
}

void TRecordSession::RecordChanged()
{
    FCompareDue = true;
    FRecordNotifier.Notify();
}

void TRecordSession::MarkUnmodified()
{
    if (!FInterview)
        return;
    if (!FTracksChanges) {
        FRecordNotifier.Notify();
        return;
    }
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

} // namespace mirume
