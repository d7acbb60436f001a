// own
#include "app/recordsession.h"
#include "app/resourcedir.h"
#include "record/workfile.h"

// lower layers
#include "core/exceptions.h"
#include "core/fileutils.h"
#include "model/datafolder.h"
#include "model/masterfiles.h"

namespace mirume {

std::unique_ptr<TRecordSession> TRecordSession::OpenFolder(const std::string &dataDirOption, std::ostream &warnings)
{
    std::unique_ptr<TRecordSession> session(new TRecordSession);
    session->ResourceFolder = ResourceDir();
    session->DataFolder = ResolveDataFolder(dataDirOption);
    const TDataFolderSetup setup = PrepareDataFolder(session->DataFolder, JoinPath(session->ResourceFolder, "defaults"));
    if (const std::string repaired = DataFolderRepairMessage(setup); !repaired.empty())
        warnings << "警告: " << repaired << '\n';
    ReadSettings(SettingsPath(session->DataFolder), session->Settings);
    LoadYearsOldServ(JoinPath(session->DataFolder, YearsOldServFileName), session->YearsOldServs);
    LoadNutritionTargets(JoinPath(session->ResourceFolder, NutritionTargetsFileName), session->Targets);
    session->Interview = std::make_unique<TInterviewModel>(session->Targets, session->Settings);
    if (!session->Interview->StartupMessage().empty())
        warnings << "警告: " << session->Interview->StartupMessage() << '\n';
    return session;
}

std::unique_ptr<TRecordSession> TRecordSession::Open(const std::string &file, const std::string &dataDirOption,
                                                     std::ostream &warnings)
{
    std::unique_ptr<TRecordSession> session = OpenFolder(dataDirOption, warnings);
    for (const std::string &message :
         LoadWorkFile(file, {*session->Interview, session->Mets, session->Menu}, session->Settings))
        warnings << "警告: " << message << '\n';
    // A report against the targets of a person not yet born would compare with 0 kcal.
    if (session->Interview->BirthdayInFuture())
        throw Exception("保存ファイル " + file + " の生年月日が今日より後の日付のため、目標量を計算できません。");
    return session;
}

} // namespace mirume
