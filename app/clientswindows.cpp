// own
#include "app/clientswindows.h"
#include "app/export/recordfile.h"
#include "app/export/recordtable.h"
#include "app/mainform.h"

// lower layers
#include "clients/forms/clienteditform.h"
#include "clients/forms/clientsform.h"
#include "clients/forms/importplanform.h"
#include "clients/forms/savevisitform.h"
#include "clients/forms/trendform.h"
#include "core/numberformat.h"
#include "interview/interviewmodel.h"
#include "ui/dialogs/dialogs.h"

// Qt
#include <QStatusBar>

namespace mirume {

namespace {

// Connects the client register with the main window: it opens the register on first use, makes the
// windows and dialogs over it, and remembers in FOrigin the visit the current record came from.
// Opening a visit or storing the record sets FOrigin, changes in the model move its version on,
// and saving over the visit uses that version to notice a conflict. Model replaces the register
// once the setting has changed, so references obtained from it last only until then.
QString Q(const std::string &text) { return QString::fromStdString(text); }

// The trend as the record table's writers take a table: a row per visit.
TRecordTable TrendRecordTable(const TTrend &trend)
{
    const TTrendTable table = TrendTable(trend);
    std::vector<std::vector<TRecordCell>> rows;
    // Rows and Dates run in parallel: entry i of both belongs to the same visit.
    for (std::size_t i = 0; i < table.Rows.size(); ++i) {
        std::vector<TRecordCell> row = {{FormatShortDate(trend.Dates[i]), std::nullopt}};
        // A cell carries its text and its number, so 61.25 keeps its full value beside the rounded
        // text. A missing value still adds an empty cell, or the later columns would shift.
        for (const std::optional<double> &value : table.Rows[i])
            row.push_back(value ? TRecordCell{FormatFixed(*value, 1), *value} : TRecordCell{});
        rows.push_back(std::move(row));
    }
    return TRecordTable("経過", table.Header, std::move(rows));
}

} // namespace

// Nothing is opened here; the first call of Model does that, so a register that cannot be reached
// does not keep the main window from being made.
TClientsWindows::TClientsWindows(TMainForm &main) : FMain(main) {}

TClientsWindows::~TClientsWindows()
{
    // The window works on the model, so it goes before the members do. If the main window has
    // already deleted it as its child, the QPointer is null and the delete does nothing.
    delete FClientsForm.data();
}

TClientsModel &TClientsWindows::Model()
{
    // The basic settings may point the register elsewhere meanwhile: the windows over the old
    // one close, and a record opened from it is no longer a visit of the register in use.
    if (FModel && FDatabase != FMain.Settings().FClientsDatabase) {
        // Closed at once and deleted once the event that got here is done: the window's own
        // 経過 button may be what asked for the register.
        CloseWindows();
        if (FClientsForm)
            FClientsForm->deleteLater();
        // The window lives on until its deferred deletion, so the pointer is cleared by hand;
        // otherwise PrepareClients would take it for a usable one.
        FClientsForm.clear();
        FOrigin.reset();
        // Taken down from user to used: the connection to the model, the model over the register,
        // then the register.
        FModelChanged.Reset();
        FModel.reset();
        FRegister.reset();
    }
    // FModel is set only after the register has opened. If that throws, FModel stays null and the
    // next call tries again.
    if (!FModel) {
        FDatabase = FMain.Settings().FClientsDatabase;
        FRegister = std::make_unique<TClientRegister>(
            TRegisterOptions{FMain.Settings().FClientsDatabase, FMain.Model().Session().DataFolder(), {}});
        FModel = std::make_unique<TClientsModel>(
            *FRegister,
            TVisitContext{FMain.Settings(), FMain.Model().Masters().YearsOldServs(),
                          FMain.Model().Masters().NutritionTargets()});
        FModelChanged = FModel->OnChanged([this] { FollowOrigin(); });
    }
    return *FModel;
}

TClientsForm *TClientsWindows::PrepareClients()
{
    if (!FClientsForm) {
        TClientsModel &model = Model();
        FClientsForm = new TClientsForm(
            model, [this](const TVisitOrigin &origin) { OpenVisit(origin); },
            [this](TRowId client) {
                TTrendForm *trend = PrepareTrend(client);
                trend->show();
                trend->raise();
            },
            FMain.Dialogs(), &FMain);
        // A window of its own that belongs to the main window: it closes and goes with it.
        FClientsForm->setWindowFlag(Qt::Window);
    } else {
        // FModel is set whenever the window exists, because the window is made after it and Model
        // clears both together.
        FModel->Reload();
    }
    return FClientsForm;
}

void TClientsWindows::CloseWindows()
{
    // The trend windows are not kept in a list; as direct children of the main window they can be
    // found there.
    for (TTrendForm *trend : FMain.findChildren<TTrendForm *>(Qt::FindDirectChildrenOnly))
        trend->close();
    if (FClientsForm)
        FClientsForm->close();
}

TTrendForm *TClientsWindows::PrepareTrend(TRowId client)
{
    const std::optional<TClient> found = Model().Register().FindClient(client);
    if (!found)
        throw Exception("相談者 " + std::to_string(client) + " は登録されていません。");
    // The view receives a finished trend and a writer that captures nothing, so it does not need
    // the register to stay open.
    auto *form = new TTrendForm(
        found->Name, BuildTrend(FModel->Register().Visits(client)),
        [](const TTrend &trend, const std::string &, const std::string &path) {
            WriteRecordTable(TrendRecordTable(trend), path);
        },
        FMain.Dialogs(), &FMain);
    // The form deletes itself when closed, so a caller must not keep the bare pointer beyond that.
    form->setAttribute(Qt::WA_DeleteOnClose);
    form->setWindowFlag(Qt::Window);
    return form;
}

void TClientsWindows::OpenVisit(const TVisitOrigin &origin)
{
    // FOrigin changes only if the record was really opened; otherwise the record in place keeps
    // its own origin.
    if (FMain.OpenRecord(origin.Record, Q(origin.Caption)))
        FOrigin = origin;
}

void TClientsWindows::FollowOrigin()
{
    if (!FOrigin)
        return;
    const std::optional<TClientsModel::TVisitStamp> stored = FModel->StoredHere(FOrigin->VisitId);
    // With the origin at version 3 and a stamp of 4, version and date are both taken over; an
    // equal or older stamp changes nothing.
    if (stored && stored->Version > FOrigin->Version) {
        FOrigin->Version = stored->Version;
        FOrigin->Date = stored->Date;
    }
}

bool TClientsWindows::RecordFromVisit() const
{
    const TRecordSession &session = FMain.Model().Session();
    // FOrigin is not cleared when a record arrives some other way, so the caption and the empty
    // work file name have to confirm that it still applies.
    return FOrigin && session.RecordCaption() == FOrigin->Caption && session.WorkFileName().empty();
}

void TClientsWindows::Stored(const TVisitOrigin &origin)
{
    // Whatever was just stored becomes the origin, so the next save goes over this visit.
    FOrigin = origin;
    FMain.Model().MarkStoredAs(origin.Caption);
    FMain.statusBar()->showMessage(QStringLiteral("相談者の記録に %1 として保存しました。").arg(Q(origin.Caption)));
}

bool TClientsWindows::SaveOverOrigin()
{
    if (!RecordFromVisit())
        return SaveRecordToClient();
    TClientsModel &model = Model();
    // Made once, so that the overwrite and the new visit offered after a refusal store the same
    // bytes.
    const std::string bytes = FMain.Model().Session().WorkRecordBytes(FOrigin->Record);
    // A visit deleted in the 相談者 window is said to be so, not to be another terminal's doing.
    std::string refusal = "この来談は相談者の一覧で削除しました。";
    // Only a version conflict leads to the question below; any other exception goes on to the
    // caller with nothing marked as stored.
    if (!model.VisitDeletedHere(FOrigin->VisitId)) {
        try {
            Stored(model.StoreOverVisit(*FOrigin, bytes));
            return true;
        } catch (const EVersionConflict &e) {
            refusal = e.Message();
        }
    }
    if (!FMain.Dialogs().AskYesNo(&FMain, Q(refusal) + QStringLiteral("\n\n新しい来談として保存しますか？")))
        return false;
    // A new visit needs its client, who may have been deleted along with the old visit.
    const std::optional<TClient> client = model.Register().FindClient(FOrigin->ClientId);
    if (!client)
        throw Exception(std::string(model.ClientDeletedHere(FOrigin->ClientId) ? "この来談の相談者は相談者の一覧で削除しました。"
                                                                              : "この来談の相談者もほかの端末で削除されています。") +
                        "「相談者に保存」で保存先を選んでください。");
    // The new visit is dated today, not with the date of the visit it replaces as origin.
    Stored(model.StoreNewVisit(FOrigin->ClientId, Today(), bytes));
    return true;
}

namespace {

// Without an interview there is no person to store a visit for, so this throws instead of
// returning empty fields.
TVisitPerson PersonOf(TMainForm &main)
{
    const TInterviewModel *interview = main.Model().Interview();
    if (!interview)
        throw Exception("問診がまだ準備できていません。");
    return {interview->Name(), interview->Birthday(), interview->Sex().SelectedKey()};
}

} // namespace

TSaveVisitForm *TClientsWindows::PrepareSaveVisit()
{
    TClientsModel &model = Model();
    model.Reload();
    // The pointer leads into FOrigin itself and is good only while that stays set; null tells the
    // dialog that there is no visit to save over.
    return new TSaveVisitForm(model, PersonOf(FMain), RecordFromVisit() ? &*FOrigin : nullptr, Today(), &FMain);
}

TImportPlanForm *TClientsWindows::PrepareImportPlan(const std::string &folder)
{
    TClientsModel &model = Model();
    // This only makes the plan for the dialog to show; nothing is committed here.
    const std::optional<TImportPlan> plan = PlanImport(ImportFiles({folder}), model.Context(), model.AllClients());
    return new TImportPlanForm(*plan, model.AllClients(), &FMain);
}

TClientEditForm *TClientsWindows::PrepareClientEdit() { return new TClientEditForm(TClient{}, &FMain); }

bool TClientsWindows::SaveRecordToClient()
{
    TClientsModel &model = Model();
    const TVisitPerson person = PersonOf(FMain);
    // The dialog has the main window as its parent and would stay until that closes, so the
    // unique_ptr deletes it on every way out.
    const std::unique_ptr<TSaveVisitForm> form(PrepareSaveVisit());
    if (form->exec() != QDialog::Accepted)
        return false;
    const TSaveVisitChoice choice = form->Choice();
    if (choice.OverOrigin)
        return SaveOverOrigin();
    const std::string record = FMain.Model().Session().WorkRecordBytes({});
    if (choice.Client) {
        Stored(model.StoreNewVisit(*choice.Client, choice.Date, record));
        return true;
    }
    // No client was chosen, so one is made from the interview's name, birthday and sex as read
    // before the dialog.
    TClient made;
    made.Name = person.Name;
    made.Birthday = person.Birthday;
    made.Sex = person.Sex;
    Stored(model.StoreNewClientVisit(made, choice.Date, record));
    return true;
}

} // namespace mirume
