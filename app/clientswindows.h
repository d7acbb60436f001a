// app/clientswindows.h — the client register as the main window reaches it: the register of
// the settings (or the data folder's file) opened on first use, the 相談者 window and the 経過
// views over it, a visit opened as the record and the record stored as a visit. A register
// that cannot be opened is reported and tried again next time; the rest of the program goes on.
#pragma once

// lower layers
#include "clients/clientsmodel.h"

// Qt
#include <QPointer>
#include <QString>

// std
#include <memory>
#include <optional>

namespace mirume {

class TClientEditForm;
class TClientsForm;
class TImportPlanForm;
class TSaveVisitForm;
class TMainForm;
class TTrendForm;

class TClientsWindows
{
public:
    explicit TClientsWindows(TMainForm &main);
    ~TClientsWindows();

    // Throws Exception with the register's message when it cannot be opened.
    TClientsModel &Model();
    // The one 相談者 window, made on first use; shown by the caller.
    TClientsForm *PrepareClients();
    // A 経過 view of the client (by number); Exception for a client not in the register.
    TTrendForm *PrepareTrend(TRowId client);
    // The dialogs of 「相談者に保存」 for the record as it is, of 取り込み for a folder and of a
    // new client, made and not yet shown (the commands run them; --window photographs them).
    TSaveVisitForm *PrepareSaveVisit();
    TImportPlanForm *PrepareImportPlan(const std::string &folder);
    TClientEditForm *PrepareClientEdit();
    // 「相談者に保存」: over the visit the record came from or as a new visit, as the user chooses.
    // False when the user called it off.
    bool SaveRecordToClient();
    // The record came from a visit (and is still that record, under its caption).
    bool RecordFromVisit() const;
    // Saves over that visit; a refusal because someone saved it meanwhile offers a new visit.
    // False when the user called it off.
    bool SaveOverOrigin();

    // The 相談者 window and every 経過 view close: the main window is closing.
    void CloseWindows();

private:
    void OpenVisit(const TVisitOrigin &origin);
    void Stored(const TVisitOrigin &origin);
    // A date changed in the 相談者 window on the visit the record came from is taken over, so
    // saving the record back is no conflict with that change.
    void FollowOrigin();

    TMainForm &FMain;
    std::string FDatabase;   // the setting the register was opened from
    std::unique_ptr<TClientRegister> FRegister;
    std::unique_ptr<TClientsModel> FModel;
    QPointer<TClientsForm> FClientsForm;
    std::optional<TVisitOrigin> FOrigin;
    TConnection FModelChanged;
};

} // namespace mirume
