// own
#include "interview/interviewform.h"
#include "interview/interviewmetsform.h"
#include "interview/interviewmodel.h"
#include "interview/metsmodel.h"

// lower layers
#include "core/datenum.h"
#include "core/exceptions.h"
#include "model/settings.h"
#include "testsupport/scripteddialogs.h"
#include "testsupport/widgetinput.h"
#include "ui/controls/emredit.h"
#include "ui/controls/imemode.h"
#include "ui/controls/emrmultilinecombobox.h"
#include "ui/controls/messagedisplay.h"
#include "ui/dateedit/datecombo.h"
#include "ui/dateedit/jpdateedit.h"
#include "ui/dialogs/errormessageform.h"
#include "ui/dialogs/qtdialogs.h"
#include "ui/grid/ctrlgrid.h"

// Qt
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QtTest>

// std
#include <cstdint>
#include <functional>
#include <memory>

using namespace mirume;

namespace {

using test::CommitText;
using test::TypeIntoCell;

// Adults' energy by activity level and a few shares of it, enough for every page to show a
// full row set.
const char *const AdultTable = "1\t18\t2250\t1700\t1\n"
                               "1\t18\t2600\t1950\t2\n"
                               "1\t18\t3000\t2250\t3\n"
                               "2\t18\t=$NUT1*0.15/4\t=$NUT1*0.15/4\n"
                               "3\t18\t50\t50\n"
                               "4\t18\t=$NUT1*0.55/4\t=$NUT1*0.55/4\n";

// A protein row whose value is no number: every recalculation fails on it.
const char *const BrokenTable = "1\t0\t2250\t1700\n"
                                "2\t0\tabc\tabc\n";

// A formula the evaluator cannot read: the message has the row's line and the evaluator's.
const char *const BadFormulaTable = "1\t0\t2250\t1700\n"
                                    "2\t0\t=$NUT1*/4\t=$NUT1*/4\n";

// Noon on the test's day; a function, as the calendar's tables are not ready during static
// initialisation.
double Now()
{
    // The whole part is the day and the fraction the time of day, so 0.5 is noon and DateOf(Now())
    // is the bare day. A person born on 15 June 1984 turns exactly 40 on it, which the age checks
    // below rely on.
    return EncodeDate(2024, 6, 15) + 0.5;
}

// Shows a window in an active window: focus and the Enter key then behave as for a user.
bool ShowActive(QWidget &widget)
{
    // The order matters: a window can be made active only once it is shown, and the wait lets the
    // window system deliver the activation. The false returned on a timeout should be checked with
    // QVERIFY, as QApplication::focusWidget() is of no use in an inactive window.
    widget.show();
    QApplication::setActiveWindow(&widget);
    return QTest::qWaitForWindowActive(&widget);
}

// Replaces the whole text of an edit by typing, as a user selecting it and typing over it.
void TypeOver(QLineEdit *edit, const QString &text)
{
    // Selecting first makes the typed characters replace the old text. For an empty text keyClicks
    // would send nothing and the old text would stay, so the selection is removed with the Delete
    // key instead.
    edit->selectAll();
    if (text.isEmpty())
        QTest::keyClick(edit, Qt::Key_Delete);
    else
        QTest::keyClicks(edit, text);
}

void ClickTab(QTabWidget *tabs, int index)
{
    // tabRect() is in the tab bar's own coordinates, so the click goes to the bar and not to the
    // tab widget. A real click sends the page change along the way a user takes, up to the model's
    // Page().
    QTabBar *bar = tabs->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
}

// Answers the next error-list dialog that opens modally: it is found among the top-level
// windows once its own event loop runs, read, and closed with the given button.
class TErrorListAnswer : public QObject
{
public:
    // Must be constructed before the call that opens the dialog: that call does not return until
    // the dialog is closed, so the answer has to come from a timer running inside the dialog's
    // loop. One object answers one dialog.
    explicit TErrorListAnswer(bool ok)
    {
        auto *timer = new QTimer(this);
        timer->setInterval(10);
        // With this object as context the connection ends together with it, so the lambda cannot
        // run on a destroyed Lines. The timer is a child and is freed the same way.
        connect(timer, &QTimer::timeout, this, [this, timer, ok] {
            for (QWidget *w : QApplication::topLevelWidgets()) {
                auto *dialog = qobject_cast<TErrorMessageForm *>(w);
                // Other top-level windows, the interview form among them, fail the cast, and a
                // dialog that exists but is hidden is passed over. If none fits, the timer simply
                // tries again 10 ms later.
                if (dialog == nullptr || !dialog->isVisible())
                    continue;
                // Stopped before the click, so that this object cannot fire again and answer a
                // later dialog meant for another one.
                timer->stop();
                // The rows are read before the button is clicked, while the dialog is certain to
                // exist. Reading starts at row 0, as this list has no heading row, unlike the
                // target grid.
                for (int row = 0; row < dialog->ctgErrors()->RowCountEx(); ++row)
                    Lines << dialog->ctgErrors()->Text(0, row);
                (ok ? dialog->btnOK() : dialog->btnCancel())->click();
                return;
            }
        });
        timer->start();
    }
    // The texts of the dialog's list from top to bottom; filled by the time the blocking call
    // returns, and empty if no dialog came up.
    QStringList Lines;
};

} // namespace

// Drives the interview window with real key and mouse events and compares what it shows with what
// the model holds. Qt Test runs the private slots in order of declaration, with init() and
// cleanup() around each run. A case calls MakeForm() first, which builds targets, model and form
// over a fixed clock and scripted dialogs, then acts on the form. Messages land in FMessages, so a
// case can check that none, or exactly one, was raised.
class TestInterviewForm : public QObject
{
    Q_OBJECT

private slots:
    void ANewInterviewShowsNothingEnteredUntilTheBirthday();
    // Qt Test knows init() and cleanup() by name and runs them around each data row too, so rows
    // of one case share no form or model. A slot ending in _data supplies the rows for the slot of
    // the same name without the ending.
    void init();
    void cleanup();

    void TypingThePersonOnTheTeePageFillsTheEnergyRow();
    void TheLockKeepsTheGridUntilItIsUnticked();
    void FullWidthNumbersFromTheInputMethodAreRead();
    void AManClosesPregnancyAndLactation();
    void ClosingAsksAboutProblemsAndStaysOpenUnlessConfirmed_data();
    void ClosingAsksAboutProblemsAndStaysOpenUnlessConfirmed();
    void ClosingShowsTheErrorListDialogByDefault();
    void EnterInTheTargetGridMovesDownThenOnToTheNextControl();
    void EnteringAFactorBoxShowsItsReferenceTable();
    void EnterStopsOnlyOnVisibleControlsThatShowTheirFocus();
    void AFailingRecalculationIsShownAndTheWindowGoesOn_data();
    void AFailingRecalculationIsShownAndTheWindowGoesOn();
    void TheMetsInterviewResultIsCopiedOnlyOnOk_data();
    void TheMetsInterviewResultIsCopiedOnlyOnOk();
    void EveryControlFitsTheWindow();
    void ABirthdayStillInItsBoxIsEnteredWhenTheWindowCloses_data();
    void ABirthdayStillInItsBoxIsEnteredWhenTheWindowCloses();

private:
    // Over the scripted dialogs unless given others (the ones a user sees).
    TInterviewForm &MakeForm(const char *table = AdultTable, TDialogs *dialogs = nullptr);
    // Row 0 of the target grid holds the headings and column 1 the values, so this is the first
    // target as displayed, with its rounding.
    QString EnergyRow() const { return FForm->ctgTargets()->Text(1, 1); }
    // Born today: the person these cases compute for; a table that fails is the case's to show.
    void BornToday()
    {
        // The birthday goes straight to the model, so a failing table throws to this caller
        // instead of being reported by the form. Swallowing it keeps FMessages empty, and the
        // failing cases can then count the one message their keystroke causes.
        try {
            FModel->SetBirthday(DateOf(Now()));
        } catch (const Exception &) {
        }
    }

    // Declaration order matters from here on: members are destroyed in reverse, so the form goes
    // before the dialogs and the model it was built over, and the model before the settings and
    // targets.
    TSettings FSettings;
    TNutritionTargets FTargets;
    std::unique_ptr<TInterviewModel> FModel;
    test::TScriptedDialogs FDialogs;
    // The dialogs a user sees. They run their own event loop, so a case using them needs a
    // TErrorListAnswer in place beforehand or it would wait for ever.
    TQtDialogs FQtDialogs;
    std::unique_ptr<TInterviewForm> FForm;
    QStringList FMessages;
    // The handler found by init(), put back by cleanup() so that nothing calls into this object
    // after a case has ended.
    TMessageDisplay::THandler FOldHandler;
};

// Redirects messages into FMessages before any form exists, so that even one raised during
// construction is recorded.
void TestInterviewForm::init()
{
    FMessages.clear();
    FOldHandler = TMessageDisplay::SetHandler(
        [this](QWidget *, TMessageDisplay::TKind, const QString &text) { FMessages << text; });
}

void TestInterviewForm::cleanup()
{
    // The form first, as it works on the model. The handler is restored last, so a message raised
    // while the form is torn down is still caught here.
    FForm.reset();
    FModel.reset();
    TMessageDisplay::SetHandler(FOldHandler);
}

// Meant to be called once in a case: it replaces the model before the form, so an earlier form
// still standing would be left over a destroyed model. The order inside follows the dependencies:
// targets, model, dialogs, form.
TInterviewForm &TestInterviewForm::MakeForm(const char *table, TDialogs *dialogs)
{
    // Starts from empty targets so that no row of a table parsed for an earlier case can mix with
    // the new ones.
    FTargets = TNutritionTargets();
    ParseNutritionTargets(table, FTargets);
    FModel = std::make_unique<TInterviewModel>(FTargets, FSettings, [] { return Now(); });
    // A fresh object drops the answers and recorded questions of the case before; otherwise
    // Count() and Asked() would include them. It is assigned in place, so references to FDialogs
    // taken earlier stay valid.
    FDialogs = test::TScriptedDialogs();
    FForm = std::make_unique<TInterviewForm>(*FModel, dialogs ? *dialogs : FDialogs);
    // The date control has a today of its own, apart from the model's clock. Both must give the
    // same day, or the result would depend on when the tests are run.
    FForm->jdeBirthDay()->SetToday([] { return DateOf(Now()); });
    // Every typed key comes after a pause, so each one starts a new type-ahead search.
    FForm->emcGender()->SetKeySearcherClock([ms = std::uint64_t{0}]() mutable { return ms += 10000; });
    return *FForm;
}

// Esc closes the window while the typed birthday is still in the date box: it is entered as
// leaving the box would enter it, and digits that make no date keep the window open.
void TestInterviewForm::ABirthdayStillInItsBoxIsEnteredWhenTheWindowCloses_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<double>("birthday");
    QTest::addColumn<bool>("closed");
    // Year 55 of the Showa era is 1925 + 55 = 1980, so the six digits give 3 April 1980.
    QTest::newRow("昭和55年4月3日") << "550403" << EncodeDate(1980, 4, 3) << true;
    QTest::newRow("a 13th month") << "551303" << EncodeDate(1980, 1, 1) << false;
}

void TestInterviewForm::ABirthdayStillInItsBoxIsEnteredWhenTheWindowCloses()
{
    QFETCH(QString, typed);
    QFETCH(double, birthday);
    QFETCH(bool, closed);
    TInterviewForm &form = MakeForm();
    // A question about problems would be answered with Yes, so a window that stays open can be put
    // down to the date box and not to a refused question.
    FDialogs.AnswerAlways(TDialogs::TAnswer::Yes);
    form.show();
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    // Gives the control an era, in which the two year digits are then read, and a known date that
    // must survive when the typed digits are refused.
    form.jdeBirthDay()->SetDate(EncodeDate(1980, 1, 1));
    TDateCombo *box = form.jdeBirthDay()->DateCombo();
    box->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(box, typed);
    // Esc goes to the box that holds the digits, not to the form, so the box has had no chance to
    // enter them by losing focus.
    QTest::keyClick(box, Qt::Key_Escape);
    // Lets queued events run before the window, the model and the messages are looked at.
    QCoreApplication::processEvents();
    QCOMPARE(form.isVisible(), !closed);
    QCOMPARE(FModel->Birthday(), birthday);
    // The refused date is reported once: a second message would mean that both leaving the box and
    // closing the window had complained.
    QCOMPARE(FMessages.size(), closed ? 0 : 1);
}

void TestInterviewForm::ANewInterviewShowsNothingEnteredUntilTheBirthday()
{
    TInterviewForm &form = MakeForm();
    form.show();
    // The era box and the date box are empty, no age and no target is shown.
    QCOMPARE(form.jdeBirthDay()->Date(), NullDate);
    // Index -1 is a combo box with nothing chosen, which differs from its first entry being
    // chosen.
    QCOMPARE(form.jdeBirthDay()->EraCombo()->currentIndex(), -1);
    QCOMPARE(form.jdeBirthDay()->DateCombo()->text(), QString());
    QCOMPARE(form.lblYearsOld()->text(), QStringLiteral("-- 歳"));
    // A weight alone must not start the calculation: without a birthday there is no age to look
    // the targets up by, and the rows stay blank.
    QTest::keyClicks(form.eedWeight(), QStringLiteral("60"));
    for (int row = 1; row <= NutritionCount; ++row)
        QCOMPARE(form.ctgTargets()->Text(1, row), QString());

    form.jdeBirthDay()->SetDate(EncodeDate(1984, 6, 15));
    // The fixed day is the 40th birthday itself, so the check also covers the boundary: a day
    // earlier the age would be 39.
    QCOMPARE(form.lblYearsOld()->text(), QStringLiteral("40 歳"));
    QVERIFY(!EnergyRow().isEmpty());
    QVERIFY(FMessages.isEmpty());
}

void TestInterviewForm::TypingThePersonOnTheTeePageFillsTheEnergyRow()
{
    // The chain checked here runs from key events through the form into the model, and back into
    // the normal weight, the age label and the target grid.
    TInterviewForm &form = MakeForm();
    form.show();
    ClickTab(form.pgcCalc(), CalcPageTee);
    // The model keeps the current page as well, and the energy is computed by that page's method,
    // so the click must have reached it.
    QCOMPARE(FModel->Page(), CalcPageTee);

    form.jdeBirthDay()->SetDate(EncodeDate(1984, 6, 15));
    QCOMPARE(form.lblYearsOld()->text(), QStringLiteral("40 歳"));
    // The digit is taken by the box's type-ahead search, which picks the entry with key 2. The
    // keys are sent straight to the widget, so it needs no focus.
    QTest::keyClick(form.emcGender(), '2');
    QCOMPARE(FModel->Sex().SelectedKey(), 2);
    QTest::keyClicks(form.eedWeight(), QStringLiteral("50"));
    QTest::keyClicks(form.eedHeight(), QStringLiteral("160"));
    // Height in metres squared times 22: 1.60 × 1.60 × 22 = 56.32, shown with one decimal.
    QCOMPARE(form.eedNormalWeight()->text(), QStringLiteral("56.3"));
    TypeOver(form.eedAF(), QStringLiteral("1.3"));
    // Left untouched by the case, so it shows that the stress factor starts at 1.0 and does not
    // alter the product below.
    QCOMPARE(form.eedSF()->text(), QStringLiteral("1.0"));

    // 655.1 + 9.56 × 50 + 1.85 × 160 − 4.68 × 40 = 1241.9; × 1.3 × 1.0 = 1614.47
    QCOMPARE(EnergyRow(), QStringLiteral("1614.5"));
    // The model's target is the rounded 1614.5 and not 1614.47, so whatever is computed from it
    // agrees with the figure on the screen.
    QCOMPARE(FModel->GetTargetEnergy(), Currency::FromDouble(1614.5));
    // The other rows still come from the table, on the typed energy.
    QCOMPARE(form.ctgTargets()->Text(1, 3), QStringLiteral("50.0"));

    // A weight that is no number leaves no preset: the table's energy for the level applies.
    TypeOver(form.eedWeight(), QStringLiteral("5O"));
    // The text ends in the letter O, not a zero. The fallback is the table's level 1 row, whose
    // fields are 2250 and 1700; sex 2 takes the second.
    QCOMPARE(EnergyRow(), QStringLiteral("1700.0"));
    TypeOver(form.eedHeight(), QString());
    QCOMPARE(form.eedNormalWeight()->text(), QString());
    QVERIFY(FMessages.isEmpty());
}

// What a Japanese input method left on commits into the number fields is read as typed in ASCII.
void TestInterviewForm::FullWidthNumbersFromTheInputMethodAreRead()
{
    TInterviewForm &form = MakeForm();
    form.show();
    ClickTab(form.pgcCalc(), CalcPageTee);
    // Pairs a field with the model text it feeds. The reader is a function because the value must
    // be fetched after the typing, not when the table is built.
    struct Case { const char *why; TEMREdit *field; QString typed; std::function<std::string()> read; };
    const Case cases[] = {
        {"height", form.eedHeight(), QStringLiteral("１５８"), [this] { return FModel->HeightText(); }},
        {"weight with a period", form.eedWeight(), QStringLiteral("５２．５"), [this] { return FModel->WeightText(); }},
        {"waist", form.eedCircum(), QStringLiteral("８０"), [this] { return FModel->CircumText(); }},
        {"activity factor", form.eedAF(), QStringLiteral("１．３"), [this] { return FModel->ActivityFactorText(); }},
    };
    for (const Case &c : cases) {
        c.field->setFocus();
        c.field->selectAll();
        // Arrives as text committed by an input method and not as key presses, which is how
        // full-width digits reach a field.
        CommitText(c.field, c.typed);
        // Tab leaves the field, so the comparison covers what remains after the field's own
        // handling on exit.
        QTest::keyClick(c.field, Qt::Key_Tab);
        // The model should hold the ASCII form, for instance 158 for the first case. The reason
        // text names the failing field, as the loop gives no other hint.
        QVERIFY2(c.read() == FoldNumberEntry(c.typed).toStdString(), c.why);
    }
    // A grid cell has an editor of its own, so folding is checked there separately, against a
    // literal.
    TypeIntoCell(form.ctgTargets(), 1, 2, QStringLiteral("６０"));
    QCOMPARE(FModel->TargetText(2), std::string("60"));
    QCOMPARE(form.eedNormalWeight()->text(), QStringLiteral("54.9"));   // 1.58² × 22
    // No closing problems means the folded texts also pass as half-width numbers; an unfolded one
    // would be listed when closing.
    QVERIFY(FModel->ClosingMessages().empty());
    QVERIFY(FMessages.isEmpty());
}

void TestInterviewForm::TheLockKeepsTheGridUntilItIsUnticked()
{
    TInterviewForm &form = MakeForm();
    form.show();
    BornToday();
    ClickTab(form.pgcCalc(), CalcPageMets);
    QTest::keyClicks(form.eedWeight(), QStringLiteral("60"));
    TypeOver(form.eedMets(), QStringLiteral("1.50"));
    // 60 × 1.5 × 24 × 1.05 = 2268: weight times METs times hours, times 1.05.
    QCOMPARE(EnergyRow(), QStringLiteral("2268.0"));

    QTest::mouseClick(form.chkRecalcLock(), Qt::LeftButton);
    QVERIFY(FModel->Locked());
    // The new weight alone would give 2646 if it were calculated now; under the lock the grid must
    // go on showing 2268.
    TypeOver(form.eedWeight(), QStringLiteral("70"));
    QTest::keyClick(form.emcGender(), '2');
    QCOMPARE(EnergyRow(), QStringLiteral("2268.0"));

    // Unticking recalculates by itself, with the weight typed while locked; no further key is
    // pressed before the check.
    QTest::mouseClick(form.chkRecalcLock(), Qt::LeftButton);
    QVERIFY(!FModel->Locked());
    QCOMPARE(EnergyRow(), QStringLiteral("2646.0"));   // 70 × 1.5 × 24 × 1.05
}

void TestInterviewForm::AManClosesPregnancyAndLactation()
{
    TInterviewForm &form = MakeForm();
    form.show();
    // Both boxes start closed, before any sex is chosen, and not just after choosing a man.
    QVERIFY(!form.emcPregnant()->isEnabled());
    QVERIFY(!form.emcMilk()->isEnabled());

    QTest::keyClick(form.emcGender(), '2');
    QVERIFY(form.emcPregnant()->isEnabled());
    QVERIFY(form.emcMilk()->isEnabled());
    // Values other than the first entry are chosen on purpose, so the reset further down has
    // something to undo.
    QTest::keyClick(form.emcPregnant(), '2');
    QTest::keyClick(form.emcMilk(), '1');
    QCOMPARE(form.emcPregnant()->GetSelectedIntKey(), 2);
    QCOMPARE(FModel->Pregnancy().SelectedKey(), 2);
    QCOMPARE(FModel->Milk().SelectedKey(), 1);

    // Going back to sex 1 must do more than disable the boxes: their choices return to the first
    // entry, and the model to key 0, so that no hidden pregnancy stays in the calculation.
    QTest::keyClick(form.emcGender(), '1');
    QVERIFY(!form.emcPregnant()->isEnabled());
    QVERIFY(!form.emcMilk()->isEnabled());
    QCOMPARE(form.emcPregnant()->currentIndex(), 0);
    QCOMPARE(form.emcMilk()->currentIndex(), 0);
    QCOMPARE(FModel->Pregnancy().SelectedKey(), 0);
    QCOMPARE(FModel->Milk().SelectedKey(), 0);
}

void TestInterviewForm::ClosingAsksAboutProblemsAndStaysOpenUnlessConfirmed_data()
{
    QTest::addColumn<QString>("height");
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("answer");
    // The lines expected in the question; an empty list means no question may be asked.
    QTest::addColumn<QStringList>("asked");
    QTest::addColumn<bool>("closed");

    const QStringList none;
    const QStringList zeroHeight{QStringLiteral("身長にゼロは指定できません。")};
    // The scripted answer is No, yet the window is expected to close: that is possible only if
    // nothing was asked. With Yes, a needless question would be harder to tell from none.
    QTest::newRow("an empty height passes, a zero target is allowed")
        << QString() << QStringLiteral("0") << false << none << true;
    QTest::newRow("a zero height, the user goes back") << QStringLiteral("0") << QString() << false << zeroHeight << false;
    QTest::newRow("a zero height, the user goes on") << QStringLiteral("0") << QString() << true << zeroHeight << true;
    // The energy is the first target row, where the case types the text, so its name stands at the
    // start of the expected line.
    QTest::newRow("a target that is no number")
        << QStringLiteral("160") << QStringLiteral("x") << false
        << QStringList{QStringLiteral("エネルギーに、半角の数値が指定されていません。")} << false;
}

void TestInterviewForm::ClosingAsksAboutProblemsAndStaysOpenUnlessConfirmed()
{
    QFETCH(QString, height);
    QFETCH(QString, target);
    QFETCH(bool, answer);
    QFETCH(QStringList, asked);
    QFETCH(bool, closed);

    TInterviewForm &form = MakeForm();
    FDialogs.AnswerAlways(answer ? TDialogs::TAnswer::Yes : TDialogs::TAnswer::No);
    form.show();
    QTest::keyClicks(form.eedHeight(), height);
    // An empty target means the cell is not opened at all; an empty height needs no such test, as
    // keyClicks with an empty string sends nothing.
    if (!target.isEmpty())
        TypeIntoCell(form.ctgTargets(), 1, 1, target);
    QTest::mouseClick(form.btnClose(), Qt::LeftButton);

    QCOMPARE(FDialogs.Count(test::TScriptedDialogs::TKind::ConfirmProblems), asked.isEmpty() ? 0 : 1);
    // The count above covers one kind of question. This total makes sure that no dialog of another
    // kind was opened besides.
    QCOMPARE(FDialogs.Asked().size(), std::size_t(asked.isEmpty() ? 0 : 1));
    if (!asked.isEmpty()) {
        QCOMPARE(FDialogs.Last().Lines, asked);
        // With the form as parent, the question is tied to this window and stays in front of it.
        QCOMPARE(FDialogs.Last().Parent, static_cast<QWidget *>(&form));
    }
    QCOMPARE(form.isVisible(), !closed);
    QCOMPARE(form.eedHeight()->text(), height);   // nothing is reset by closing or staying
}

void TestInterviewForm::ClosingShowsTheErrorListDialogByDefault()
{
    TInterviewForm &form = MakeForm(AdultTable, &FQtDialogs);
    form.show();
    QTest::keyClicks(form.eedHeight(), QStringLiteral("abc"));
    QTest::keyClicks(form.eedWeight(), QStringLiteral("-1"));

    // Set up before close(), which blocks in the dialog's event loop. The first answer is Cancel,
    // so the window must stay; the second, further down, is OK.
    TErrorListAnswer back(false);
    form.close();
    // Both problems come in one list, height before weight, and not in one dialog after another.
    QCOMPARE(back.Lines, (QStringList{QStringLiteral("身長に、半角の数値が指定されていません。"),
                                      QStringLiteral("体重に負の数値は指定できません。")}));
    QVERIFY(form.isVisible());

    TErrorListAnswer goOn(true);
    // Esc has to take the same path as close(): the same two lines are asked again, since staying
    // changed nothing.
    QTest::keyClick(&form, Qt::Key_Escape);
    QCOMPARE(goOn.Lines.size(), 2);
    QVERIFY(!form.isVisible());
}

void TestInterviewForm::EnterInTheTargetGridMovesDownThenOnToTheNextControl()
{
    TInterviewForm &form = MakeForm();
    // Focus is compared below, and focusWidget() gives a result just for an active window, so
    // show() alone would not do here.
    QVERIFY(ShowActive(form));
    TCtrlGrid *grid = form.ctgTargets();
    grid->setFocus();
    // Starts one row above the last, so the case covers both an ordinary step down and the step
    // off the end.
    grid->SetCurrentCell(1, NutritionCount - 1);

    QTest::keyClick(grid, Qt::Key_Return);   // on the grid: opens the editor
    QVERIFY(grid->EditorMode());
    // Fetched after the editor has opened. The keys go to it from here on, as it holds the focus
    // in place of the grid.
    QLineEdit *editor = grid->InplaceEditor();
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(editor));
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("7.5"));
    QTest::keyClick(editor, Qt::Key_Return);   // in the editor: commits, one row down
    QCOMPARE(FModel->TargetText(NutritionCount - 1), std::string("7.5"));
    // Committing closes the editor and hands the focus back to the grid; if it stayed open, the
    // next Enter would commit again instead of moving on.
    QVERIFY(!grid->EditorMode());
    QCOMPARE(grid->Row(), NutritionCount);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(grid));

    QTest::keyClick(grid, Qt::Key_Return);   // on the last row: back to the top, focus moves on
    QCOMPARE(grid->Row(), 1);
    QVERIFY(!grid->EditorMode());
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(form.btnClose()));

    // Elsewhere Enter walks the fields in order.
    form.eedHeight()->setFocus();
    QTest::keyClick(form.eedHeight(), Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(form.eedWeight()));
}

void TestInterviewForm::EnterStopsOnlyOnVisibleControlsThatShowTheirFocus()
{
    TInterviewForm &form = MakeForm();
    QVERIFY(ShowActive(form));
    // The Tab reason makes this look like keyboard use, which is what sets WA_KeyboardFocusChange
    // on the window, checked at each stop.
    form.eedName()->setFocus(Qt::TabFocusReason);
    // Optional: when the variable is set, a picture is saved for each stop, numbered so that the
    // files sort in walking order.
    const QString shots = qEnvironmentVariable("MIRUME_SCREENSHOT_DIR");
    QStringList stops;
    // The bound ends the walk even if Enter never leads back to the name field. It has to leave
    // room for the target grid, which takes one step for each row it passes.
    for (int step = 0; step < 60; ++step) {
        QWidget *focus = QApplication::focusWidget();
        QVERIFY(focus);
        // Without an object name the class name is used, cut after its last colon:
        // mirume::TCtrlGrid becomes TCtrlGrid, which also suits a file name.
        const QString name = focus->objectName().isEmpty() ? QString::fromLatin1(focus->metaObject()->className()).section(QLatin1Char(':'), -1)
                                                             : focus->objectName();
        // Back at the start: the round is complete. Step 0 is exempt, as the walk begins on this
        // very field.
        if (step > 0 && focus == form.eedName())
            break;
        stops << name;
        QVERIFY2(focus->isVisible(), qPrintable(name));
        // The style draws the focus frame (of the method tabs and the lock box too) only then.
        QVERIFY2(form.testAttribute(Qt::WA_KeyboardFocusChange), qPrintable(name));
        if (!shots.isEmpty())
            form.grab().save(QDir(shots).filePath(QStringLiteral("interview-stop%1-%2.png").arg(step, 2, 10, QLatin1Char('0')).arg(name)));
        QTest::keyClick(focus, Qt::Key_Return);
        // On the target grid the first Enter opens the cell editor instead of moving on. A second
        // one commits it and goes a row down; on the last row the first Enter leaves the grid.
        if (QWidget *editor = form.ctgTargets()->InplaceEditor(); editor && editor->hasFocus())
            QTest::keyClick(editor, Qt::Key_Return);
    }
    // Writes the stops in walking order to the test log, so the route can be read there.
    qInfo("%s", qPrintable(stops.join(QLatin1Char(' '))));
}

void TestInterviewForm::EnteringAFactorBoxShowsItsReferenceTable()
{
    TInterviewForm &form = MakeForm();
    QVERIFY(ShowActive(form));
    ClickTab(form.pgcCalc(), CalcPageTee);
    // One grid serves both factor boxes and is refilled when the focus enters one of them, so the
    // pointer stays good while rows and texts change.
    TCtrlGrid *ref = form.ctgTEERef();
    QCOMPARE(ref->RowCountEx(), 5);
    QCOMPARE(ref->Text(0, 0), QStringLiteral("生活活動強度"));

    form.eedSF()->setFocus();
    // A heading row and 17 entries, so the last row is 17. The activity table has a heading and
    // four entries.
    QCOMPARE(ref->RowCountEx(), 18);
    QCOMPARE(ref->Text(0, 0), QStringLiteral("ストレス係数"));
    // The leading full-width space is part of the text and sets the entry in under the one above,
    // so it must not be trimmed.
    QCOMPARE(ref->Text(0, 4), QStringLiteral("　複合外傷(人工呼吸器使用)"));
    QCOMPARE(ref->Text(1, 17), QStringLiteral("1.5～1.8"));

    // The long stress table is reached with Tab and scrolled with the arrow keys; Enter
    // passes it by on the way to the next field.
    QTest::keyClick(form.eedSF(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(ref));
    // Moving the focus into the table must not swap its contents: leaving the stress box keeps the
    // stress table, or it could not be read.
    QCOMPARE(ref->RowCountEx(), 18);
    // With 18 rows, 17 steps down reach the last one from wherever the current row is. TopRow()
    // above 1 then shows that the grid scrolled below its first entry.
    for (int i = 0; i < 17; ++i)
        QTest::keyClick(ref, Qt::Key_Down);
    QVERIFY2(ref->TopRow() > 1, "the last rows scrolled into view");
    form.eedSF()->setFocus();
    QTest::keyClick(form.eedSF(), Qt::Key_Return);
    QVERIFY(QApplication::focusWidget() != static_cast<QWidget *>(ref));

    form.eedAF()->setFocus();
    QCOMPARE(ref->RowCountEx(), 5);
    QCOMPARE(ref->Text(0, 4), QStringLiteral("重労作"));
    QCOMPARE(ref->Text(1, 4), QStringLiteral("1.5～2.0"));
}

void TestInterviewForm::AFailingRecalculationIsShownAndTheWindowGoesOn_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("named");
    // The number of lines in the message, counted as line breaks plus one.
    QTest::addColumn<int>("lines");
    QTest::newRow("a value that is no number") << QString::fromLatin1(BrokenTable) << QStringLiteral("abc") << 1;
    QTest::newRow("a formula the evaluator refuses: two lines, one break each")
        << QString::fromLatin1(BadFormulaTable) << QStringLiteral("=$NUT1*/4") << 2;
}

void TestInterviewForm::AFailingRecalculationIsShownAndTheWindowGoesOn()
{
    QFETCH(QString, table);
    QFETCH(QString, named);
    QFETCH(int, lines);
    // Holds the bytes that constData() points to while MakeForm() parses them; a temporary kept
    // only as a pointer would be gone too early.
    const QByteArray tableText = table.toLatin1();
    TInterviewForm &form = MakeForm(tableText.constData());
    form.show();
    BornToday();
    const QString before = EnergyRow();
    // A single character, hence a single recalculation and a single message; two digits would
    // report the failure twice.
    QTest::keyClicks(form.eedWeight(), QStringLiteral("5"));

    QCOMPARE(FMessages.size(), 1);
    const QString &message = FMessages.front();
    QVERIFY2(message.contains(named), qPrintable(message));
    // A carriage return would mean the evaluator's own line ending was passed on, so that a break
    // might be shown twice.
    QVERIFY2(!message.contains(QLatin1Char('\r')), qPrintable(message));
    QCOMPARE(message.count(QLatin1Char('\n')) + 1, lines);
    QCOMPARE(form.eedWeight()->text(), QStringLiteral("5"));
    QCOMPARE(FModel->WeightText(), std::string("5"));
    // A failing table leaves the grid as it was: the first row could have been computed, but no
    // half-done result is shown, while the typed weight is kept.
    QCOMPARE(EnergyRow(), before);
    QVERIFY(form.isVisible());
}

void TestInterviewForm::TheMetsInterviewResultIsCopiedOnlyOnOk_data()
{
    QTest::addColumn<bool>("decide");
    QTest::addColumn<QString>("mets");
    QTest::addColumn<QString>("energy");
    // 0.9 × 7 + 2 × 1 + 1.5 × 16 = 32.3 over 24 hours; 60 × 1.3458 × 24 × 1.05 = 2034.85
    QTest::newRow("決定 takes the average") << true << QStringLiteral("1.3458") << QStringLiteral("2034.8");
    QTest::newRow("the close box keeps the field") << false << QStringLiteral("1.00") << QStringLiteral("1512.0");
}

void TestInterviewForm::TheMetsInterviewResultIsCopiedOnlyOnOk()
{
    QFETCH(bool, decide);
    QFETCH(QString, mets);
    QFETCH(QString, energy);

    TMETsModel metsModel;
    // The rows run from 00:00 to 24:00 without a gap, so 決定 closes the window without a question
    // that would need an answer.
    metsModel.ReplaceRows({{"睡眠", "0.9", "00:00", "07:00", {}, {}},
                           {"家事", "2", "07:00", "08:00", {}, {}},
                           {"座位", "1.5", "08:00", "24:00", {}, {}}});
    TInterviewMETsForm metsForm(metsModel, FDialogs);
    TInterviewForm &form = MakeForm();
    form.SetMETsForm(&metsForm);
    form.show();
    BornToday();
    ClickTab(form.pgcCalc(), CalcPageMets);
    QTest::keyClicks(form.eedWeight(), QStringLiteral("60"));
    // The figure before the METs window is used: 60 × 1.00 × 24 × 1.05 = 1512. The row for the
    // close box expects the same figure at the end.
    QCOMPARE(EnergyRow(), QStringLiteral("1512.0"));

    // Answered from inside the METs window's own event loop.
    QTimer::singleShot(0, &metsForm, [&] {
        QVERIFY(metsForm.isVisible());
        if (decide)
            QTest::mouseClick(metsForm.btnOK(), Qt::LeftButton);
        else
            metsForm.close();
    });
    // Does not return until the METs window is closed, which is why its answer was queued with the
    // timer before this click.
    QTest::mouseClick(form.Button1(), Qt::LeftButton);

    QVERIFY(!metsForm.isVisible());
    QCOMPARE(form.eedMets()->text(), mets);
    QCOMPARE(EnergyRow(), energy);
}

void TestInterviewForm::EveryControlFitsTheWindow()
{
    TInterviewForm &form = MakeForm();
    QCOMPARE(form.property("helpKeyword").toString(), QStringLiteral("HLP_IDH_INTERVIEWFORM"));
    QVERIFY(ShowActive(form));
    // Text an input method would commit arrives as one key event carrying it.
    QTest::sendKeyEvent(QTest::Click, form.eedName(), Qt::Key_unknown, QStringLiteral("山田　花子"), {});
    // Fills the fields with typical data first, so that the age, the normal weight and the
    // computed targets are on show when the fit is measured.
    form.jdeBirthDay()->SetDate(EncodeDate(1984, 6, 15));
    QTest::keyClick(form.emcGender(), '2');
    QTest::keyClicks(form.eedCircum(), QStringLiteral("78"));
    QTest::keyClicks(form.eedHeight(), QStringLiteral("160"));
    QTest::keyClicks(form.eedWeight(), QStringLiteral("50"));
    ClickTab(form.pgcCalc(), CalcPageTee);
    TypeOver(form.eedAF(), QStringLiteral("1.3"));
    // Brings up the longer stress table, so the name check at the end runs over its 17 entries.
    form.eedSF()->setFocus();

    // Every page in turn: each field and label lies inside the window and shows its text whole.
    const QString dir = qEnvironmentVariable("MIRUME_SCREENSHOT_DIR");
    for (int page = 0; page < form.pgcCalc()->count(); ++page) {
        form.pgcCalc()->setCurrentIndex(page);
        // The new page gets its layout through events; measuring before they have run would use
        // old positions.
        QCoreApplication::processEvents();
        if (!dir.isEmpty())
            QVERIFY(form.grab().save(QDir(dir).filePath(QStringLiteral("interviewform-%1.png").arg(page))));
        for (QWidget *w : form.findChildren<QWidget *>()) {
            // Widgets on the pages not in front are left out, as are the inner parts of line
            // edits, which belong to the edit and not to the form.
            if (!w->isVisibleTo(&form) || w->parentWidget() == nullptr || qobject_cast<QLineEdit *>(w->parentWidget()))
                continue;
            // Geometry is relative to a widget's own parent, so it is mapped to the form before
            // being compared with the form's rectangle.
            const QRect r(w->mapTo(&form, QPoint(0, 0)), w->size());
            QVERIFY2(form.rect().contains(r), qPrintable(w->objectName() + QStringLiteral(" lies outside")));
            if (auto *label = qobject_cast<QLabel *>(w))
                QVERIFY2(label->width() >= label->sizeHint().width(), qPrintable(label->text()));
        }
    }
    // All fourteen targets are in view at once, and no name is cut in either grid.
    TCtrlGrid *grid = form.ctgTargets();
    // The last row's lower edge must lie within the client height and the three columns within the
    // client width, so no scrolling is needed.
    QVERIFY(grid->CellRect(2, NutritionCount).bottom() <= grid->ClientHeight());
    QVERIFY(grid->ColWidth(0) + grid->ColWidth(1) + grid->ColWidth(2) <= grid->ClientWidth());
    for (TCtrlGrid *g : {grid, form.ctgTEERef()})
        for (int row = 0; row < g->RowCountEx(); ++row)
            QVERIFY2(g->fontMetrics().horizontalAdvance(g->Text(0, row)) < g->ColWidth(0), qPrintable(g->Text(0, row)));
}

// Supplies main() with the application object widgets need. The moc file included after it carries
// the meta-object code, as the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(TestInterviewForm)
#include "tst_interviewform.moc"
