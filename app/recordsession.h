// app/recordsession.h — a save file opened without windows: the data folder prepared as
// start-up does, its settings and SV target master, the nutrient-target table, and the
// interview, activities and menu loaded by the same models the windows use. Every command of
// the command line that reads a record starts from one.
#pragma once

// lower layers
#include "interview/interviewmodel.h"
#include "interview/metsmodel.h"
#include "interview/nutritiontargets.h"
#include "model/menumodel.h"
#include "model/settings.h"
#include "model/yearsoldservbean.h"

// std
#include <memory>
#include <ostream>
#include <string>

namespace mirume {

class TRecordSession
{
public:
    // The data folder from the option (empty: the default one), filled from the shipped
    // defaults when new; then the save file. Warnings of the load (a recalculation that
    // failed, a start-up message of the interview) go to warnings, one per line with
    // "警告: " before it. Throws Exception with a Japanese message.
    static std::unique_ptr<TRecordSession> Open(const std::string &file, const std::string &dataDirOption,
                                                std::ostream &warnings);
    // The same without a save file: the data folder, its settings and masters, and a new
    // interview, for commands that read records from elsewhere (the client register).
    static std::unique_ptr<TRecordSession> OpenFolder(const std::string &dataDirOption, std::ostream &warnings);

    TRecordSession(const TRecordSession &) = delete;
    TRecordSession &operator=(const TRecordSession &) = delete;

public:
    std::string ResourceFolder;
    std::string DataFolder;
    TSettings Settings;
    TYearsOldServList YearsOldServs;
    TNutritionTargets Targets;
    std::unique_ptr<TInterviewModel> Interview;   // made once the two above are read; refers to them
    TMETsModel Mets;
    TMenuModel Menu;

private:
    TRecordSession() = default;
};

} // namespace mirume
