// own
#include "app/startup.h"
#include "app/clientswindows.h"
#include "app/commandline.h"
#include "app/copymealform.h"
#include "app/help/helphandler.h"
#include "app/mainform.h"
#include "app/mainmodel.h"
#include "app/recordsession.h"
#include "app/sheetpreview.h"
#include "app/version.h"

// lower layers
#include "clients/forms/clienteditform.h"
#include "clients/forms/clientsform.h"
#include "clients/forms/importplanform.h"
#include "clients/forms/savevisitform.h"
#include "clients/forms/trendform.h"
#include "anim/vk4koma3dform.h"
#include "core/exceptions.h"
#include "core/fileutils.h"
#include "core/numberformat.h"
#include "diagnosis/charts/chartclasses.h"
#include "diagnosis/forms/breakdownform.h"
#include "diagnosis/forms/manualsvform.h"
#include "diagnosis/forms/resultdayform.h"
#include "diagnosis/forms/resultsettingform.h"
#include "diagnosis/forms/searchcommentform.h"
#include "interview/interviewform.h"
#include "interview/interviewmetsform.h"
#include "masters/foodsform.h"
#include "masters/masterwindows.h"
#include "masters/mstclassesform.h"
#include "masters/mstcommentclassesform.h"
#include "masters/mstcommentform.h"
#include "masters/mstcookform.h"
#include "masters/mstsettingform.h"
#include "masters/mstyearsoldsvsform.h"
#include "media/forms/exceloutform.h"
#include "model/datafolder.h"
#include "model/settings.h"
#include "report/preview/pxspreviewform.h"
#include "sheet/resultsheetday.h"
#include "ui/commandguard.h"
#include "ui/controls/messagedisplay.h"
#include "ui/dialogs/qtdialogs.h"

// Qt
#include <QApplication>
#include <QFileDialog>
#include <QFont>
#include <QLineEdit>
#include <QLibraryInfo>
#include <QPixmap>
#include <QPointer>
#include <QTabBar>
#include <QTimer>
#include <QTranslator>

// fontconfig
#include <fontconfig/fontconfig.h>

// std
#include <cmath>
#include <functional>
#include <iostream>
#include <memory>

namespace mirume {

namespace {

// The last line of defence: an error that escapes a handler is shown instead of ending the
// program. Every command also runs under RunGuarded, so this is rarely reached.
class TGuardedApplication : public QApplication
{
public:
    TGuardedApplication(int &argc, char **argv) : QApplication(argc, argv) {}

    bool notify(QObject *receiver, QEvent *event) override
    {
        bool handled = false;
        RunGuarded(activeWindow(), [&] { handled = QApplication::notify(receiver, event); });
        return handled;
    }
};

// Photographs a window as soon as something of it has been painted and what the painting
// left behind (layouts, deferred resizes) is done: a zero timer runs once the event queue
// is empty. A window that never paints ends the run after a long wait instead of hanging.
class TScreenshotTaker : public QObject
{
public:
    TScreenshotTaker(QWidget *window, QString file) : FWindow(window), FFile(std::move(file))
    {
        qApp->installEventFilter(this);
        QTimer::singleShot(NoPaintTimeoutMs, this, [] {
            std::cerr << "画面が表示されないため、画像を保存できません。\n";
            QCoreApplication::exit(1);
        });
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!FScheduled && event->type() == QEvent::Paint && watched->isWidgetType() &&
            static_cast<QWidget *>(watched)->window() == FWindow) {
            FScheduled = true;
            QTimer::singleShot(0, this, [this] { Take(); });
        }
        return false;
    }

private:
    static constexpr int NoPaintTimeoutMs = 60000;

    void Take()
    {
        qApp->removeEventFilter(this);
        if (!FWindow || !FWindow->grab().save(FFile, "PNG")) {
            std::cerr << FFile.toStdString() << " に画像を保存できません。\n";
            QCoreApplication::exit(1);
            return;
        }
        QCoreApplication::exit(0);
    }

    QPointer<QWidget> FWindow;
    QString FFile;
    bool FScheduled = false;
};

// The windows --window names. Show makes the window visible over the main window and returns
// it, or null when this run could not build it (its message is out by then).
struct TScreenshotWindow
{
    const char *Name;
    // argument: what follows "NAME:" in --window, empty without it.
    QWidget *(*Show)(TStartedWindows &started, const std::string &argument);
};

QWidget *ShowWindow(QWidget *window)
{
    if (window)
        window->show();
    return window;
}

// A window one of the register's commands makes: a failure (a register that cannot be opened)
// is shown as the command would show it, and nothing is photographed.
QWidget *ShowMadeWindow(TStartedWindows &started, const std::function<QWidget *()> &make)
{
    QWidget *window = nullptr;
    RunGuarded(started.MainForm.get(), [&] { window = make(); });
    return ShowWindow(window);
}

// "result:TAB" shows the result screen on tab TAB (0 合計, k day k; 0 without it).
QWidget *ShowResultScreen(TStartedWindows &started, const std::string &argument)
{
    TResultDayForm *form = nullptr;
    RunGuarded(started.MainForm.get(), [&] {
        const int tab = argument.empty() ? 0 : ParseInt(argument);
        TResultDayForm *made = started.MainForm->CreateResultScreen();
        if (tab < 0 || tab >= made->tbcDays()->count())
            throw Exception("結果画面にタブ " + argument + " はありません。");
        made->tbcDays()->setCurrentIndex(tab);
        form = made;
    });
    return ShowWindow(form);
}

// The dialogs of the result screen, over a result screen of tab 0, as its function keys open them.
template <class Dialog>
QWidget *ShowResultDialog(TStartedWindows &started, const std::function<Dialog *(TResultDayForm &)> &make)
{
    QWidget *screen = ShowResultScreen(started, std::string());
    auto *result = qobject_cast<TResultDayForm *>(screen);
    return result ? ShowWindow(make(*result)) : nullptr;
}

// "preview:TAB" shows the preview of the result sheet that F10 builds on tab TAB.
QWidget *ShowSheetPreview(TStartedWindows &started, const std::string &argument)
{
    auto *screen = qobject_cast<TResultDayForm *>(ShowResultScreen(started, argument));
    if (!screen)
        return nullptr;
    QWidget *shown = nullptr;
    RunGuarded(screen, [&] {
        std::unique_ptr<TResultSheetDay> sheet = BuildScreenSheet(*screen, started.MainForm->Model());
        auto *preview = new TPXSPreviewForm(*started.Dialogs, screen);
        preview->setAttribute(Qt::WA_DeleteOnClose);
        preview->SetReportSet(*sheet);
        // The window shows the document until it is gone.
        QObject::connect(preview, &QObject::destroyed, [document = sheet.release()] { delete document; });
        shown = ShowWindow(preview);
    });
    return shown;
}

using TArgument = const std::string &;
const TScreenshotWindow ScreenshotWindows[] = {
    {"main", [](TStartedWindows &s, TArgument) -> QWidget * { return s.MainForm.get(); }},
    {"interview", [](TStartedWindows &s, TArgument) { return ShowWindow(s.MainForm->InterviewForm()); }},
    {"mets", [](TStartedWindows &s, TArgument) { return ShowWindow(s.MainForm->METsForm()); }},
    // "dishes:CODE" makes the dish of that code current, its recipe beside it.
    {"dishes",
     [](TStartedWindows &s, TArgument code) -> QWidget * {
         TMstCookForm *form = s.MainForm->MasterWindows().PrepareDishes();
         if (!code.empty() && !form->SelectDish(ParseIntOrDefault(code, -1))) {
             RunGuarded(s.MainForm.get(), [&] { throw Exception("料理コード " + code + " の料理はありません。"); });
             return nullptr;
         }
         return ShowWindow(form);
     }},
    {"classes", [](TStartedWindows &s, TArgument) { return ShowWindow(s.MainForm->MasterWindows().PrepareClasses()); }},
    {"commentclasses", [](TStartedWindows &s, TArgument) { return ShowWindow(s.MainForm->MasterWindows().PrepareCommentClasses()); }},
    {"comments", [](TStartedWindows &s, TArgument) { return ShowWindow(s.MainForm->MasterWindows().PrepareComments()); }},
    // "foods:WORDS[:GRAMS]" types WORDS into the food window's search and GRAMS into its amount.
    {"foods",
     [](TStartedWindows &s, TArgument argument) {
         const std::size_t colon = argument.rfind(':');
         const bool grams = colon != std::string::npos && TryParseCurrency(argument.substr(colon + 1)).has_value();
         TFoodsForm *form = s.MainForm->MasterWindows().PrepareFoods(grams ? argument.substr(0, colon) : argument);
         if (grams)
             form->edtGrams()->setText(QString::fromStdString(argument.substr(colon + 1)));
         return ShowWindow(form);
     }},
    {"svs", [](TStartedWindows &s, TArgument) { return ShowWindow(s.MainForm->MasterWindows().PrepareYearsOldServs()); }},
    {"settings", [](TStartedWindows &s, TArgument) { return ShowWindow(s.MainForm->MasterWindows().PrepareSettings()); }},
    {"result", ShowResultScreen},
    // "media:NAME" selects the hand-out or folder NAME.
    {"media",
     [](TStartedWindows &s, TArgument name) -> QWidget * {
         TExcelOutForm *form = nullptr;
         RunGuarded(s.MainForm.get(), [&] {
             TExcelOutForm *made = s.MainForm->CreateExcelOutForm();
             if (!name.empty() && !made->SelectNode(name)) {
                 delete made;
                 throw Exception("媒体「" + name + "」はありません。");
             }
             form = made;
         });
         return ShowWindow(form);
     }},
    {"preview", ShowSheetPreview},
    {"clients",
     [](TStartedWindows &s, TArgument) {
         return ShowMadeWindow(s, [&s]() -> QWidget * { return s.MainForm->ClientsWindows().PrepareClients(); });
     }},
    // "trend:CLIENT": the 経過 of the client with that number.
    {"trend",
     [](TStartedWindows &s, TArgument client) {
         return ShowMadeWindow(s, [&]() -> QWidget * {
             const std::optional<int> id = TryParseInt(client);
             if (!id)
                 throw Exception("trend: の後に相談者の番号を指定してください。");
             return s.MainForm->ClientsWindows().PrepareTrend(*id);
         });
     }},
    // The register's dialogs: a new client, 「相談者に保存」 for the record, 取り込み of FOLDER.
    {"clientedit",
     [](TStartedWindows &s, TArgument) {
         return ShowMadeWindow(s, [&s]() -> QWidget * { return s.MainForm->ClientsWindows().PrepareClientEdit(); });
     }},
    {"savevisit",
     [](TStartedWindows &s, TArgument) {
         return ShowMadeWindow(s, [&s]() -> QWidget * { return s.MainForm->ClientsWindows().PrepareSaveVisit(); });
     }},
    {"importplan",
     [](TStartedWindows &s, TArgument folder) {
         return ShowMadeWindow(s, [&]() -> QWidget * { return s.MainForm->ClientsWindows().PrepareImportPlan(folder); });
     }},
    {"searchcomment",
     [](TStartedWindows &s, TArgument) {
         return ShowResultDialog<TSearchCommentForm>(s, [&s](TResultDayForm &screen) {
             return new TSearchCommentForm(s.MainForm->Model().Masters().CommentClasses(), s.MainForm->Model().Masters().Comments(), &screen);
         });
     }},
    {"manualsv",
     [](TStartedWindows &s, TArgument) {
         return ShowResultDialog<TManualSvForm>(s, [&s](TResultDayForm &screen) {
             auto *dialog = new TManualSvForm(*s.Dialogs, &screen);
             dialog->SetTexts(screen.Model().TargetTexts());
             return dialog;
         });
     }},
    {"resultsetting",
     [](TStartedWindows &s, TArgument) {
         return ShowResultDialog<TResultSettingForm>(s, [](TResultDayForm &screen) {
             auto *dialog = new TResultSettingForm(&screen);
             dialog->SetLayout(screen.Model().ResultSheetLayout());
             return dialog;
         });
     }},
    // "breakdown:TAB": F8's window over the result screen on tab TAB.
    {"breakdown",
     [](TStartedWindows &s, TArgument tab) -> QWidget * {
         auto *screen = qobject_cast<TResultDayForm *>(ShowResultScreen(s, tab));
         TBreakdownForm *dialog = nullptr;
         if (screen)
             RunGuarded(screen, [&] { dialog = new TBreakdownForm(screen->Model().Breakdown(), screen); });
         return ShowWindow(dialog);
     }},
    // "copymeal": the dialog of この食事を複製 for the first day's breakfast.
    {"copymeal",
     [](TStartedWindows &s, TArgument) -> QWidget * {
         const TMainModel &model = s.MainForm->Model();
         return ShowWindow(new TCopyMealForm(model.MealCopySource(0), model.MealCopyTargets(), s.MainForm.get()));
     }},
    // "filedialog:KIND": a file dialog in its detail view over the data folder, its last filter
    // chosen (all files, where it has that) so files and folders both show; KIND one of open,
    // save, restore, backup, export, mediafolder.
    {"filedialog",
     [](TStartedWindows &s, TArgument kind) -> QWidget * {
         const std::pair<const char *, TFileChoice> choices[] = {
             {"open", MainFileChoice(TMainFileDialog::OpenWork)},
             {"save", MainFileChoice(TMainFileDialog::SaveWork)},
             {"restore", MainFileChoice(TMainFileDialog::OpenBackup)},
             {"backup", MainFileChoice(TMainFileDialog::SaveBackup)},
             {"export", MainFileChoice(TMainFileDialog::Export)},
             {"mediafolder", TExcelOutForm::OutputFolderChoice()},
         };
         for (const auto &[name, choice] : choices) {
             if (kind != name)
                 continue;
             QFileDialog *dialog = TQtDialogs::MakeFileDialog(s.MainForm.get(), choice).release();
             dialog->setAttribute(Qt::WA_DeleteOnClose);
             dialog->setDirectory(QString::fromStdString(s.MainForm->Model().Session().DataFolder()));
             if (!choice.Filters.isEmpty())
                 dialog->selectNameFilter(choice.Filters.back());
             dialog->setViewMode(QFileDialog::Detail);
             return ShowWindow(dialog);
         }
         return nullptr;
     }},
    // "dishsearch:TEXT": the main window with TEXT typed into its dish search.
    {"dishsearch",
     [](TStartedWindows &s, TArgument text) -> QWidget * {
         s.MainForm->eedSearch()->setText(QString::fromStdString(text));
         return s.MainForm.get();
     }},
};

// The window of "NAME" or "NAME:ARGUMENT".
const TScreenshotWindow *FindScreenshotWindow(const std::string &option)
{
    const std::string name = option.substr(0, option.find(':'));
    for (const TScreenshotWindow &window : ScreenshotWindows)
        if (name == window.Name)
            return &window;
    return nullptr;
}

std::string ScreenshotArgument(const std::string &option)
{
    const std::size_t colon = option.find(':');
    return colon == std::string::npos ? std::string() : option.substr(colon + 1);
}

// What the result screens of the run reach: every diagnosis shows its 3D spinning top; F5
// registers the advice (its selection, or all of it) as a new comment; F10 previews the sheet
// of the tab shown; opening the screen and F2 give the printer the chosen sheet's paper.
TResultServices ResultServices(TMainForm &mainForm)
{
    TResultServices services;
    services.MakeTop = [](QWidget *panel, const TTopAnimationParams &params) -> QWidget * {
        return TVK4Koma3dForm::Create(panel, {params.Ratios, static_cast<int>(std::lround(params.TiltDegrees))});
    };
    services.EditComment = [main = QPointer<TMainForm>(&mainForm)](TResultDayForm &form) {
        if (main)
            main->MasterWindows().EditComments(form.AdviceSelectionOrAll(), &form);
    };
    services.Preview = [main = QPointer<TMainForm>(&mainForm)](TResultDayForm &form) {
        if (main)
            PreviewScreenSheet(form, main->Model(), main->Dialogs());
    };
    services.PreparePrinter = PrepareSheetPrinter;
    return services;
}

// The family fontconfig matches for a pattern, when the font it matches holds Japanese; empty
// otherwise (no CJK font installed, or a Latin font chosen for the pattern).
QString JapaneseFamilyMatching(const QByteArray &pattern)
{
    FcPattern *wanted = FcNameParse(reinterpret_cast<const FcChar8 *>(pattern.constData()));
    if (!wanted)
        return {};
    FcConfigSubstitute(nullptr, wanted, FcMatchPattern);
    FcDefaultSubstitute(wanted);
    FcResult result = FcResultNoMatch;
    FcPattern *match = FcFontMatch(nullptr, wanted, &result);
    FcPatternDestroy(wanted);
    QString family;
    FcChar8 *name = nullptr;
    FcLangSet *languages = nullptr;
    if (match && FcPatternGetString(match, FC_FAMILY, 0, &name) == FcResultMatch &&
        FcPatternGetLangSet(match, FC_LANG, 0, &languages) == FcResultMatch &&
        FcLangSetHasLang(languages, reinterpret_cast<const FcChar8 *>("ja")) != FcLangDifferentLang)
        family = QString::fromUtf8(reinterpret_cast<const char *>(name));
    if (match)
        FcPatternDestroy(match);
    return family;
}

} // namespace

// Qt's own texts (file dialogs, message-box buttons, the print dialog, text-field menus) in
// Japanese, from the translations the system's Qt ships; without them the program still runs.
void InstallQtTranslations(QApplication &app)
{
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    for (const char *name : {"qtbase_ja", "qt_ja"}) {
        auto *translator = new QTranslator(&app);
        if (translator->load(QString::fromLatin1(name), folder))
            QApplication::installTranslator(translator);
        else
            delete translator;
    }
}

// The windows are drawn in the desktop's font. Where that font holds no Japanese (a Latin
// desktop font), every Japanese text would take its glyphs from a fallback found by a search over
// every installed font, so the family fontconfig gives Japanese sans-serif text is used instead,
// at the desktop font's size; it holds the Latin letters and digits too.
void UseJapaneseFont()
{
    QFont font = QApplication::font();
    // fontconfig's name syntax: '-' starts the size, ':' a property, ',' another family.
    QByteArray desktop = font.family().toUtf8();
    for (const char special : {'\\', '-', ':', ','})
        desktop.replace(QByteArray(1, special), QByteArray("\\") + special);
    if (!JapaneseFamilyMatching(desktop).isEmpty())
        return;
    const QString family = JapaneseFamilyMatching("sans-serif:lang=ja");
    if (family.isEmpty())
        return;
    font.setFamilies({family});
    QApplication::setFont(font);
}

std::vector<std::string> ScreenshotWindowNames()
{
    std::vector<std::string> names;
    for (const TScreenshotWindow &window : ScreenshotWindows)
        names.emplace_back(window.Name);
    return names;
}

TStartedWindows::TStartedWindows() = default;
TStartedWindows::~TStartedWindows() = default;

std::unique_ptr<TStartedWindows> CreateWindows(const std::string &dataDirOption, TDialogs &dialogs)
{
    auto started = std::make_unique<TStartedWindows>();

    // Before any window: the session (data folder, settings, masters, the person record), the help.
    TStartupNotes notes;
    std::unique_ptr<TRecordSession> session;
    if (!RunGuarded(nullptr, [&] { session = TRecordSession::Start(dataDirOption, notes); }))
        return nullptr;
    started->Help =
        std::make_unique<THelpHandler>(QString::fromStdString(JoinPath(session->ResourceFolder(), "help")));

    QApplication::setApplicationDisplayName(QStringLiteral("ミルメ"));
    UseJapaneseFont();

    // The stored charts must be known by name before any report stream is read.
    RegisterChartClasses();

    // The windows in their order; the main window is the first.
    started->Model = std::make_unique<TMainModel>(std::move(session));
    started->Dialogs = &dialogs;
    started->MainForm = std::make_unique<TMainForm>(*started->Model, dialogs);
    TMainForm &mainForm = *started->MainForm;
    mainForm.ShowStartupNotes(notes);
    // A master that cannot be used is repaired before anything is built over it, or the run ends.
    if (!mainForm.RecoverMasters())
        return nullptr;
    // The other windows are made when first opened: none of them is needed for the first paint.
    mainForm.SetResultServices(ResultServices(mainForm));
    return started;
}

int RunWindows(const TCommandLine &commandLine, int &argc, char **argv)
{
    const TWindowOptions &options = commandLine.Window;
    const TScreenshotWindow *shot = nullptr;
    if (!options.Screenshot.empty()) {
        shot = FindScreenshotWindow(options.Window.empty() ? ScreenshotWindows[0].Name : options.Window);
        if (!shot) {
            std::cerr << "--window に不明な画面の名前があります: " << options.Window << "\n\n";
            PrintUsage(std::cerr, ScreenshotWindowNames());
            return ExitUsage;
        }
    }

    TGuardedApplication app(argc, argv);
    InstallQtTranslations(app);
    QApplication::setApplicationName(QStringLiteral("mirume"));
    QApplication::setApplicationVersion(QStringLiteral(MIRUME_VERSION));

    // A picture taken unattended has nobody to close a message box, which would wait for ever:
    // messages go to the error output instead, and an error fails the run.
    const auto failed = std::make_shared<bool>(false);
    if (shot) {
        TMessageDisplay::SetHandler([failed](QWidget *, TMessageDisplay::TKind kind, const QString &text) {
            const bool error = kind == TMessageDisplay::TKind::Error;
            std::cerr << (error ? "エラー: " : "警告: ") << text.toStdString() << '\n';
            *failed = *failed || error;
        });
    }

    TQtDialogs dialogs;
    const std::unique_ptr<TStartedWindows> started = CreateWindows(commandLine.DataDir, dialogs);
    if (!started)
        return 1;
    TMainForm &mainForm = *started->MainForm;
    mainForm.show();

    if (!options.OpenFile.empty())
        RunGuarded(&mainForm, [&] { mainForm.OpenWorkFile(QString::fromStdString(options.OpenFile)); });
    if (!options.RestoreFile.empty())
        RunGuarded(&mainForm, [&] { mainForm.AskRestoreBackupFile(QString::fromStdString(options.RestoreFile)); });
    std::unique_ptr<TScreenshotTaker> taker;
    if (shot) {
        QWidget *window = shot->Show(*started, ScreenshotArgument(options.Window));
        if (!window) {
            std::cerr << "画面「" << shot->Name << "」を開けません。\n";
            return 1;
        }
        taker = std::make_unique<TScreenshotTaker>(window, QString::fromStdString(options.Screenshot));
    }
    const int loopCode = QApplication::exec();
    if (loopCode == 0 && *failed)
        return 1;
    return loopCode;
}

} // namespace mirume
