// app/recordsession.h — what a run holds, windows or command line alike: the data folder, its
// settings and masters, the nutrient-target table, and the record (interview, activities,
// menu) with its file and whether it needs saving. One start-up builds it for both.
#pragma once

// own
#include "app/runmasters.h"

// lower layers
#include "core/changenotifier.h"
#include "interview/interviewmodel.h"
#include "interview/metsmodel.h"
#include "model/menumodel.h"
#include "model/settings.h"
#include "record/workfile.h"

// std
#include <array>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace mirume {

// What start-up met on its way besides a ready session, each a Japanese message with CR LF
// line breaks: Warnings (the data folder was repaired) and Errors (a step that failed and
// let the run go on with what it had: defaults for the settings, empty masters from the one
// that failed on, no interview when it could not be made).
struct TStartupNotes
{
    std::vector<std::string> Warnings;
    std::vector<std::string> Errors;
};

class TRecordSession
{
public:
    // Default settings, empty masters, no interview yet, one empty day.
    TRecordSession();
    TRecordSession(const TRecordSession &) = delete;
    TRecordSession &operator=(const TRecordSession &) = delete;

public: // the one start-up
    // The data folder from the option (empty: the default one), created and filled from the
    // resource folder's defaults when new, then Load. Throws Exception when the folder cannot
    // be used.
    static std::unique_ptr<TRecordSession> Start(const std::string &dataDirOption, TStartupNotes &notes);
    // After the data folder: its settings file, the masters (TRunMasters::Load), the person
    // record over them, the METs master. Each failure goes to notes and the next step runs;
    // a master that cannot be used goes to Masters().Problems() instead.
    void Load(const std::string &dataFolder, const std::string &resourceFolder, TStartupNotes &notes);
    // The command line's: Start, then the save file. Warnings of either go to warnings, one per
    // line with "警告: " before it; an error of start-up, a master that cannot be used, a file
    // refused, a record with neither a name nor a dish (an emptied file), a record whose
    // targets cannot be computed (CheckTargetsComputable) and one whose target texts are
    // negative or no number (TInterviewModel::TargetMessages) throw Exception.
    static std::unique_ptr<TRecordSession> Open(const std::string &file, const std::string &dataDirOption,
                                                std::ostream &warnings);
    // The same without a save file: the data folder, its settings and masters, and a new
    // interview, for commands that read records from elsewhere (the client register).
    // Sessions of the command line do not follow whether the record changed (see Modified).
    static std::unique_ptr<TRecordSession> OpenFolder(const std::string &dataDirOption, std::ostream &warnings);

public: // the data of the run
    TSettings &Settings() { return FSettings; }
    const TSettings &Settings() const { return FSettings; }
    TRunMasters &Masters() { return FMasters; }
    const TRunMasters &Masters() const { return FMasters; }
    const std::string &DataFolder() const { return FMasters.DataFolder(); }
    const std::string &ResourceFolder() const { return FMasters.ResourceFolder(); }
    // The days and the advice texts; a change made through it is seen as a change of the record.
    TMenuModel &Menu() { return FMenu; }
    const TMenuModel &Menu() const { return FMenu; }
    TMETsModel &METs() { return FMETs; }
    const TMETsModel &METs() const { return FMETs; }
    // The person record; null until CreateInterview.
    TInterviewModel *Interview() const { return FInterview.get(); }
    // The interview's fourteen nutrient targets as numbers; none where the typed text is not a
    // number, and all none before CreateInterview.
    std::array<std::optional<double>, NutritionCount> NutritionTargetValues() const;

    // The masters (TRunMasters::Load) and the METs master read again, as after a restore or a
    // repair; what could not be used is in Masters().Problems().
    void ReloadMasters();

public: // the steps of Load, for a session built by hand
    // The METs master of the data folder into METs(); a failure passes on.
    void LoadMETsMaster();
    // Makes the person record over the loaded target table and the settings; returns its
    // start-up message, empty when there is none. The record is then unmodified.
    std::string CreateInterview();
    // The state the save file holds. Exception before CreateInterview.
    TWorkState WorkState();

public: // rules over the record and the settings
    // A report against the targets of a person not yet born would compare with 0 kcal:
    // Exception naming the file then.
    void CheckTargetsComputable() const;
    // After the settings changed: the protein and carbohydrate methods apply to the targets
    // shown now. An interview not yet complete enough to calculate keeps its grid, as it does
    // while it is typed.
    void ApplySettings();

public: // the record's file
    // Reads a save file into the record as LoadWorkFile does (a refused file changes nothing).
    // Returns the load's warnings. A file that opened becomes the record's file, unmodified.
    std::vector<std::string> OpenWork(const std::string &path);
    // Saves the record to path, which becomes its file, unmodified. Returns what the status
    // line says: where it was saved.
    std::string SaveWork(const std::string &path);
    // A record from elsewhere than a file (a visit of the client register): its save-file
    // bytes loaded as OpenWork loads a file, then named by caption in the title, with no file.
    std::vector<std::string> OpenWorkRecord(const std::string &bytes, const std::string &caption);
    // The record as a save file holds it, written over base (the bytes it was opened from, or
    // empty) as SaveWork writes over a file, so keys beyond the record's own are kept.
    std::string WorkRecordBytes(const std::string &base);
    // The record was stored elsewhere under caption: unmodified, no file.
    void MarkStoredAs(const std::string &caption);
    // Empties the menu, the interview and the METs grid. The record is then a new one, without
    // a file and unmodified, also when the reset failed on the way.
    void ClearWork();
    static std::string ClearWorkQuestion();
    // 書き出し: a row per served dish, each day's totals, the average day, the targets and the
    // difference, as CSV or a new workbook by the path's extension (".csv", ".xlsx"); another
    // extension throws Exception before anything is written, and a failed write leaves an
    // existing file as it was. Exception before CreateInterview.
    void ExportRecord(const std::string &path) const;

public: // whether the record needs saving
    // True when the record differs from what it was when opened, saved, cleared or made: a
    // change typed back to what it was is no change. Always false before CreateInterview.
    // A session of the command line (Open, OpenFolder) keeps no copy of the unmodified record,
    // which a long menu would cost on every load, and answers true: it cannot tell.
    bool Modified() const;
    // The file the record was opened from or saved to; empty for a new record.
    const std::string &WorkFileName() const { return FWorkFileName; }
    // The caption of a record opened or stored by OpenWorkRecord and MarkStoredAs; empty once
    // it is opened from, saved to or cleared as a file.
    const std::string &RecordCaption() const { return FRecordCaption; }
    // What a window's title calls the record: the file's name ("yamada.mls"), else the
    // record's caption, else "無題" for a new record. The application's name and the modified
    // mark are the desktop's.
    std::string DocumentTitle() const;
    // What closing, 読み込み and クリア ask before the changes would be lost.
    static std::string SaveChangesQuestion();
    // Called once after each change of the record (menu, interview, METs grid, advice) and
    // after each open, save and clear, so a window can update its title.
    [[nodiscard]] TConnection OnRecordChanged(std::function<void()> listener);

private:
    void ReloadMETsMaster();
    void RecordChanged();
    // Takes the record as it is now as the unmodified one.
    void MarkUnmodified();

    TSettings FSettings;
    TRunMasters FMasters;
    TMenuModel FMenu;
    TMETsModel FMETs;
    std::unique_ptr<TInterviewModel> FInterview;   // refers to the settings and the target table
    TChangeNotifier FRecordNotifier;
    // The snapshot of the record when it was last unmodified, and whether it may differ now;
    // Modified() compares only after a change and keeps the answer until the next one.
    std::string FWorkFileName;
    std::string FRecordCaption;
    std::string FCleanSnapshot;
    bool FTracksChanges = true;   // false for the command line's sessions
    mutable bool FCompareDue = false;
    mutable bool FModified = false;
    TConnection FMenuChanged;
    TConnection FMETsChanged;
    TConnection FInterviewChanged;
};

} // namespace mirume
