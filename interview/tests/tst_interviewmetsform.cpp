// own
#include "interview/interviewmetsform.h"
#include "interview/metsmodel.h"

// lower layers
#include "core/cp932.h"
#include "testsupport/scripteddialogs.h"
#include "testsupport/widgetinput.h"
#include "ui/controls/messagedisplay.h"
#include "ui/grid/ctrlgrid.h"

// Qt
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QHelpEvent>
#include <QToolTip>
#include <QtTest>

// std
#include <memory>
#include <vector>

using namespace mirume;

// Lets a whole vector of rows be a test data column, as Qt Test stores the values by meta-type.
// The macro specialises a Qt template, so it must stand outside any namespace and before addColumn
// and QFETCH use the type.
Q_DECLARE_METATYPE(std::vector<mirume::TMETsRow>)

namespace {

using test::TypeIntoCell;

// Two categories, one with a sub-category, activities on both levels.
const char *const Master = "0)休息\n"
                           "1)座って安静にしている:1\n"
                           "1)睡眠:0.9\n"
                           "0)家事\n"
                           "1)台所仕事\n"
                           "2)皿洗い:1.8\n"
                           "2)料理や食材の準備:2\n";

// Column numbers of the activity grid. A plain enum, so the names pass as int to the grid's calls;
// its row 0 holds the headings.
enum Col { Title = 0, METs = 1, From = 2, To = 3, Hours = 4, METsHours = 5 };

// Focus and shortcut keys such as F7 need an active window. The result is false if activation does
// not come in time.
bool ShowActive(QWidget &widget)
{
    widget.show();
    QApplication::setActiveWindow(&widget);
    return QTest::qWaitForWindowActive(&widget);
}

QTreeWidgetItem *FindNode(QTreeWidget *tree, const QString &caption)
{
    // Captions include the METs value, as in 皿洗い 【1.8】, and must match in full, on whatever level
    // the node lies. With equal captions the first one found is taken.
    const QList<QTreeWidgetItem *> found = tree->findItems(caption, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.front();
}

// Clicks a node as the user sees it: its branch opened, then a click on its row. A double
// click starts with a plain click, as the view takes the second press for the double click.
void ClickNode(QTreeWidget *tree, QTreeWidgetItem *item, bool twice = false)
{
    // An item in a closed branch has an empty visual rectangle, so its centre would point nowhere
    // useful. The rectangle is in viewport coordinates, which is why the clicks go to the viewport
    // and not to the tree.
    tree->expandAll();
    const QPoint at = tree->visualItemRect(item).center();
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at);
    if (twice)
        QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, at);
}

// Reads the texts as displayed, computed columns included, so one comparison covers a complete
// row.
QStringList RowTexts(TCtrlGrid *grid, int row)
{
    QStringList texts;
    for (int col = 0; col < grid->ColCountEx(); ++col)
        texts << grid->Text(col, row);
    return texts;
}

} // namespace

// Works the METs window through its tree, grid and buttons and checks the average it shows against
// the model. A case calls MakeForm() first, which loads the small master into a new model and
// builds the form over it. Activities then come from the tree, from typing, or straight through
// the model's ReplaceRows(). init() and cleanup() surround each run, data rows included, and
// gather messages in FMessages.
class TestInterviewMETsForm : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void TheTreeShowsTheMasterAndOnlyActivitiesCanBeChosen();
    void ChosenActivitiesWithTypedTimesGiveTheAverage();
    void TimeEntry_data();
    void TimeEntry();
    void AStartTimeSortsTheRows();
    void F7DeletesTheCurrentRowButNeverTheEntryRow();
    void DecideChecksTheDay_data();
    void DecideChecksTheDay();
    void EveryColumnAndCaptionFits();
    void ALongActivityShowsWholeInATooltip();

private:
    TInterviewMETsForm &MakeForm();

    // Declared before the form, and so destroyed after it: the form works on this model and on the
    // dialogs below.
    std::unique_ptr<TMETsModel> FModel;
    test::TScriptedDialogs FDialogs;
    std::unique_ptr<TInterviewMETsForm> FForm;
    QStringList FMessages;
    TMessageDisplay::THandler FOldHandler;
};

void TestInterviewMETsForm::init()
{
    FMessages.clear();
    FOldHandler = TMessageDisplay::SetHandler(
        [this](QWidget *, TMessageDisplay::TKind, const QString &text) { FMessages << text; });
}

void TestInterviewMETsForm::cleanup()
{
    // The form goes before its model, and the message handler is put back last, so that messages
    // raised during the teardown still land in FMessages.
    FForm.reset();
    FModel.reset();
    TMessageDisplay::SetHandler(FOldHandler);
}

void TestInterviewMETsForm::ALongActivityShowsWholeInATooltip()
{
    TInterviewMETsForm &form = MakeForm();
    const QString longName = QStringLiteral("農作業（干し草をまとめる、納屋の掃除、鶏の世話など活発な作業）");
    FModel->SetTitle(1, longName.toStdString());
    FModel->SetTitle(2, "散歩");
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    TCtrlGrid *grid = form.ctgMETs();
    struct Case { int row; QString tip; };
    // The short name first: a hidden tooltip keeps its text for a moment.
    for (const Case &c : {Case{2, QString()}, Case{1, longName}}) {
        const QPoint at = grid->CellRect(0, c.row).center();
        // Sent by hand, as a real tooltip waits for a resting mouse. The event needs the position
        // twice: in the viewport to find the cell, and on the screen to place the tip.
        QHelpEvent help(QEvent::ToolTip, at, grid->viewport()->mapToGlobal(at));
        QApplication::sendEvent(grid->viewport(), &help);
        // sendEvent() returns after the event is handled, so the text can be read at once. A name
        // that fits its column gives no tooltip.
        QCOMPARE(QToolTip::text(), c.tip);
    }
}

TInterviewMETsForm &TestInterviewMETsForm::MakeForm()
{
    FModel = std::make_unique<TMETsModel>();
    std::vector<TMETsBean> beans;
    // The master is parsed from CP932 bytes, so the literal, which is UTF-8 in this source, is
    // converted first.
    ParseMETsMaster(ToCp932(Master), beans);
    FModel->SetBeans(std::move(beans));
    FDialogs = test::TScriptedDialogs();
    // Built last, when the model already has its master, as the tree is made from it.
    FForm = std::make_unique<TInterviewMETsForm>(*FModel, FDialogs);
    return *FForm;
}

void TestInterviewMETsForm::TheTreeShowsTheMasterAndOnlyActivitiesCanBeChosen()
{
    TInterviewMETsForm &form = MakeForm();
    form.show();
    QTreeWidget *tree = form.trvMETs();
    // The number before the bracket is the level: the two lines with 0 become the top nodes, and
    // 2)皿洗い hangs below 1)台所仕事, which hangs below 0)家事.
    QCOMPARE(tree->topLevelItemCount(), 2);
    QTreeWidgetItem *dishes = FindNode(tree, QStringLiteral("皿洗い 【1.8】"));
    QVERIFY(dishes != nullptr);
    QCOMPARE(dishes->parent()->text(0), QStringLiteral("台所仕事"));
    QCOMPARE(dishes->parent()->parent()->text(0), QStringLiteral("家事"));
    QVERIFY(FindNode(tree, QStringLiteral("座って安静にしている 【1】")) != nullptr);

    // Nothing is selected yet, so there is nothing to add. The button opens only for a node with a
    // METs value, as the category clicked next shows.
    QVERIFY(!form.btnAdd()->isEnabled());
    ClickNode(tree, dishes->parent());
    QVERIFY(!form.btnAdd()->isEnabled());
    ClickNode(tree, dishes->parent(), true);   // a category cannot be chosen by a double click either
    // An empty list already counts two rows, the headings and the entry row, so 2 means that
    // nothing was added.
    QCOMPARE(FModel->RowCount(), 2);
    ClickNode(tree, dishes);
    QVERIFY(form.btnAdd()->isEnabled());
}

void TestInterviewMETsForm::ChosenActivitiesWithTypedTimesGiveTheAverage()
{
    TInterviewMETsForm &form = MakeForm();
    form.show();
    TCtrlGrid *grid = form.ctgMETs();
    QTreeWidget *tree = form.trvMETs();

    // One activity is added with the button and the next by double click, so both ways are covered
    // and must append in order.
    ClickNode(tree, FindNode(tree, QStringLiteral("睡眠 【0.9】")));
    QTest::mouseClick(form.btnAdd(), Qt::LeftButton);
    ClickNode(tree, FindNode(tree, QStringLiteral("皿洗い 【1.8】")), true);
    QCOMPARE(grid->RowCountEx(), 4);   // header, two activities, the entry row
    // The cursor follows to the empty entry row below the last activity, ready for the next one.
    QCOMPARE(grid->Row(), 3);
    QCOMPARE(RowTexts(grid, 3), QStringList(6));

    // Short entries are completed: 0 becomes 00:00, 7 becomes 07:00 and 700 also becomes 07:00.
    TypeIntoCell(grid, From, 1, QStringLiteral("0"));
    TypeIntoCell(grid, To, 1, QStringLiteral("7"));
    TypeIntoCell(grid, From, 2, QStringLiteral("700"));
    // A digit typed on the cell opens the editor with that digit, not the time's digits.
    grid->SetCurrentCell(To, 2);
    QTest::keyClick(grid, '2');
    // Only the remaining digits are sent, as the 2 that opened the editor is already in it: 2 and
    // 400 make 2400, shown as 24:00.
    QTest::keyClicks(grid->InplaceEditor(), QStringLiteral("400"));
    QTest::keyClick(grid->InplaceEditor(), Qt::Key_Return);

    QCOMPARE(RowTexts(grid, 1), (QStringList{QStringLiteral("睡眠"), QStringLiteral("0.9"), QStringLiteral("00:00"),
                                             QStringLiteral("07:00"), QStringLiteral("7"), QStringLiteral("6.3")}));
    // From 07:00 to 24:00 is 17 hours, and 17 × 1.8 = 30.6. The end of the day has to count as 24,
    // not as 0.
    QCOMPARE(RowTexts(grid, 2), (QStringList{QStringLiteral("皿洗い"), QStringLiteral("1.8"), QStringLiteral("07:00"),
                                             QStringLiteral("24:00"), QStringLiteral("17"), QStringLiteral("30.6")}));
    // (6.3 + 30.6) ÷ 24 hours
    QCOMPARE(form.lblMETs()->text(), QStringLiteral("1.5375"));
    QCOMPARE(form.Model().AverageText(), std::string("1.5375"));

    // A METs value typed over the chosen one counts at once.
    TypeIntoCell(grid, METs, 1, QStringLiteral("0.5"));
    // 0.5 × 7 hours = 3.5, so the new sum is 3.5 + 30.6 = 34.1.
    QCOMPARE(grid->Text(METsHours, 1), QStringLiteral("3.5"));
    QCOMPARE(form.lblMETs()->text(), QStringLiteral("1.4208"));   // 34.1 ÷ 24
    // The hours follow from the two times, so the column cannot be typed into.
    QCOMPARE(grid->ReadOnly(Hours, 2), true);
    QVERIFY(FMessages.isEmpty());
}

void TestInterviewMETsForm::TimeEntry_data()
{
    QTest::addColumn<QString>("typed");
    // What the cell should show afterwards. In the refused rows this is 01:00, the time the case
    // enters before typing.
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("message");

    QTest::newRow("an hour alone") << QStringLiteral("7") << QStringLiteral("07:00") << QString();
    QTest::newRow("three digits") << QStringLiteral("730") << QStringLiteral("07:30") << QString();
    QTest::newRow("the end of the day") << QStringLiteral("2400") << QStringLiteral("24:00") << QString();
    // With a colon the parts are read separately, so 5 is five minutes and is filled up to 05.
    QTest::newRow("hours and minutes with a colon") << QStringLiteral("7:5") << QStringLiteral("07:05") << QString();
    QTest::newRow("sixty minutes is refused, the time before stays")
        << QStringLiteral("2460") << QStringLiteral("01:00") << QStringLiteral("時間が正しく入力されていません。");
    QTest::newRow("five digits") << QStringLiteral("12345") << QStringLiteral("01:00")
                                 << QStringLiteral("時間は4桁迄の数値で入力してください");
    QTest::newRow("words") << QStringLiteral("noon") << QStringLiteral("01:00")
                           << QStringLiteral("時間が正しく入力されていません。");
}

void TestInterviewMETsForm::TimeEntry()
{
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(QString, message);

    TInterviewMETsForm &form = MakeForm();
    form.show();
    TCtrlGrid *grid = form.ctgMETs();
    // Puts a valid time in the cell first, so a refused entry has something to fall back to and
    // cannot be mistaken for an untouched, empty cell.
    TypeIntoCell(grid, To, 1, QStringLiteral("1"));
    QCOMPARE(grid->Text(To, 1), QStringLiteral("01:00"));

    // The editor shows the time as its four digits, ready to be typed over.
    QTest::keyClick(grid, Qt::Key_F2);
    QCOMPARE(grid->InplaceEditor()->text(), QStringLiteral("0100"));
    // Leaves the editor without committing, so that the next entry starts from the closed cell.
    QTest::keyClick(grid->InplaceEditor(), Qt::Key_Escape);

    TypeIntoCell(grid, To, 1, typed);
    QCOMPARE(grid->Text(To, 1), shown);
    // Grid and model must agree: a refused time may not remain in the model either.
    QCOMPARE(QString::fromStdString(FModel->Row(1).To), shown);
    QCOMPARE(FMessages, message.isEmpty() ? QStringList() : QStringList{message});
}

void TestInterviewMETsForm::AStartTimeSortsTheRows()
{
    TInterviewMETsForm &form = MakeForm();
    form.show();
    TCtrlGrid *grid = form.ctgMETs();
    // Each title is typed into the row that was the entry row, and a new empty one follows it,
    // which is what makes rows 2 and 3 available.
    TypeIntoCell(grid, Title, 1, QStringLiteral("lunch"));
    TypeIntoCell(grid, Title, 2, QStringLiteral("breakfast"));
    TypeIntoCell(grid, Title, 3, QStringLiteral("no time"));
    // At this point lunch is the one row with a time and stays first, so breakfast is still row 2
    // on the next line. Its 07:00 then moves it ahead of lunch.
    TypeIntoCell(grid, From, 1, QStringLiteral("1200"));
    TypeIntoCell(grid, From, 2, QStringLiteral("700"));

    QCOMPARE(grid->Text(Title, 1), QStringLiteral("breakfast"));
    QCOMPARE(grid->Text(From, 1), QStringLiteral("07:00"));
    QCOMPARE(grid->Text(Title, 2), QStringLiteral("lunch"));
    // A row without a start time sorts after the timed ones, not before them as an empty text
    // would.
    QCOMPARE(grid->Text(Title, 3), QStringLiteral("no time"));
    // Headings, three activities and the entry row: sorting must neither lose a row nor pull the
    // empty one up.
    QCOMPARE(grid->RowCountEx(), 5);
}

void TestInterviewMETsForm::F7DeletesTheCurrentRowButNeverTheEntryRow()
{
    TInterviewMETsForm &form = MakeForm();
    FModel->ReplaceRows({{"睡眠", "1", "00:00", "08:00", {}, {}}, {"座位", "2", "08:00", "24:00", {}, {}}});
    QVERIFY(ShowActive(form));
    TCtrlGrid *grid = form.ctgMETs();
    QCOMPARE(form.lblMETs()->text(), QStringLiteral("1.6667"));   // (8 + 32) ÷ 24

    grid->setFocus();
    grid->SetCurrentCell(Title, 2);
    // The key works on the current cell's row, here the second activity. The menu action further
    // down is triggered directly and must act the same way.
    QTest::keyClick(grid, Qt::Key_F7);
    QCOMPARE(grid->RowCountEx(), 3);
    QCOMPARE(grid->Text(Title, 1), QStringLiteral("睡眠"));
    // The average is over the hours entered, not over 24: the 8 hours left at 1 give 8 ÷ 8 = 1.
    QCOMPARE(form.lblMETs()->text(), QStringLiteral("1"));

    grid->SetCurrentCell(Title, 2);   // the entry row
    form.pumGridDelete()->trigger();
    // Still headings, one activity and the entry row. Deleting the entry row would leave no place
    // to type a new activity.
    QCOMPARE(grid->RowCountEx(), 3);
    grid->SetCurrentCell(Title, 1);
    form.pumGridDelete()->trigger();
    QCOMPARE(grid->RowCountEx(), 2);
    // With no hours left there is nothing to divide by, so the label is empty instead of showing a
    // zero.
    QCOMPARE(form.lblMETs()->text(), QString());
}

void TestInterviewMETsForm::DecideChecksTheDay_data()
{
    QTest::addColumn<std::vector<TMETsRow>>("rows");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<QStringList>("asked");
    QTest::addColumn<bool>("accepted");

    const std::vector<TMETsRow> day = {{"睡眠", "1", "00:00", "07:00", {}, {}}, {"座位", "2", "07:00", "24:00", {}, {}}};
    // Differs from the whole day in one time: the second row starts at 07:30, half an hour after
    // the first one ends.
    const std::vector<TMETsRow> gap = {{"睡眠", "1", "00:00", "07:00", {}, {}}, {"座位", "2", "07:30", "24:00", {}, {}}};
    const QStringList gapLine{QStringLiteral("07:00と、07:30との間に時間差があります。")};
    // The scripted answer is No, so the window can be accepted only if no question was asked.
    QTest::newRow("a whole day closes without asking") << day << false << QStringList() << true;
    QTest::newRow("a gap, the user goes on") << gap << true << gapLine << true;
    QTest::newRow("a gap, the user goes back") << gap << false << gapLine << false;
    // An empty day has neither a start at 00:00 nor an end at 24:00, and both lines come in a
    // single question.
    QTest::newRow("no activity at all")
        << std::vector<TMETsRow>() << false
        << QStringList{QStringLiteral("開始時間が00:00でありません。"), QStringLiteral("終了時間が24:00でありません。")}
        << false;
}

void TestInterviewMETsForm::DecideChecksTheDay()
{
    QFETCH(std::vector<TMETsRow>, rows);
    QFETCH(bool, answer);
    QFETCH(QStringList, asked);
    QFETCH(bool, accepted);

    TInterviewMETsForm &form = MakeForm();
    FModel->ReplaceRows(rows);
    // Set before the click, as the question is asked and answered while the click is being
    // handled.
    FDialogs.AnswerAlways(answer ? TDialogs::TAnswer::Yes : TDialogs::TAnswer::No);
    form.show();
    QTest::mouseClick(form.btnOK(), Qt::LeftButton);

    // Last() is read only if something was asked; without a question the expected list is the
    // empty one.
    QCOMPARE(FDialogs.Asked().empty() ? QStringList() : FDialogs.Last().Lines, asked);
    QVERIFY(FDialogs.Asked().size() <= 1);
    QCOMPARE(form.isVisible(), !accepted);
    // Besides being hidden, the dialog must report Accepted, which tells its caller to take the
    // result over.
    QCOMPARE(form.result() == QDialog::Accepted, accepted);
    // The 2 stands for the headings and the entry row, which RowCount() includes.
    QCOMPARE(FModel->RowCount(), static_cast<int>(rows.size()) + 2);   // the rows stay either way
}

void TestInterviewMETsForm::EveryColumnAndCaptionFits()
{
    TInterviewMETsForm &form = MakeForm();
    QCOMPARE(form.property("helpKeyword").toString(), QStringLiteral("HLP_IDH_INTERVIEWMETSFORM"));
    FModel->ReplaceRows({{"睡眠", "0.9", "00:00", "07:00", {}, {}},
                         {"料理や食材の準備", "2", "07:00", "08:00", {}, {}},
                         {"座って安静にしている", "1", "08:00", "24:00", {}, {}}});
    QVERIFY(ShowActive(form));
    form.trvMETs()->expandAll();
    // The deepest node, two levels of indentation in, so its right edge is a hard case for the
    // width of the tree.
    form.trvMETs()->setCurrentItem(FindNode(form.trvMETs(), QStringLiteral("皿洗い 【1.8】")));

    TCtrlGrid *grid = form.ctgMETs();
    // Adds up the column widths for the check after the loop: the six columns together must fit
    // without a horizontal scroll bar.
    int width = 0;
    for (int col = 0; col < grid->ColCountEx(); ++col) {
        QVERIFY2(grid->fontMetrics().horizontalAdvance(grid->Text(col, 0)) < grid->ColWidth(col),
                 qPrintable(grid->Text(col, 0)));
        width += grid->ColWidth(col);
    }
    QVERIFY(width <= grid->ClientWidth());
    QVERIFY(form.trvMETs()->visualItemRect(form.trvMETs()->currentItem()).right() < form.trvMETs()->viewport()->width());
    // The casts are needed because a braced list takes one element type and these pointers differ.
    for (QWidget *w : {static_cast<QWidget *>(form.btnOK()), static_cast<QWidget *>(form.lblMETs()),
                       static_cast<QWidget *>(form.btnAdd())})
        QVERIFY(form.rect().contains(QRect(w->mapTo(&form, QPoint(0, 0)), w->size())));

    const QString dir = qEnvironmentVariable("MIRUME_SCREENSHOT_DIR");
    // Saves a picture for a person to look at when the variable is set; a failed save then fails
    // the case.
    if (!dir.isEmpty())
        QVERIFY(form.grab().save(QDir(dir).filePath(QStringLiteral("interviewmetsform.png"))));
}

QTEST_MAIN(TestInterviewMETsForm)
#include "tst_interviewmetsform.moc"
