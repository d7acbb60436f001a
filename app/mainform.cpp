// own
#include "app/mainform.h"
#include "app/clientswindows.h"
#include "app/cooktree.h"
#include "app/copymealform.h"
#include "app/dragcookdata.h"
#include "app/help/helphandler.h"
#include "app/version.h"

// lower layers
#include "clients/forms/clientsform.h"
#include "core/exceptions.h"
#include "core/fileutils.h"
#include "diagnosis/forms/resultform.h"
#include "interview/interviewform.h"
#include "interview/interviewmetsform.h"
#include "masters/masterwindows.h"
#include "media/forms/exceloutform.h"
#include "model/datafolder.h"
#include "model/dietcodes.h"
#include "model/servcookbean.h"
#include "model/settings.h"
#include "ui/commandguard.h"
#include "ui/controls/messagedisplay.h"
#include "ui/dialogs/aboutform.h"
#include "ui/dialogs/dialogs.h"
#include "ui/formkit.h"
#include "ui/grid/ctrlgrid.h"

// Qt
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QDropEvent>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTabBar>
#include <QVBoxLayout>

// std
#include <cstdlib>

namespace mirume {

namespace {

// Widths of the label and ratio columns; the name column takes the rest.
constexpr int LabelColWidth = 48;
// This is just the starting width: FitNameColumn recomputes the name column whenever the window or
// the grid is resized, and when the window is shown.
constexpr int NameColWidth = 256;
// Used in two places as a lower bound: SetupGrid widens the ratio column beyond it when the font
// needs more room, and FitNameColumn does not let the name column shrink below it.
constexpr int RatioColWidth = 32;
// A press must move this far before a dish row becomes a drag, so a click stays a click.
constexpr int GridDragThresholdPx = 4;

// Meal kinds run from 1 to 3, as in RefreshMenuGrid and the popup's ClearMeal calls. Kind 3,
// dinner, has no case of its own and takes the default colour.
QColor MealColor(int mealKind)
{
    switch (mealKind) {
    case 1: return QColor(0xDD, 0xFF, 0xFF);
    case 2: return QColor(0xFF, 0xFF, 0xDD);
    default: return QColor(0xFF, 0xDD, 0xBB);
    }
}

// A tab control of the window: a tab strip over a framed area that holds one control.
QWidget *TabPanel(QTabBar *tabs, QWidget *content, QWidget *parent)
{
    // Callers may create the tab bar and the content under another parent. Adding them to the
    // layouts here reparents the bar to the panel and the content to the frame, so both live and
    // die with the panel.
    auto *panel = new QWidget(parent);
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(tabs);
    auto *frame = new QFrame(panel);
    frame->setFrameShape(QFrame::StyledPanel);
    auto *inner = new QVBoxLayout(frame);
    inner->setContentsMargins(4, 4, 4, 4);
    inner->addWidget(content);
    // The stretch of 1 hands all spare height to the frame, while the tab strip keeps its own
    // height.
    layout->addWidget(frame, 1);
    return panel;
}

// Pairs each dish with its caption in the order given. RebuildDishTree relies on that order when
// it finds the tree child of dish i by the same index. The nodes carry plain pointers into the
// dish master, so they are good only as long as the master's list is not replaced.
std::vector<TCookTree::TDishNode> DishNodes(const std::vector<const TCookBean *> &dishes)
{
    std::vector<TCookTree::TDishNode> nodes;
    nodes.reserve(dishes.size());
    for (const TCookBean *dish : dishes)
        nodes.push_back({ToUi(TDishTreeModel::DishCaption(*dish)), dish});
    return nodes;
}

// The file dialogs of the file menu.
TFileChoice WorkFileChoice(TFileChoice::TMode mode)
{
    // The fields are the mode, an empty title, the filters and the default extension. Opening and
    // saving share the same filters, so a file saved under one is listed when opening.
    return {mode, {}, {QStringLiteral("ミルメセーブデータ (*.mls)"), QStringLiteral("すべてのファイル (*)")},
            QStringLiteral("mls")};
}

TFileChoice BackupChoice(TFileChoice::TMode mode)
{
    return {mode, {}, {QStringLiteral("ミルメバックアップ (*.mlb)"), QStringLiteral("すべてのﾌｧｲﾙ (*)")},
            QStringLiteral("mlb")};
}

// The filter chosen names the form, and a name typed without an extension gets that filter's.
TFileChoice ExportChoice()
{
    return {TFileChoice::TMode::Save, QStringLiteral("書き出し"),
            {QStringLiteral("CSV (カンマ区切り, UTF-8) (*.csv)"), QStringLiteral("Excel ブック (*.xlsx)")},
            QStringLiteral("csv")};
}

} // namespace

// Gives callers outside this file the same choices the menu handlers use. Export leaves the switch
// through break and shares the final return, so every path out of the function returns a value.
TFileChoice MainFileChoice(TMainFileDialog kind)
{
    switch (kind) {
    case TMainFileDialog::OpenWork: return WorkFileChoice(TFileChoice::TMode::Open);
    case TMainFileDialog::SaveWork: return WorkFileChoice(TFileChoice::TMode::Save);
    case TMainFileDialog::OpenBackup: return BackupChoice(TFileChoice::TMode::Open);
    case TMainFileDialog::SaveBackup: return BackupChoice(TFileChoice::TMode::Save);
    case TMainFileDialog::Export: break;
    }
    return ExportChoice();
}

TMainForm::TMainForm(TMainModel &model, TDialogs &dialogs, QWidget *parent)
    : QMainWindow(parent), FModel(model), FDialogs(dialogs), FSearch(model.Tree())
{
    // The build order matters. BuildPopups looks up the undo and redo actions that BuildMenus
    // makes, SetupGrid attaches the popup that BuildPopups makes, and BindGrid installs the grid's
    // callbacks only after its setup is finished.
    setObjectName(QStringLiteral("MainForm"));
    setProperty(HelpKeywordProperty, QStringLiteral("HLP_IDH_MAINFORM"));
    BuildControls();
    BuildMenus();
    BuildPopups();
    SetupGrid();
    BindGrid();
    statusBar();   // made now, so the first save does not change the window's layout
    // The height is 512 for the contents plus whatever the menu bar asks for, so the working area
    // does not shrink with a taller menu font.
    resize(774, 512 + menuBar()->sizeHint().height());

    // Commands that edit the menu do not repaint anything themselves; the model reports the change
    // and this handler redraws. The day tabs go first because the grid shows the day that is
    // selected there.
    FModelChanged = FModel.OnChanged([this] {
        SyncDayTabs();
        RefreshMenuGrid();
        UpdateEditActions();
    });
    FRecordChanged = FModel.Session().OnRecordChanged([this] { UpdateTitle(); });
    // RebuildClassTabs also fills the dish tree and the menu grid, so the constructor has no
    // separate call for those.
    Guard([this] { RebuildClassTabs(); });
    // The two handlers above run on later changes, so the initial state of the tabs, title and
    // edit actions has to be pushed once by hand.
    SyncDayTabs();
    UpdateTitle();
    UpdateEditActions();
}

// The model outlives the window and the grid calls no window back once it is going, so the
// children can go in Qt's order.
TMainForm::~TMainForm() = default;

void TMainForm::ShowStartupNotes(const TStartupNotes &notes)
{
    // Warnings come before errors, one message each, so the user confirms them one by one.
    for (const std::string &warning : notes.Warnings)
        TMessageDisplay::Show(this, TMessageDisplay::TKind::Warning, ToUi(warning));
    for (const std::string &error : notes.Errors)
        TMessageDisplay::Show(this, TMessageDisplay::TKind::Error, ToUi(error));
}

// Repeats until the masters load without problems, and returns true then. It returns false when
// the user cancels or when a file outside the data folder is at fault, which neither choice
// offered here can replace. For example, with two damaged masters and a backup that cures one, the
// second round lists the remaining one and asks again.
bool TMainForm::RecoverMasters()
{
    while (!FModel.Masters().Problems().empty()) {
        QString text = QStringLiteral("次のマスタを読み込めません。");
        bool shipped = false;
        // All problems are gathered into one message. A single one outside the data folder is
        // enough to set the flag, whatever the others are.
        for (const TMasterProblem &problem : FModel.Masters().Problems()) {
            text += QStringLiteral("\n\n") + ToUi(problem.FMessage);
            shipped = shipped || !problem.FInDataFolder;
        }
        if (shipped) {
            // The target table ships with the program: no backup holds it.
            for (const TMasterProblem &problem : FModel.Masters().Problems())
                if (!problem.FInDataFolder) {
                    // Every problem's message is already in the text; the advice is added for the
                    // first of these files only, and the loop stops there.
                    text += QStringLiteral("\n\n") + ToUi(MasterProblemAdvice(problem));
                    break;
                }
            TMessageDisplay::Show(this, TMessageDisplay::TKind::Error, text);
            return false;
        }
        text += QStringLiteral("\n\nバックアップから復元するか、既定のマスタに戻してください"
                               " (壊れたファイルは日付を付けた名前で同じフォルダに残します)。"
                               "\nキャンセルでミルメを終了します。");
        // The captions replace the usual Yes and No: Yes means restoring from a backup, No means
        // putting the default masters back.
        const TDialogs::TAnswer answer = FDialogs.AskYesNoCancel(this, text, QStringLiteral("バックアップから復元"),
                                                                 QStringLiteral("既定のマスタに戻す"));
        if (answer == TDialogs::TAnswer::Cancel)
            return false;
        if (answer == TDialogs::TAnswer::Yes) {
            // Leaving the file dialog without a choice is not a cancel of the recovery. The path
            // is empty, nothing is restored, and the loop puts the question again.
            const QString path = FDialogs.ChooseFile(this, BackupChoice(TFileChoice::TMode::Open));
            if (!path.isEmpty())
                Guard([&] {
                    // The restore has to come before the reload, as the reload is what makes the
                    // session use the files just written. It is also what the loop condition
                    // depends on to see a new list of problems.
                    FModel.Masters().Restore(path.toStdString());
                    FModel.Session().ReloadMasters();
                });
        } else {
            Guard([this] {
                // The stamp is taken once before the loop, so all files put aside in one round
                // carry the same one. It holds digits and a hyphen, characters that are valid in
                // file names on every platform.
                const std::string stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss")).toStdString();
                // The loop runs over a local copy, so its list stays fixed while the files behind
                // the problems are being replaced.
                const std::vector<TMasterProblem> problems = FModel.Masters().Problems();
                for (const TMasterProblem &problem : problems)
                    PutBackDefaultMaster(DataFolder(), JoinPath(FModel.Session().ResourceFolder(), "defaults"),
                                         problem.FFileName, stamp);
                // One reload after the last file is enough, and it keeps the session from reading
                // a half-replaced set of masters.
                FModel.Session().ReloadMasters();
            });
        }
        // Runs in every round, even after a dismissed file dialog, so the tabs and tree match
        // whatever the masters hold before the loop condition is tested again.
        Guard([this] { RebuildClassTabs(); });
    }
    return true;
}

// Made on first use and kept for the life of the window. Its three callbacks carry edits back:
// classes rebuild the tabs, dishes refresh the search and the tree, settings go to the session.
TMasterWindows &TMainForm::MasterWindows()
{
    if (!FMasters) {
        // Loaded is passed as a function rather than a result, so the windows ask for the state of
        // a file at the moment they need it and not as it was when they were created.
        const TEditableMasters masters = FModel.Masters().Editable();
        FMasters = std::make_unique<TMasterWindows>(
            this,
            TMasterLists{masters.Cooks, masters.Classes, masters.YearsOldServs, masters.CommentClasses,
                         masters.Comments, Settings(), masters.Recipes, FModel.Masters().Foods(),
                         [this](const std::string &fileName) { return FModel.Masters().Loaded(fileName); }},
            DataFolder(), FDialogs);
        // RebuildClassTabs already refreshes the search and rebuilds the tree, so this callback
        // needs nothing more.
        FMasters->OnClassesChanged = [this] { RebuildClassTabs(); };
        FMasters->OnDishesChanged = [this] {
            FSearch.Refresh();   // the matches pointed into the master just replaced
            RebuildDishTree();
        };
        FMasters->OnSettingsChanged = [this] { FModel.Session().ApplySettings(); };
    }
    return *FMasters;
}

// Returns null while the model has no interview, and callers have to check for it. The form is not
// remembered as impossible: a later call creates it if the model has an interview by then. The
// window is its parent and deletes it.
TInterviewForm *TMainForm::InterviewForm()
{
    if (!FInterviewForm && FModel.Interview()) {
        FInterviewForm = new TInterviewForm(*FModel.Interview(), FDialogs, this);
        // The interview form gets the same METs form that METsForm hands out elsewhere, so there
        // is one such form per window.
        FInterviewForm->SetMETsForm(METsForm());
    }
    return FInterviewForm;
}

TInterviewMETsForm *TMainForm::METsForm()
{
    if (!FMETsForm)
        FMETsForm = new TInterviewMETsForm(FModel.METs(), FDialogs, this);
    return FMETsForm;
}

// Builds a new screen for each diagnosis from the session's present menu, targets and settings,
// instead of updating the old one. The caller shows it; the window keeps it so that
// SelectDishFromResult can read the choice made in it afterwards.
TResultDayForm *TMainForm::CreateResultScreen()
{
    if (!FModel.Interview())
        throw Exception("問診の準備ができていないため、診断できません。");
    TRecordSession &session = FModel.Session();
    // The check stands before the delete, so if it throws, the previous screen is still there and
    // FResultDayForm still points to it.
    session.CheckTargetsComputable();
    delete FResultDayForm;
    FResultDayForm = new TResultDayForm({session.Menu(), session.Masters().YearsOldServs(),
                                         session.Interview()->GetTargetEnergy(), session.Settings(),
                                         SettingsPath(session.DataFolder()), session.ResourceFolder(),
                                         session.NutritionTargetValues()},
                                        session.Masters().CommentClasses(), session.Masters().Comments(), FDialogs,
                                        FResultServices, this);
    // The screen is prepared before it is returned, so callers can go straight to exec().
    FResultDayForm->Prepare();
    return FResultDayForm;
}

// Returns the screen of the last diagnosis, or null before the first one.
TResultDayForm *TMainForm::ResultDayForm() const
{
    return FResultDayForm;
}

TResultForm *TMainForm::ResultForm()
{
    if (!FResultForm)
        FResultForm = new TResultForm(this);
    return FResultForm;
}

// Needs an interview and computable targets, like the result screen. The caller receives a form
// that deletes itself on closing, so it must not keep the pointer beyond exec().
TExcelOutForm *TMainForm::CreateExcelOutForm()
{
    if (!FModel.Interview())
        throw Exception("問診の準備ができていないため、媒体を出力できません。");
    TRecordSession &session = FModel.Session();
    session.CheckTargetsComputable();
    // The result form is not shown here; it is used to work out the result that goes into the
    // media source.
    TResultForm *result = ResultForm();
    // This must run before Result() is read below, otherwise the source would be built from the
    // result of an earlier menu, or of none.
    result->Prepare({session.Menu().Menus(), session.Interview()->GetTargetEnergy(), session.Masters().YearsOldServs()});
    // The source is kept in a member because the form is handed the object itself and goes on
    // working after this function has returned. The next call replaces it.
    FMediaSource = std::make_unique<TMediaSource>(TMediaSource{*session.Interview(), session.METs(), session.Menu(),
                                                               result->Result(), session.Settings()});
    auto *form = new TExcelOutForm(MediaFolder(session.ResourceFolder()), *FMediaSource,
                                   session.Settings().FMediaCompanion, SettingsPath(session.DataFolder()), FDialogs, this);
    // No member refers to this form, so self-deletion leaves no stale pointer in the window.
    // Without it, each output would leave one more hidden form until the window closes.
    form->setAttribute(Qt::WA_DeleteOnClose);
    return form;
}

// ---------------------------------------------------------------------------------------------
// building

void TMainForm::BuildControls()
{
    auto *central = new QWidget(this);
    auto *layout = new QHBoxLayout(central);
    // These margins, the spacing below and the button's 25 pixels are repeated as numbers in
    // FitWidthToClassTabs; a change here has to be made there too.
    layout->setContentsMargins(8, 8, 8, 6);
    layout->setSpacing(7);

    FTbcMeals = new QTabBar(central);
    FTbcMeals->setObjectName(QStringLiteral("tbcMeals"));
    FTbcMeals->setExpanding(false);
    FTbcMeals->setUsesScrollButtons(true);
    FTrvCooks = new TCookTree(central);
    FTrvCooks->setObjectName(QStringLiteral("trvCooks"));
    // The search box sits above the class tabs, as it searches every one of them.
    auto *left = new QWidget(central);
    auto *leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->setSpacing(4);
    auto *searchRow = new QHBoxLayout;
    FEedSearch = new QLineEdit(left);
    FEedSearch->setObjectName(QStringLiteral("eedSearch"));
    FEedSearch->setPlaceholderText(QStringLiteral("料理検索 (Ctrl+F)"));
    FEedSearch->setClearButtonEnabled(true);
    FEedSearch->setToolTip(QStringLiteral("料理名の一部を入力すると、すべての分類から探します。Enterで選んだ料理を追加します。"));
    // The filter lets eventFilter take the up and down keys from the search box and Enter from the
    // tree before the controls handle them.
    FEedSearch->installEventFilter(this);
    FTrvCooks->installEventFilter(this);
    FEedSearch->setProperty(HelpKeywordProperty, QStringLiteral("HLP_IDH_DISHSEARCH"));
    FLblSearch = new QLabel(left);
    FLblSearch->setObjectName(QStringLiteral("lblSearch"));
    searchRow->addWidget(FEedSearch, 1);
    searchRow->addWidget(FLblSearch);
    leftLayout->addLayout(searchRow);
    leftLayout->addWidget(TabPanel(FTbcMeals, FTrvCooks, left), 1);
    // The stretch of 377 against 339 for the day pane sets how the two share the width.
    // FitWidthToClassTabs calculates with the same pair.
    layout->addWidget(left, 377);
    // The action appears in no menu, so it is added to the window itself; without addAction its
    // shortcut would never fire.
    auto *find = new QAction(this);
    find->setObjectName(QStringLiteral("MM_Find"));
    find->setShortcut(QKeySequence::Find);
    find->setShortcutContext(Qt::WindowShortcut);
    addAction(find);
    connect(find, &QAction::triggered, this, [this] {
        FEedSearch->setFocus(Qt::ShortcutFocusReason);
        // Selecting the old text lets the next typed character replace it, so a new search needs
        // no deleting first.
        FEedSearch->selectAll();
    });

    FBtnAdd = new QPushButton(QStringLiteral(">"), central);
    FBtnAdd->setObjectName(QStringLiteral("btnAdd"));
    FBtnAdd->setFixedSize(25, 25);
    // The button stays disabled until a dish is current: trvCooksChange enables it on a selection,
    // RebuildDishTree when a search has a match.
    FBtnAdd->setEnabled(false);
    layout->addWidget(FBtnAdd, 0, Qt::AlignVCenter);

    FTbcDays = new QTabBar(central);
    FTbcDays->setObjectName(QStringLiteral("tbcDays"));
    FTbcDays->setExpanding(false);
    FTbcDays->setUsesScrollButtons(true);
    // With this policy a right click emits customContextMenuRequested, which BuildPopups connects,
    // instead of going to a default menu.
    FTbcDays->setContextMenuPolicy(Qt::CustomContextMenu);
    // The bar has to accept drops or Qt sends it no drag events, and the filter installed next
    // would have nothing to handle.
    FTbcDays->setAcceptDrops(true);
    FTbcDays->installEventFilter(this);
    FCtgMenu = new TCtrlGrid(central);
    FCtgMenu->setObjectName(QStringLiteral("ctgMenu"));
    layout->addWidget(TabPanel(FTbcDays, FCtgMenu, central), 339);
    setCentralWidget(central);

    // The connections come last, when every control the handlers touch exists. Those that can
    // change the model or rebuild the tree go through Guard.
    connect(FTbcMeals, &QTabBar::currentChanged, this, [this] { Guard([this] { tbcMealsChange(); }); });
    connect(FTrvCooks, &QTreeWidget::currentItemChanged, this, [this] { trvCooksChange(); });
    // Double-clicking a division lands here as well; btnAddClick finds no dish on it and returns,
    // so the row merely opens or closes.
    connect(FTrvCooks, &QTreeWidget::itemDoubleClicked, this, [this] { Guard([this] { btnAddClick(); }); });
    connect(FBtnAdd, &QPushButton::clicked, this, [this] { Guard([this] { btnAddClick(); }); });
    connect(FTbcDays, &QTabBar::currentChanged, this, [this](int index) { Guard([this, index] { tbcDaysChange(index); }); });
    connect(FEedSearch, &QLineEdit::textChanged, this,
            [this](const QString &text) { Guard([this, text] { eedSearchChange(text); }); });
    connect(FEedSearch, &QLineEdit::returnPressed, this, [this] { Guard([this] { eedSearchEnter(); }); });
}

QAction *TMainForm::AddAction(QMenu *menu, const QString &name, const QString &caption)
{
    // The object name is the key by which Action() finds the item again, so it has to be unique
    // within the window and match the names used in the lookups.
    QAction *action = menu->addAction(caption);
    action->setObjectName(name);
    return action;
}

QAction *TMainForm::Action(const QString &name) const
{
    // The search goes through all descendants, which covers actions owned by menus and submenus. A
    // name that does not exist gives null, and callers use the result without a test, so renaming
    // an action means changing each lookup.
    return findChild<QAction *>(name);
}

void TMainForm::BuildMenus()
{
    QMenuBar *bar = menuBar();
    // Ties an action to a handler method and runs it through Guard. The handler pointer is
    // captured by value, as this helper is gone by the time the action fires.
    const auto command = [this](QAction *action, void (TMainForm::*handler)()) {
        connect(action, &QAction::triggered, this, [this, handler] { Guard([this, handler] { (this->*handler)(); }); });
    };
    // Items whose windows are not part of this build yet stay in place, disabled, so the menu
    // reads the same everywhere.
    QMenu *file = bar->addMenu(QStringLiteral("ﾌｧｲﾙ (&F)"));
    file->setObjectName(QStringLiteral("MM_File"));
    // The keys every desktop program has for these, spelled out: not every platform's key
    // table has one for 名前を付けて保存.
    const auto shortcut = [](QAction *action, QKeyCombination key) {
        // The action is returned so the call can be nested inside command or history.
        action->setShortcut(QKeySequence(key));
        return action;
    };
    command(shortcut(AddAction(file, QStringLiteral("MM_File_Open"), QStringLiteral("読み込み (&O)")), Qt::CTRL | Qt::Key_O),
            &TMainForm::MM_File_OpenClick);
    command(shortcut(AddAction(file, QStringLiteral("MM_File_Save"), QStringLiteral("上書き保存 (&S)")), Qt::CTRL | Qt::Key_S),
            &TMainForm::MM_File_SaveClick);
    command(shortcut(AddAction(file, QStringLiteral("MM_File_SaveAs"), QStringLiteral("名前を付けて保存 (&A)")),
                     Qt::CTRL | Qt::SHIFT | Qt::Key_S),
            &TMainForm::MM_File_SaveAsClick);
    command(AddAction(file, QStringLiteral("MM_File_Export"), QStringLiteral("書き出し (&E)")),
            &TMainForm::MM_File_ExportClick);
    file->addSeparator();
    command(AddAction(file, QStringLiteral("MM_File_Backup"), QStringLiteral("マスタバックアップ (&B)")),
            &TMainForm::MM_File_BackupClick);
    command(AddAction(file, QStringLiteral("MM_File_Restore"), QStringLiteral("マスタリストア (&R)")),
            &TMainForm::MM_File_RestoreClick);
    file->addSeparator();
    command(AddAction(file, QStringLiteral("MM_File_Clear"), QStringLiteral("クリア (&C)")), &TMainForm::MM_File_ClearClick);
    file->addSeparator();
    // Closing asks about unsaved changes, as the close box does.
    QAction *exit = shortcut(AddAction(file, QStringLiteral("MM_File_Exit"), QStringLiteral("終了 (&X)")), Qt::CTRL | Qt::Key_Q);
    connect(exit, &QAction::triggered, this, &QWidget::close);

    // Taking menu edits back; the grid's popup offers the same two items.
    QMenu *editMenu = bar->addMenu(QStringLiteral("編集 (&E)"));
    editMenu->setObjectName(QStringLiteral("MM_Edit"));
    const auto history = [this](QAction *action, bool (TMainModel::*step)()) {
        connect(action, &QAction::triggered, this, [this, step] {
            // The member pointer is called on a reference taken out here: GCC's sanitizer takes a
            // member of the captured window inside the inner lambda for an access through a wrong type.
            TMainModel &model = FModel;
            // The cell editor is closed before the step, so text still being typed is committed as
            // an edit of its own first and cannot be written over the menu after the step has
            // changed it.
            Guard([this, &model, step] {
                CloseCellEditor();
                (model.*step)();
            });
        });
    };
    history(shortcut(AddAction(editMenu, QStringLiteral("MM_Edit_Undo"), QStringLiteral("元に戻す (&U)")), Qt::CTRL | Qt::Key_Z),
            &TMainModel::Undo);
    history(shortcut(AddAction(editMenu, QStringLiteral("MM_Edit_Redo"), QStringLiteral("やり直し (&R)")), Qt::CTRL | Qt::Key_Y),
            &TMainModel::Redo);

    QAction *interview = bar->addAction(QStringLiteral("問診 (&I)"));
    interview->setObjectName(QStringLiteral("MM_Interview"));
    command(interview, &TMainForm::MM_InterviewClick);
    // Without a person record there is nothing to interview.
    interview->setEnabled(FModel.Interview() != nullptr);
    QAction *diagnosis = bar->addAction(QStringLiteral("診断 (&D)"));
    diagnosis->setObjectName(QStringLiteral("MM_Diagnosis"));
    command(diagnosis, &TMainForm::MM_DiagnosisClick);

    QMenu *setting = bar->addMenu(QStringLiteral("設定 (&S)"));
    setting->setObjectName(QStringLiteral("MM_Setting"));
    // MasterWindows() is called when the action fires, not when it is connected, so the master
    // windows are not created until the first of these items is used.
    const auto master = [this](QAction *action, const std::function<void(TMasterWindows &)> &edit) {
        connect(action, &QAction::triggered, this, [this, edit] { Guard([this, edit] { edit(MasterWindows()); }); });
    };
    master(AddAction(setting, QStringLiteral("MM_Setting_Basic"), QStringLiteral("基本設定 (&B)")),
           [](TMasterWindows &m) { m.EditSettings(); });
    master(AddAction(setting, QStringLiteral("MM_Setting_Class"), QStringLiteral("分類マスタ (&C)")),
           [](TMasterWindows &m) { m.EditClasses(); });
    master(AddAction(setting, QStringLiteral("MM_Setting_Cook"), QStringLiteral("料理マスタ (&O)")),
           [](TMasterWindows &m) { m.EditDishes(); });
    // Opens the same dish master as the item before it, told apart by the argument alone.
    master(AddAction(setting, QStringLiteral("MM_Setting_NewDish"), QStringLiteral("食品から料理を作る (&N)")),
           [](TMasterWindows &m) { m.EditDishes(true); });
    master(AddAction(setting, QStringLiteral("MM_Setting_Foods"), QStringLiteral("食品成分表 (&F)")),
           [](TMasterWindows &m) { m.ShowFoods(); });
    master(AddAction(setting, QStringLiteral("MM_Setting_Sv"), QStringLiteral("Svマスタ (&V)")),
           [](TMasterWindows &m) { m.EditYearsOldServs(); });
    master(AddAction(setting, QStringLiteral("MM_Setting_Comment"), QStringLiteral("コメントマスタ (&M)")),
           [](TMasterWindows &m) { m.EditComments(); });
    master(AddAction(setting, QStringLiteral("MM_Setting_CommentClass"), QStringLiteral("コメント分類マスタ (&L)")),
           [](TMasterWindows &m) { m.EditCommentClasses(); });

    QMenu *clients = bar->addMenu(QStringLiteral("相談者 (&K)"));
    clients->setObjectName(QStringLiteral("MM_Clients"));
    connect(AddAction(clients, QStringLiteral("MM_Clients_List"), QStringLiteral("相談者一覧 (&L)")), &QAction::triggered,
            this, [this] {
                Guard([this] {
                    // The list is shown without blocking the main window, so it may already be
                    // open behind it; raising and activating it brings that one to the front.
                    TClientsForm *form = ClientsWindows().PrepareClients();
                    form->show();
                    form->raise();
                    form->activateWindow();
                });
            });
    connect(AddAction(clients, QStringLiteral("MM_Clients_Save"), QStringLiteral("相談者に保存 (&S)")),
            &QAction::triggered, this, [this] {
                Guard([this] {
                    // A value still in the cell editor is not yet in the record, so it is
                    // committed before the record is saved to the client.
                    CloseCellEditor();
                    ClientsWindows().SaveRecordToClient();
                });
            });

    QMenu *media = bar->addMenu(QStringLiteral("媒体 (&M)"));
    media->setObjectName(QStringLiteral("MM_Media"));
    command(AddAction(media, QStringLiteral("MM_Media_Output"), QStringLiteral("媒体出力 (&O)")),
            &TMainForm::MM_Media_OutputClick);

    QMenu *help = bar->addMenu(QStringLiteral("ヘルプ (&H)"));
    help->setObjectName(QStringLiteral("MM_Help"));
    command(AddAction(help, QStringLiteral("MM_Help_View"), QStringLiteral("ヘルプを表示 (&V)")), &TMainForm::MM_Help_ViewClick);
    command(AddAction(help, QStringLiteral("MM_Help_About"), QStringLiteral("このソフトについて (&A)")),
            &TMainForm::MM_Help_AboutClick);
}

void TMainForm::BuildPopups()
{
    // Unlike the helper in BuildMenus this one takes any callable, because the meal items have to
    // pass an argument to ClearMeal.
    const auto command = [this](QAction *action, const std::function<void()> &handler) {
        connect(action, &QAction::triggered, this, [this, handler] { Guard(handler); });
    };
    FPumGrid = new QMenu(this);
    FPumGrid->setObjectName(QStringLiteral("pumGrid"));
    // These are the very actions of the edit menu, not copies, so enabling, shortcuts and handlers
    // are shared. BuildMenus must have run before this.
    FPumGrid->addAction(Action(QStringLiteral("MM_Edit_Undo")));
    FPumGrid->addAction(Action(QStringLiteral("MM_Edit_Redo")));
    FPumGrid->addSeparator();
    command(AddAction(FPumGrid, QStringLiteral("pumGridDelete"), QStringLiteral("料理削除(&D)")),
            [this] { pumGridDeleteClick(); });
    FPumGrid->addSeparator();
    command(AddAction(FPumGrid, QStringLiteral("pumGridClearDay"), QStringLiteral("一日クリア (&C)")),
            [this] { ClearDayClick(); });
    // The numbers are the meal kinds used throughout: 1 for breakfast, 2 for lunch, 3 for dinner,
    // the same order in which RefreshMenuGrid lays out the rows.
    command(AddAction(FPumGrid, QStringLiteral("pumGridClearBreakfast"), QStringLiteral("朝食クリア (&B)")),
            [this] { ClearMeal(1); });
    command(AddAction(FPumGrid, QStringLiteral("pumGridClearLunch"), QStringLiteral("昼食クリア (&L)")),
            [this] { ClearMeal(2); });
    command(AddAction(FPumGrid, QStringLiteral("pumGridClearDinner"), QStringLiteral("夕食クリア (&I)")),
            [this] { ClearMeal(3); });
    FPumGrid->addSeparator();
    command(AddAction(FPumGrid, QStringLiteral("pumGridCopyMeal"), QStringLiteral("この食事を複製")),
            [this] { pumGridCopyMealClick(); });
    FPumGrid->addSeparator();
    command(AddAction(FPumGrid, QStringLiteral("pumGridDeleteDay"), QStringLiteral("一日削除 (&A)")),
            [this] { DeleteDayClick(); });
    // The enabled states are worked out each time just before the popup shows, so they fit the row
    // that is current at that moment.
    connect(FPumGrid, &QMenu::aboutToShow, this, [this] { pumGridPopup(); });

    FPumDays = new QMenu(this);
    FPumDays->setObjectName(QStringLiteral("pumDays"));
    command(AddAction(FPumDays, QStringLiteral("pumDaysDeleteDay"), QStringLiteral("一日削除 (&A)")),
            [this] { DeleteDayClick(); });
    FPumDays->addSeparator();
    command(AddAction(FPumDays, QStringLiteral("pumDaysClearDay"), QStringLiteral("一日クリア (&C)")),
            [this] { ClearDayClick(); });
    FPumDays->addSeparator();
    command(AddAction(FPumDays, QStringLiteral("pumDaysDuplicate"), QStringLiteral("一日複製")),
            [this] { pumDaysDuplicateClick(); });
    connect(FPumDays, &QMenu::aboutToShow, this, [this] { pumDaysPopup(); });
    connect(FTbcDays, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        // Every item acts on the selected day, so the tab under the pointer is selected first:
        // a right click on 2日目 must not delete 1日目.
        const int tab = FTbcDays->tabAt(pos);
        // Changing the index runs tbcDaysChange, which selects the day in the model before the
        // popup asks for its state. A click beside the tabs gives -1; the selection then stays and
        // the popup opens for the current day.
        if (tab >= 0 && tab != FTbcDays->currentIndex())
            FTbcDays->setCurrentIndex(tab);
        FPumDays->popup(FTbcDays->mapToGlobal(pos));
    });
}

void TMainForm::SetupGrid()
{
    TCtrlGrid *grid = FCtgMenu;
    // Needed for the Delete and Shift+F10 keys, which eventFilter handles for this grid.
    grid->installEventFilter(this);
    grid->SetColCountEx(3);
    // A placeholder: RefreshMenuGrid sets the real number of rows from the model.
    grid->SetRowCountEx(3);
    grid->SetFixedRowsEx(0);
    // Column 0 holds the meal labels and is fixed, so names are in column 1 and ratios in column
    // 2, the numbers used in all calls to the grid and to EditCell.
    grid->SetFixedColsEx(1);
    grid->SetColWidth(0, LabelColWidth);
    grid->SetColWidth(1, NameColWidth);
    // Wide enough for a ratio such as 12.125 in full: its shortest decimal, never cut to 12.1.
    grid->SetColWidth(2, std::max(RatioColWidth, grid->fontMetrics().horizontalAdvance(QStringLiteral("00.000")) + 8));
    grid->SetOptions({TGridOption::goEditing, TGridOption::goDrawFocusSelected});
    grid->SetOptionsEx({TOptionEx::goeOnExitChangeText});
    grid->SetGridDTFormat({TDTFormat::dtLeft, TDTFormat::dtVMid});
    // Both columns start out locked; RefreshMenuGrid then unlocks the individual cells of rows
    // that hold a dish.
    grid->SetColReadOnly(1, true);
    // Names are typed with the input method in hiragana mode, ratios with it closed, as they are
    // plain numbers.
    grid->SetColImeMode(1, TImeMode::imHira);
    grid->SetColReadOnly(2, true);
    grid->SetColImeMode(2, TImeMode::imClose);
    grid->SetPopupMenu(FPumGrid);
    grid->SetCurrentCell(1, 0);
}

void TMainForm::BindGrid()
{
    TCtrlGrid *grid = FCtgMenu;
    grid->OnSetEditText = [this](TDrawGridEx *, int col, int row, const QString &text) {
        Guard([this, col, row, text] { ctgMenuSetEditText(col, row, text); });
    };
    grid->OnMouseDown = [this](TDrawGridEx *, Qt::MouseButton button, Qt::KeyboardModifiers, QPoint pos) {
        ctgMenuMouseDown(button, pos);
    };
    // The drag takes its dish from the position of the press, not of the pointer now: by the time
    // the threshold is passed, the pointer may be over the neighbouring row.
    grid->OnStartDrag = [this](TDrawGridEx *) { return GridDragData(FDragStart); };
    // Anything that does not carry a dish, such as a file or text from another program, is refused
    // while it is still hovering.
    grid->OnDragOver = [](TDrawGridEx *, const QMimeData *data, QPoint, int, int, bool &accept) {
        accept = TDragCookData::From(data) != nullptr;
    };
    // The return value of DropOnGrid is not needed here: a drop that changes nothing leaves the
    // grid as it is.
    grid->OnDragDrop = [this](TDrawGridEx *, const QMimeData *data, QPoint pos, int, int) {
        Guard([this, data, pos] { DropOnGrid(data, pos); });
    };
    grid->OnResize = [this](TDrawGridEx *) { FitNameColumn(); };
}

// ---------------------------------------------------------------------------------------------
// showing the model

void TMainForm::RebuildClassTabs()
{
    FSearch.Refresh();   // the class and division names of the matches may have changed
    {
        // Without the blocker each removed or added tab could emit currentChanged, and
        // tbcMealsChange would clear a running search and rebuild the tree for tabs that are about
        // to go. The tree is rebuilt once below instead.
        const QSignalBlocker blocker(FTbcMeals);
        while (FTbcMeals->count() > 0)
            FTbcMeals->removeTab(FTbcMeals->count() - 1);
        for (const TClassTab &tab : FModel.Tree().ClassTabs())
            FTbcMeals->addTab(ToUi(tab.FName));
        // The first class is selected after each rebuild, whichever was open before; with no
        // classes the index is -1 and the tree is asked for that.
        FTbcMeals->setCurrentIndex(FTbcMeals->count() > 0 ? 0 : -1);
    }
    // Has to follow the filling of the tabs, as it measures the width they ask for.
    FitWidthToClassTabs();
    RebuildDishTree();
    RefreshMenuGrid();
}

void TMainForm::FitWidthToClassTabs()
{
    // Before the window first shows, it is made wide enough for every class tab, the two panes
    // keeping their proportions; once shown, the user's size stands and the tab bar scrolls.
    if (isVisible() || FTbcMeals->count() == 0)
        return;
    constexpr int LeftStretch = 377, RightStretch = 339;
    // Comes to 55 pixels that belong to neither pane and do not take part in the 377 to 339 split.
    constexpr int Fixed = 8 + 8 + 25 + 2 * 7;   // margins, the ">" button and two spacings
    constexpr int PanelFrame = 12;               // the tab panel's frame around its bar
    const int needed = FTbcMeals->sizeHint().width() + PanelFrame;
    // At the initial width of 774 this is (774 - 55) * 377 / 716 = 378 pixels for the left pane,
    // so tabs that need no more than that leave the window alone. If they need 450, the sum below
    // rounds up to 855 and adds 55, giving 910, and at that width the left pane gets exactly 450.
    const int leftShare = (width() - Fixed) * LeftStretch / (LeftStretch + RightStretch);
    if (needed <= leftShare)
        return;
    // A class name of any length (a damaged master) must not overflow the width: 64 bits, and
    // never wider than the screen or than a window may be.
    long long wanted = Fixed + (static_cast<long long>(needed) * (LeftStretch + RightStretch) + LeftStretch - 1) / LeftStretch;
    // The screen can be null, in which case the general limit for widgets is the only one applied.
    if (const QScreen *display = screen())
        wanted = std::min<long long>(wanted, display->availableGeometry().width());
    wanted = std::min<long long>(wanted, QWIDGETSIZE_MAX);
    // The window is not made narrower than it is, even where the screen limit is smaller. The cast
    // fits an int because of the limit just applied.
    resize(std::max(static_cast<int>(wanted), width()), height());
}

void TMainForm::RebuildDishTree()
{
    // Clearing the tree and setting a current item would otherwise run trvCooksChange, which
    // writes the selection back into the search while the tree is half built. As the signal is
    // off, the add button is set by hand in this method.
    const QSignalBlocker blocker(FTrvCooks);
    FTrvCooks->clear();
    FBtnAdd->setEnabled(false);
    FLblSearch->setText(ToUi(FSearch.StatusText()));
    if (FSearch.Active()) {
        // The matches of every class, each division named with its class tab.
        for (const TDishSearchGroup &group : FSearch.Groups()) {
            QTreeWidgetItem *node = FTrvCooks->AddDivision(ToUi(group.Caption()), DishNodes(group.FDishes));
            // Puts the selection back on the match the search remembers, so it survives the
            // rebuild. Child i is dish i, as DishNodes keeps the order. Should a dish occur in
            // several groups, the last occurrence becomes the current one.
            for (std::size_t i = 0; i < group.FDishes.size(); ++i)
                if (group.FDishes[i] == FSearch.Selected())
                    FTrvCooks->setCurrentItem(node->child(static_cast<int>(i)));
        }
        FTrvCooks->expandAll();
        // With a match selected, the button can add it at once, before the user has touched the
        // tree.
        FBtnAdd->setEnabled(FSearch.Selected() != nullptr);
        return;
    }
    // Without a search only the divisions of the selected class are shown, and nothing is current,
    // so the add button stays disabled as set above.
    for (const TDishTreeDivision &division : FModel.Tree().DishTree(FTbcMeals->currentIndex()))
        FTrvCooks->AddDivision(ToUi(division.FName), DishNodes(division.FDishes));
}

// Redraws the whole grid from the model for the selected day. Rows are grouped by meal, and each
// meal takes a block of consecutive rows with one merged label at its left.
void TMainForm::RefreshMenuGrid()
{
    TCtrlGrid *grid = FCtgMenu;
    // The merged label cells of the previous layout go first; a meal that has gained or lost rows
    // would otherwise keep a label spanning the wrong ones.
    grid->RemoveAllControls();
    grid->SetRowCountEx(FModel.RowCount());
    // Clears the label column too, since the first row of a meal may have moved and its old text
    // would be left behind.
    for (int row = 0; row < grid->RowCountEx(); ++row)
        grid->SetText(0, row, QString());
    for (int meal = 1; meal <= 3; ++meal) {
        // The range is taken without a test, so the model has to supply one for each of the meals
        // 1 to 3, even for a meal without dishes.
        const TMealRows rows = *FModel.MealRowRange(meal);
        const QColor color = MealColor(meal);
        // FEnd is the row after the last one. A meal with FFirst 3 and FEnd 6 fills rows 3, 4 and
        // 5, and the merge below spans 3 to 5.
        for (int row = rows.FFirst; row < rows.FEnd; ++row) {
            const TServCookBean *dish = FModel.MenuItemAtRow(row);
            grid->SetText(1, row, dish ? ToUi(dish->FCookName) : QString());
            grid->SetText(2, row, dish ? ToUi(TMainModel::RatioText(*dish)) : QString());
            for (int col = 1; col <= 2; ++col) {
                grid->SetColor(col, row, color);
                // A row without a dish has nothing to edit, so it is locked; this also locks a row
                // again whose dish was removed.
                grid->SetReadOnly(col, row, dish == nullptr);
            }
            grid->SetImeMode(1, row, TImeMode::imHira);
            grid->SetImeMode(2, row, TImeMode::imClose);
        }
        grid->CreateControl(0, rows.FFirst, 0, rows.FEnd - 1, cckMerged);
        grid->SetText(0, rows.FFirst, ToUi(MealLabel(meal)));
        grid->SetDTFormatSet(0, rows.FFirst, {TDTFormat::dtCenter, TDTFormat::dtVMid});
    }
}

void TMainForm::SyncDayTabs()
{
    // tbcDaysChange ignores changes while this is set. Tabs moved to match the model must not be
    // taken for a choice of the user and be sent back to the model.
    FSyncingTabs = true;
    {
        const QSignalBlocker blocker(FTbcDays);
        const std::vector<std::string> captions = FModel.DayTabCaptions();
        const int wanted = static_cast<int>(captions.size());
        // A visible tab bar lays every tab out again after each insertion, which makes a long
        // menu quadratic; hidden, it lays them out once when it shows again.
        const bool relayout = FTbcDays->isVisible() && std::abs(FTbcDays->count() - wanted) > 1;
        // A difference of one tab, as after adding or deleting a day, is handled in place without
        // hiding the bar; going from 3 tabs to 31 hides it.
        if (relayout)
            FTbcDays->setVisible(false);
        // Tabs are removed or added at the end until the number fits, and the captions are then
        // corrected by position. Existing tabs are reused, whichever day they stood for.
        while (FTbcDays->count() > wanted)
            FTbcDays->removeTab(FTbcDays->count() - 1);
        while (FTbcDays->count() < wanted)
            FTbcDays->addTab(QString());
        // Only captions that differ are set, since setting the text makes the bar lay out its tabs
        // again.
        for (int tab = 0; tab < FTbcDays->count(); ++tab)
            if (FTbcDays->tabText(tab) != ToUi(captions[static_cast<std::size_t>(tab)]))
                FTbcDays->setTabText(tab, ToUi(captions[static_cast<std::size_t>(tab)]));
        // Comes after the count is right, because the selected day may be one whose tab has just
        // been added.
        FTbcDays->setCurrentIndex(FModel.SelectedDayTab());
        if (relayout)
            FTbcDays->setVisible(true);
    }
    FSyncingTabs = false;
}

void TMainForm::FitNameColumn()
{
    // With a client width of 400 and a ratio column of 40 this leaves 400 - 48 - 40 - 3 = 309 for
    // the names. The ratio width is read from the grid, as SetupGrid may have made it wider than
    // the constant.
    const int width = FCtgMenu->ClientWidth() - LabelColWidth - FCtgMenu->ColWidth(2) - 3;
    // In a very narrow window the difference can fall below zero; the lower bound keeps the column
    // usable.
    FCtgMenu->SetColWidth(1, std::max(width, RatioColWidth));
}

void TMainForm::resizeEvent(QResizeEvent *event)
{
    // The base class goes first, so the column is fitted after it has handled the new size.
    QMainWindow::resizeEvent(event);
    FitNameColumn();
}

void TMainForm::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    FitNameColumn();
}

// ---------------------------------------------------------------------------------------------
// helpers

void TMainForm::CloseCellEditor()
{
    // Committing can pass the typed text through ctgMenuSetEditText into the model, and so change
    // the record and redraw the grid. Commands that save, replace or edit the record call this
    // first, so that a half-typed value is neither lost nor applied to another day.
    CommitEditor(*FCtgMenu);
}

void TMainForm::Guard(const std::function<void()> &command)
{
    // The window is passed along as the owner for whatever RunGuarded has to show. Handlers can
    // therefore throw, as CreateResultScreen does when there is no interview.
    RunGuarded(this, command);
}

void TMainForm::UpdateEditActions()
{
    // Both lookups need the actions from BuildMenus, so this cannot be called before it. The grid
    // popup shows the same actions and needs no update of its own.
    Action(QStringLiteral("MM_Edit_Undo"))->setEnabled(FModel.CanUndo());
    Action(QStringLiteral("MM_Edit_Redo"))->setEnabled(FModel.CanRedo());
}

void TMainForm::UpdateTitle()
{
    // The desktop adds the application's name; [*] shows the modified mark.
    setWindowTitle(ToUi(FModel.Session().DocumentTitle()) + QStringLiteral("[*]"));
    // Qt puts its modified mark where the title has [*], and shows nothing there when this is
    // false.
    setWindowModified(FModel.Session().Modified());
}

// Asks what to do with unsaved changes before the record is replaced or the window closes. True
// means the caller may go on: nothing was changed, the user discarded the changes, or they were
// saved. False means the record has to stay.
bool TMainForm::MaySetRecordAside()
{
    // Closing the editor comes before the test, so a value still being typed counts as a change
    // and is asked about.
    CloseCellEditor();
    if (!FModel.Session().Modified())
        return true;
    const TDialogs::TAnswer answer = FDialogs.AskYesNoCancel(this, ToUi(TRecordSession::SaveChangesQuestion()),
                                                             QStringLiteral("保存"), QStringLiteral("保存しない"));
    if (answer == TDialogs::TAnswer::Cancel)
        return false;
    if (answer == TDialogs::TAnswer::No)
        return true;
    // Choosing to save is not enough: if the user then leaves the file dialog without a name, this
    // is false and the caller stops, so the changes are kept.
    return SaveRecordInPlace();
}

bool TMainForm::SaveRecordInPlace()
{
    CloseCellEditor();
    // A record that came from a visit goes back to the register as a file goes back to its file.
    if (FClientsWindows && FClientsWindows->RecordFromVisit())
        return FClientsWindows->SaveOverOrigin();
    // A record that has not been saved to a file has an empty name, and the user is asked for one.
    // Otherwise the file is overwritten without a question.
    QString path = QString::fromStdString(FModel.Session().WorkFileName());
    if (path.isEmpty())
        path = FDialogs.ChooseFile(this, WorkFileChoice(TFileChoice::TMode::Save));
    if (path.isEmpty())
        return false;
    SaveRecord(path);
    return true;
}

// Made on first use. Elsewhere the pointer is tested directly, so that saving and closing do not
// create these windows just to find they were not needed.
TClientsWindows &TMainForm::ClientsWindows()
{
    if (!FClientsWindows)
        FClientsWindows = std::make_unique<TClientsWindows>(*this);
    return *FClientsWindows;
}

bool TMainForm::OpenRecord(const std::string &bytes, const QString &caption)
{
    // The question comes before the bytes are read, so on a cancel the present record is untouched
    // and the caller learns of it by the false.
    if (!MaySetRecordAside())
        return false;
    CloseCellEditor();
    // The messages belong to a record that has been opened, so they are shown as warnings and the
    // result is still true.
    for (const std::string &message : FModel.OpenWorkRecord(bytes, caption.toStdString()))
        TMessageDisplay::Show(this, TMessageDisplay::TKind::Warning, ToUi(message));
    raise();
    activateWindow();
    return true;
}

void TMainForm::SaveRecord(const QString &path)
{
    // If saving throws, the lines below are skipped and the status bar does not report a save that
    // did not happen.
    const std::string done = FModel.SaveWork(path.toStdString());
    UpdateEditActions();
    statusBar()->showMessage(ToUi(done));
}

void TMainForm::closeEvent(QCloseEvent *event)
{
    // Starts as false so that a failure during the question or the save leaves the window open
    // with the record still in it.
    bool mayClose = false;
    RunGuarded(this, [&] { mayClose = MaySetRecordAside(); });
    if (mayClose) {
        // The client windows are closed along with the main window, but not before it is certain
        // that it will close.
        if (FClientsWindows)
            FClientsWindows->CloseWindows();
        QMainWindow::closeEvent(event);
    } else {
        event->ignore();
    }
}

// ---------------------------------------------------------------------------------------------
// dish tree and adding

void TMainForm::tbcMealsChange()
{
    // Choosing a class ends a search: the tree shows that class again.
    if (!FEedSearch->text().isEmpty()) {
        // Clearing the box would otherwise run eedSearchChange and build the tree a second time.
        // With its signal off, the search text has to be reset separately below.
        const QSignalBlocker blocker(FEedSearch);
        FEedSearch->clear();
        FSearch.SetText({});
    }
    RebuildDishTree();
}

void TMainForm::trvCooksChange()
{
    // The item is null or a division at times; DishOf gives null then and the button is disabled.
    const TCookBean *dish = TCookTree::DishOf(FTrvCooks->currentItem());
    FBtnAdd->setEnabled(dish != nullptr);
    // The search remembers the choice, which is what Enter in the search box adds and what
    // RebuildDishTree selects again. Outside a search there is nothing to remember.
    if (dish && FSearch.Active())
        FSearch.Select(dish);
}

void TMainForm::eedSearchChange(const QString &text)
{
    // The search is updated before the tree, which reads its groups, its status text and its
    // selection.
    FSearch.SetText(text.toStdString());
    RebuildDishTree();
}

void TMainForm::eedSearchEnter()
{
    // What ">" adds: the match chosen in the tree, the first one until another is chosen.
    const TCookBean *dish = FSearch.Selected();
    // With no search or no match there is nothing to add, and Enter has no effect.
    if (!dish)
        return;
    CloseCellEditor();
    // The grid's current row tells the model where the dish goes; the redraw follows from its
    // change notice.
    FModel.AddDish(*dish, FCtgMenu->Row());
}

bool TMainForm::eventFilter(QObject *watched, QEvent *event)
{
    // The arrow keys leave the search box for the matches, so a match is chosen from the keyboard.
    if (watched == FEedSearch && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // With no matches listed the key is passed on to the search box, and the focus does not
        // move to an empty tree.
        if ((key == Qt::Key_Down || key == Qt::Key_Up) && FSearch.Active() && FTrvCooks->topLevelItemCount() > 0) {
            FTrvCooks->setFocus(Qt::TabFocusReason);
            return true;
        }
    }
    // A dish dragged over a day tab opens it; dropped on a tab, it goes to the meal of the
    // grid's current row of that day, and on "(新規)" creates the day as a drop on its grid does.
    if (watched == FTbcDays && (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove ||
                                event->type() == QEvent::Drop)) {
        // One cast covers all three events, as Qt derives the drag enter and drag move events from
        // QDropEvent.
        auto *drag = static_cast<QDropEvent *>(event);
        TDragCookData *dish = TDragCookData::From(drag->mimeData());
        const int tab = FTbcDays->tabAt(drag->position().toPoint());
        // Returning true keeps the tab bar from seeing the event at all, so a foreign payload or a
        // point beside the tabs is simply refused.
        if (!dish || tab < 0) {
            drag->ignore();
            return true;
        }
        // The change runs tbcDaysChange, so by the time of the drop the model has the day under
        // the pointer selected and Drop applies to it.
        if (tab != FTbcDays->currentIndex())
            FTbcDays->setCurrentIndex(tab);
        if (event->type() == QEvent::Drop) {
            // Remains false if the guarded part does not run to its end, and the drop is then
            // refused like one the model turned down.
            bool dropped = false;
            Guard([&] {
                CloseCellEditor();
                // The grid's row may be below zero when it has no current cell; row 0 is used
                // then.
                dropped = FModel.Drop(dish->Drag(), std::max(FCtgMenu->Row(), 0));
            });
            if (!dropped) {
                drag->ignore();
                return true;
            }
        }
        drag->acceptProposedAction();
        return true;
    }
    // Enter on a dish adds it as ">" does; on a division it keeps opening and closing it.
    if (watched == FTrvCooks && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // The test on the current item leaves Enter on a division to the tree. For a dish the
        // event is consumed, so the tree does not act on the same key as well.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && TCookTree::DishOf(FTrvCooks->currentItem())) {
            Guard([this] { btnAddClick(); });
            return true;
        }
    }
    // While a cell is being edited, Delete belongs to the text, so the grid shortcuts apply only
    // without an open editor.
    if (watched == FCtgMenu && event->type() == QEvent::KeyPress && !FCtgMenu->EditorMode()) {
        const auto *press = static_cast<QKeyEvent *>(event);
        // Delete removes the dish of the row as the popup's 料理削除 does.
        if (press->key() == Qt::Key_Delete && press->modifiers() == Qt::NoModifier) {
            // Goes through the popup's action instead of calling the handler, so the key takes the
            // same guarded path as the menu item.
            if (FModel.MenuItemAtRow(FCtgMenu->Row()))
                Action(QStringLiteral("pumGridDelete"))->trigger();
            return true;
        }
        // Shift+F10 opens the popup at the current cell, as the menu key does.
        if (press->key() == Qt::Key_F10 && press->modifiers() == Qt::ShiftModifier) {
            // The centre of the current cell, in viewport coordinates; the event carries it a
            // second time in screen coordinates.
            const QPoint at = FCtgMenu->CellRect(FCtgMenu->Col(), FCtgMenu->Row()).center();
            QContextMenuEvent menu(QContextMenuEvent::Keyboard, at, FCtgMenu->viewport()->mapToGlobal(at));
            // Sent to the viewport, where a right click arrives too, so the popup opens by the
            // grid's usual route. The event is on the stack, which is fine as sendEvent returns
            // after it has been handled.
            QApplication::sendEvent(FCtgMenu->viewport(), &menu);
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void TMainForm::btnAddClick()
{
    // Shared by the button, the double click and Enter in the tree. The dish stays valid while the
    // editor closes, since a menu edit redraws the grid but not the tree.
    const TCookBean *dish = TCookTree::DishOf(FTrvCooks->currentItem());
    if (!dish)
        return;
    CloseCellEditor();
    FModel.AddDish(*dish, FCtgMenu->Row());
}

// ---------------------------------------------------------------------------------------------
// menu grid

void TMainForm::ctgMenuSetEditText(int col, int row, const QString &text)
{
    // Whatever was typed, the cell shows the stored value again afterwards.
    if (!FModel.EditCell(col, row, text.toStdString()))
        RefreshMenuGrid();
}

void TMainForm::ctgMenuMouseDown(Qt::MouseButton button, QPoint pos)
{
    if (button != Qt::LeftButton)
        return;
    // Kept for OnStartDrag, which runs later and no longer knows where the button went down.
    FDragStart = pos;
    const TCell cell = FCtgMenu->MouseCoord(pos.x(), pos.y());
    // An empty row has nothing to drag, so no drag is prepared there and the press remains an
    // ordinary click.
    if (FModel.MenuItemAtRow(cell.Row))
        FCtgMenu->BeginDrag(false, GridDragThresholdPx);
}

QMimeData *TMainForm::GridDragData(const QPoint &pressPos)
{
    const TCell cell = FCtgMenu->MouseCoord(pressPos.x(), pressPos.y());
    // The optional is empty for a row that cannot be dragged, and the result is null. Otherwise
    // the caller receives a newly allocated object.
    const std::optional<TDragCook> drag = FModel.GridDrag(cell.Row);
    return drag ? new TDragCookData(*drag) : nullptr;
}

bool TMainForm::DropOnGrid(const QMimeData *data, const QPoint &pos)
{
    TDragCookData *dish = TDragCookData::From(data);
    if (!dish)
        return false;
    // The editor is closed before the row is looked up: the commit may redraw the grid, and the
    // row has to be the one under the pointer after that.
    CloseCellEditor();
    const TCell cell = FCtgMenu->MouseCoord(pos.x(), pos.y());
    // A drop outside the rows is refused here, whereas the day tabs fall back to row 0.
    if (cell.Row < 0)
        return false;
    return FModel.Drop(dish->Drag(), cell.Row);
}

// ---------------------------------------------------------------------------------------------
// day tabs and popups

void TMainForm::tbcDaysChange(int index)
{
    // The index is -1 when the bar has lost its last tab; there is no day to select then.
    if (FSyncingTabs || index < 0)
        return;
    // An edit in progress belongs to the day it was started on.
    CloseCellEditor();
    FModel.SelectDayTab(index);
}

void TMainForm::pumGridPopup()
{
    // Undo and redo belong to this popup as well, so they are brought up to date along with its
    // own items.
    UpdateEditActions();
    const TGridPopupState state = FModel.GridPopupState(FCtgMenu->Row());
    Action(QStringLiteral("pumGridDelete"))->setEnabled(state.FDeleteDish);
    // Clearing one meal is allowed exactly when clearing the day is, so one flag serves all four
    // items.
    for (const char *name : {"pumGridClearDay", "pumGridClearBreakfast", "pumGridClearLunch", "pumGridClearDinner"})
        Action(QString::fromLatin1(name))->setEnabled(state.FClearDay);
    Action(QStringLiteral("pumGridDeleteDay"))->setEnabled(state.FDeleteDay);
    Action(QStringLiteral("pumGridCopyMeal"))->setEnabled(state.FCopyMeal);
}

void TMainForm::pumDaysPopup()
{
    // Asks for no row, since the items act on the whole selected day. The right click has already
    // selected the tab under the pointer.
    const TDaysPopupState state = FModel.DaysPopupState();
    Action(QStringLiteral("pumDaysDeleteDay"))->setEnabled(state.FDeleteDay);
    Action(QStringLiteral("pumDaysClearDay"))->setEnabled(state.FClearDay);
    Action(QStringLiteral("pumDaysDuplicate"))->setEnabled(state.FDuplicateDay);
}

void TMainForm::pumDaysDuplicateClick()
{
    // The copy is made from the model, so a value still being typed has to reach it first.
    CloseCellEditor();
    FModel.DuplicateCurrentDay();
}

void TMainForm::pumGridCopyMealClick()
{
    // The row is read once and used for the source, the check and the copy, so all three mean the
    // same meal whatever happens to the grid's selection while the dialog is open.
    const int row = FCtgMenu->Row();
    if (!FModel.GridPopupState(row).FCopyMeal)
        return;
    CloseCellEditor();
    TCopyMealForm dialog(FModel.MealCopySource(row), FModel.MealCopyTargets(), this);
    // Accepting alone is not enough: the dialog may have no day chosen, and the optional must not
    // be dereferenced then.
    if (dialog.exec() == QDialog::Accepted && dialog.TargetDay())
        FModel.CopyMealAtRow(row, *dialog.TargetDay());
}

void TMainForm::pumGridDeleteClick()
{
    // During an edit the item does nothing, instead of closing the editor and removing the row the
    // user is typing in.
    if (FCtgMenu->EditorMode())
        return;
    FModel.RemoveDishAtRow(FCtgMenu->Row());
}

void TMainForm::ClearDayClick()
{
    // On a day that does not exist yet there is no menu to clear, so the question is not asked
    // either.
    if (!FModel.GetCurrentMenu())
        return;
    if (!FDialogs.AskOkCancel(this, ToUi(FModel.ClearDayQuestion())))
        return;
    CloseCellEditor();
    FModel.ClearDay();
}

void TMainForm::ClearMeal(int mealKind)
{
    if (!FModel.GetCurrentMenu())
        return;
    // The model words the question for the meal in question; the meal is cleared only on OK.
    if (!FDialogs.AskOkCancel(this, ToUi(FModel.ClearMealQuestion(mealKind))))
        return;
    CloseCellEditor();
    FModel.ClearMeal(mealKind);
}

void TMainForm::DeleteDayClick()
{
    // The state is checked again here because both popups lead to this method, each with its own
    // enabling.
    if (!FModel.DaysPopupState().FDeleteDay)
        return;
    if (!FDialogs.AskOkCancel(this, ToUi(FModel.RemoveDayQuestion())))
        return;
    CloseCellEditor();
    // The model's change notice brings the tabs and the grid into line with the remaining days.
    FModel.RemoveCurrentDay();
}

// ---------------------------------------------------------------------------------------------
// file menu

void TMainForm::OpenWorkFile(const QString &path)
{
    // This method does not ask about unsaved changes; a caller that may have some has to call
    // MaySetRecordAside first, as MM_File_OpenClick does.
    CloseCellEditor();
    const std::vector<std::string> messages = FModel.OpenWork(path.toStdString());
    // These are remarks on a file that was opened. A file that makes OpenWork throw does not get
    // this far.
    for (const std::string &message : messages)
        TMessageDisplay::Show(this, TMessageDisplay::TKind::Warning, ToUi(message));
}

void TMainForm::MM_File_OpenClick()
{
    // The question about changes precedes the file dialog, so a user who cancels is not made to
    // pick a file for nothing.
    if (!MaySetRecordAside())
        return;
    const QString path = FDialogs.ChooseFile(this, WorkFileChoice(TFileChoice::TMode::Open));
    if (!path.isEmpty())
        OpenWorkFile(path);
}

void TMainForm::MM_File_SaveClick()
{
    // The result matters to callers that want to replace the record. Here a cancelled dialog just
    // means that nothing was saved.
    SaveRecordInPlace();
}

void TMainForm::MM_File_SaveAsClick()
{
    TFileChoice choice = WorkFileChoice(TFileChoice::TMode::Save);
    // The dialog starts from the present file, or without a name for a record not saved yet.
    // Unlike the plain save, this one writes a file even for a record that came from a visit.
    choice.InitialPath = QString::fromStdString(FModel.Session().WorkFileName());
    const QString path = FDialogs.ChooseFile(this, choice);
    if (path.isEmpty())
        return;
    CloseCellEditor();
    SaveRecord(path);
}

void TMainForm::MM_File_ExportClick()
{
    const QString path = FDialogs.ChooseFile(this, ExportChoice());
    if (path.isEmpty())
        return;
    CloseCellEditor();
    // Goes to the session and not through SaveRecord, so an export is reported in a message box
    // instead of the status bar.
    FModel.Session().ExportRecord(path.toStdString());
    TMessageDisplay::Show(this, TMessageDisplay::TKind::Information, QStringLiteral("「%1」に書き出しました。").arg(path));
}

void TMainForm::MM_File_BackupClick()
{
    const QString path = FDialogs.ChooseFile(this, BackupChoice(TFileChoice::TMode::Save));
    if (path.isEmpty())
        return;
    // Concerns the masters alone; the work record has no part in it and no open edit needs
    // committing.
    const std::string done = FModel.Masters().Backup(path.toStdString());
    TMessageDisplay::Show(this, TMessageDisplay::TKind::Information, ToUi(done));
}

void TMainForm::MM_File_RestoreClick()
{
    const QString path = FDialogs.ChooseFile(this, BackupChoice(TFileChoice::TMode::Open));
    if (path.isEmpty())
        return;
    // Choosing the file is separate from confirming it, so the question can name the chosen path.
    AskRestoreBackupFile(path);
}

void TMainForm::AskRestoreBackupFile(const QString &path)
{
    if (!FDialogs.AskYesNo(this, QStringLiteral("マスタバックアップ「%1」をリストアします。\n"
                                                  "現在のマスタはすべて置き換わりますがよろしいですか？")
                                       .arg(path)))
        return;
    RestoreBackupFile(path);
}

void TMainForm::RestoreBackupFile(const QString &path)
{
    // Restores without asking; AskRestoreBackupFile is the way in that does. The files are
    // replaced first, then the session reloads them, and only then are the tabs and tree rebuilt
    // from the new lists.
    const std::string done = FModel.Masters().Restore(path.toStdString());
    FModel.Session().ReloadMasters();
    // The tabs, the tree and the search show the restored masters; the master windows read
    // the lists each time they open.
    Guard([this] { RebuildClassTabs(); });
    // A backup can itself contain a master that does not load. RecoverMasters then takes over, and
    // if it gives up the window is asked to close, which still offers to save changes in the
    // record.
    if (FModel.Masters().Problems().empty())
        TMessageDisplay::Show(this, TMessageDisplay::TKind::Information, ToUi(done));
    else if (!RecoverMasters())
        close();
}

void TMainForm::MM_File_ClearClick()
{
    // With changes the save question is the one that matters; without, the old question stays.
    if (FModel.Session().Modified()) {
        // Both ways of asking lead to the same clearing, but the user sees just one question:
        // about saving with changes, about clearing without.
        if (!MaySetRecordAside())
            return;
    } else if (!FDialogs.AskYesNo(this, ToUi(TRecordSession::ClearWorkQuestion())))
        return;
    CloseCellEditor();
    FModel.ClearWork();
}

// ---------------------------------------------------------------------------------------------
// other windows

void TMainForm::MM_InterviewClick()
{
    // Null when the model has no interview; there is no form to run in that case.
    TInterviewForm *form = InterviewForm();
    if (!form)
        return;
    CloseCellEditor();
    form->exec();
}

void TMainForm::MM_DiagnosisClick()
{
    CloseCellEditor();
    // Blocks until the screen is closed. If no screen can be made, the exception leaves through
    // Guard and the selection below is not reached.
    CreateResultScreen()->exec();
    SelectDishFromResult();
}

// Moves the grid to the dish picked in the result screen. Without a screen, or without a pick, the
// selection in the grid stays as it was.
void TMainForm::SelectDishFromResult()
{
    if (!FResultDayForm || !FResultDayForm->Model().DishToSelect())
        return;
    const TContributor &dish = *FResultDayForm->Model().DishToSelect();
    // The day counts from 1 here and from 0 in the call, so day 3 becomes index 2. An empty result
    // means the slot could not be selected, and the cursor does not move.
    if (const std::optional<int> row = FModel.SelectMenuSlot(dish.Day - 1, dish.MealKind, dish.Slot)) {
        FCtgMenu->SetCurrentCell(1, *row);
        // The focus goes to the grid, so the keyboard works on the selected dish straight away.
        FCtgMenu->setFocus(Qt::OtherFocusReason);
    }
}

void TMainForm::MM_Media_OutputClick()
{
    // The menu goes into the output, so an open edit is committed before the media source is put
    // together.
    CloseCellEditor();
    CreateExcelOutForm()->exec();
}

// ---------------------------------------------------------------------------------------------
// help menu

void TMainForm::MM_Help_ViewClick()
{
    ShowHelpTop();
}

void TMainForm::MM_Help_AboutClick()
{
    // Created on first use and then reused; as a child of the window it is deleted with it.
    if (!FAboutForm)
        FAboutForm = new TAboutForm(QStringLiteral(MIRUME_VERSION), this);
    FAboutForm->exec();
}

} // namespace mirume
