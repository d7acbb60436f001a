// The Japanese date entry: typed digits, era switches, display, refusals, drop-down calendar.
// "Today" is fixed at 2024-06-15 so that no case depends on the real date.

// own
#include "ui/controls/messagedisplay.h"
#include "ui/dateedit/datecombo.h"
#include "ui/dateedit/eracombo.h"
#include "ui/dateedit/inplacecalendar.h"
#include "ui/dateedit/jpdateedit.h"
#include "ui/dateedit/monthcalendarex.h"

// lower layers
#include "core/datenum.h"
#include "core/exceptions.h"

// Qt
#include <QLineEdit>
#include <QSignalSpy>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtTest>

using namespace mirume;
using namespace Qt::StringLiterals;

namespace {

// Dates are doubles that count days, with the time of day as the fraction. A value made here
// carries no time, so it can be compared directly with what the control returns.
double Day(int y, int m, int d)
{
    return EncodeDate(y, m, d);
}

// A window with the date entry and one field to leave it for.
struct TForm
{
    // The window is held by value and is the parent of both controls, so destroying the form
    // deletes them. Edit and Other are plain pointers that must not be deleted separately.
    QWidget Window;
    TJpDateEdit *Edit;
    QLineEdit *Other;

    TForm()
    {
        auto *layout = new QVBoxLayout(&Window);
        Edit = new TJpDateEdit(&Window);
        Other = new QLineEdit(&Window);
        layout->addWidget(Edit);
        layout->addWidget(Other);
        // Short entries, an era switch in an empty box and the calendar opened without a date all
        // start from this day. Changing it means changing the expected dates in those cases.
        Edit->SetToday([] { return Day(2024, 6, 15); });
    }

    // Focus moves properly only in an active window, and nearly every case depends on focus
    // changes. Callers wrap the result in QVERIFY so that a window which never became active ends
    // the test at once.
    bool Show()
    {
        Window.show();
        Window.activateWindow();
        return QTest::qWaitForWindowActive(&Window);
    }

    TDateCombo *Box() const { return Edit->DateCombo(); }
    TEraCombo *Era() const { return Edit->EraCombo(); }

    // Types into the box the way a user does: focus it, type over the selection, leave.
    void Type(const QString &digits)
    {
        // The Tab reason imitates entry by keyboard, on which the box selects its digits. The
        // first key typed then replaces the old entry instead of being added to it.
        Box()->setFocus(Qt::TabFocusReason);
        if (digits.isEmpty())
            QTest::keyClick(Box(), Qt::Key_Delete);
        else
            QTest::keyClicks(Box(), digits);
        // Leaving the box is what makes it read the typed digits, so the date must not be checked
        // before this point.
        Other->setFocus(Qt::TabFocusReason);
        // Messages and the return of the focus are posted behind the focus change.
        QCoreApplication::sendPostedEvents();
    }
};

} // namespace

// Each test builds its own controls, so no date or focus carries over between cases. The one piece
// of shared state is the message list, which is filled by the handler and emptied after each case.
class TstJpDateEdit : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void displaysEraYearMonthDay_data();
    void displaysEraYearMonthDay();
    void typedDigitsAreReadFromTheRight_data();
    void typedDigitsAreReadFromTheRight();
    void refusedEntriesKeepTheDate_data();
    void refusedEntriesKeepTheDate();
    void eraSwitchKeepsEraYearOrTakesFirstDay_data();
    void eraSwitchKeepsEraYearOrTakesFirstDay();
    void emptyBoxTakesTheSelectedEraOnEntry();
    void changeEventsFireOnChangeAndOnLeaving();
    void backspaceInEmptyBoxGoesBackToTheEra();
    void dropDownCalendarChoosesADay();
    void widthIsSplitWithTheOddPixelToTheBox_data();
    void widthIsSplitWithTheOddPixelToTheBox();

private:
    // Texts of the messages raised during the current case, in order. Tests compare the whole
    // list, so a second or unexpected message fails them too.
    QStringList FMessages;
};

void TstJpDateEdit::initTestCase()
{
    // Only the text is recorded; the widget and the kind of message are ignored. The handler is
    // set once for the whole run and captures this object, which must therefore outlive every
    // control that can raise a message.
    TMessageDisplay::SetHandler([this](QWidget *, TMessageDisplay::TKind, const QString &text) { FMessages << text; });
}

void TstJpDateEdit::cleanup()
{
    // Qt Test calls this after every data row as well as after every plain test, so a refusal in
    // one row cannot show up in the next.
    FMessages.clear();
}

void TstJpDateEdit::displaysEraYearMonthDay_data()
{
    QTest::addColumn<double>("date");
    QTest::addColumn<int>("era");
    QTest::addColumn<QString>("display");
    QTest::addColumn<QString>("digits");
    // The rows stand on both sides of an era change. An era's first calendar year counts as 1, so
    // 1989 is 昭和64 (1989 - 1926 + 1) up to 7 January and 平成1 from the 8th.
    QTest::newRow("last day of 昭和") << Day(1989, 1, 7) << 3 << u"64年01月07日"_s << u"640107"_s;
    QTest::newRow("first day of 平成") << Day(1989, 1, 8) << 4 << u"01年01月08日"_s << u"010108"_s;
    QTest::newRow("last day of 平成") << Day(2019, 4, 30) << 4 << u"31年04月30日"_s << u"310430"_s;
    QTest::newRow("first day of 令和") << Day(2019, 5, 1) << 5 << u"01年05月01日"_s << u"010501"_s;
    QTest::newRow("a 昭和 birthday, time of day dropped") << Day(1980, 4, 3) + 0.75 << 3 << u"55年04月03日"_s
                                                        << u"550403"_s;
    // Without a date the era number is 0, meaning no era is chosen, and the box is blank.
    QTest::newRow("no date") << NullDate << 0 << QString() << QString();
}

void TstJpDateEdit::displaysEraYearMonthDay()
{
    QFETCH(double, date);
    QFETCH(int, era);
    QFETCH(QString, display);
    QFETCH(QString, digits);
    TForm f;
    QVERIFY(f.Show());
    f.Edit->SetDate(date);
    QCOMPARE(f.Era()->Era(), era);
    QCOMPARE(f.Box()->text(), display);
    // The control keeps whole days: 0.75 added to 1980-04-03 must be gone when the date is read
    // back. NullDate is compared as it is, without passing through DateOf.
    QCOMPARE(f.Edit->Date(), date == NullDate ? NullDate : DateOf(date));

    // Entering the box changes its text from the display form to bare digits, for example
    // 55年04月03日 to 550403, all selected for overtyping.
    f.Box()->setFocus(Qt::TabFocusReason);
    if (era == 0)
        return;
    QCOMPARE(f.Box()->text(), digits);
    QCOMPARE(f.Box()->selectedText(), digits);
}

void TstJpDateEdit::typedDigitsAreReadFromTheRight_data()
{
    QTest::addColumn<double>("held");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<double>("expected");
    QTest::addColumn<int>("era");
    // The held date matters only for entries that include a year, because its era is the one the
    // typed year counts in. Shorter entries take the year from today.
    const double showa = Day(1980, 1, 1), heisei = Day(2000, 1, 1);
    // Digits are taken in pairs from the right: day, month, era year. Here only the day is given,
    // so June 2024 comes from today and the era moves from 昭和 to 令和.
    QTest::newRow("a day alone: this month, this year") << showa << u"7"_s << Day(2024, 6, 7) << 5;
    QTest::newRow("month and day: this year") << showa << u"0403"_s << Day(2024, 4, 3) << 5;
    QTest::newRow("end of the year") << heisei << u"1231"_s << Day(2024, 12, 31) << 5;
    QTest::newRow("era year in the held 昭和") << showa << u"550403"_s << Day(1980, 4, 3) << 3;
    QTest::newRow("era year in the held 平成") << heisei << u"120505"_s << Day(2000, 5, 5) << 4;
    // 10403 is read as 010403, which is 平成1, April 3, hence 1989.
    QTest::newRow("odd count: a 0 in front") << heisei << u"10403"_s << Day(1989, 4, 3) << 4;
    QTest::newRow("three digits: month 0x") << heisei << u"315"_s << Day(2024, 3, 15) << 5;
    // 昭和70 would be 1926 + 69 = 1995. The date is accepted and the era list moves on to 平成, where
    // the same day is in year 7.
    QTest::newRow("a 昭和 year past its end is that later date") << showa << u"700101"_s << Day(1995, 1, 1) << 4;
}

void TstJpDateEdit::typedDigitsAreReadFromTheRight()
{
    QFETCH(double, held);
    QFETCH(QString, typed);
    QFETCH(double, expected);
    QFETCH(int, era);
    TForm f;
    QVERIFY(f.Show());
    f.Edit->SetDate(held);
    f.Type(typed);
    QCOMPARE(FMessages, QStringList());
    QCOMPARE(f.Edit->Date(), expected);
    // The era list always names the era the box's year counts in.
    QCOMPARE(f.Era()->Era(), era);
    QCOMPARE(f.Box()->text(), f.Box()->DisplayText());
}

void TstJpDateEdit::refusedEntriesKeepTheDate_data()
{
    QTest::addColumn<double>("held");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("focusBack");
    // The expected text comes from the exception itself, so these rows follow its wording if that
    // changes.
    const QString invalid = QString::fromStdString(EConvertError::InvalidDate().Message());
    // focusBack separates two kinds of refusal: an empty entry and a date before 明治 bring the user
    // back to the box, while an impossible calendar date leaves the focus where it went.
    QTest::newRow("empty text") << Day(1980, 4, 3) << QString()
                                << u"入力した値は日付に変換できません。再度入力してください。"_s << true;
    QTest::newRow("month 13") << Day(1980, 4, 3) << u"551301"_s << invalid << false;
    QTest::newRow("day 32") << Day(1980, 4, 3) << u"550132"_s << invalid << false;
    QTest::newRow("30 February") << Day(1980, 4, 3) << u"0230"_s << invalid << false;
    // The held date of 1870 puts the box in 明治, so 010101 means 1 January 1868, a real calendar
    // date that lies before the era's first day.
    QTest::newRow("before the first day of 明治") << Day(1870, 1, 1) << u"010101"_s
                                               << u"明治元年以前の日付は入力できません。"_s << true;
}

void TstJpDateEdit::refusedEntriesKeepTheDate()
{
    QFETCH(double, held);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    QFETCH(bool, focusBack);
    TForm f;
    QVERIFY(f.Show());
    f.Edit->SetDate(held);
    const QString shown = f.Box()->DisplayText();
    // The spy is created after SetDate so that setting the starting date is not counted.
    QSignalSpy changes(f.Edit, &TJpDateEdit::OnChangeDate);
    f.Type(typed);
    QCOMPARE(FMessages, QStringList{message});
    QCOMPARE(f.Edit->Date(), held);
    QCOMPARE(changes.count(), 0);
    QCOMPARE(f.Box()->hasFocus(), focusBack);
    // The display form is expected only once the box has been left. With the focus back in it, the
    // box is being edited again.
    if (!focusBack)
        QCOMPARE(f.Box()->text(), shown);
}

void TstJpDateEdit::eraSwitchKeepsEraYearOrTakesFirstDay_data()
{
    QTest::addColumn<double>("held");
    QTest::addColumn<int>("newEra");
    QTest::addColumn<double>("expected");
    QTest::addColumn<int>("shownEra");
    // 平成55 is 1989 + 54 = 2043, which is kept although 平成 has ended, and is shown as 令和. The next
    // row differs: 大正20 would be 1931, past the end of 大正, and there the era's first day is taken
    // instead.
    QTest::newRow("昭和55 to 平成55, counted on past 平成 into 令和")
        << Day(1980, 4, 3) << 4 << Day(2043, 4, 3) << 5;
    QTest::newRow("平成20 to 大正20 lies after 大正: its first day") << Day(2008, 5, 5) << 2 << Day(1912, 7, 30) << 2;
    QTest::newRow("令和2 to 昭和2 lies inside 昭和") << Day(2020, 5, 1) << 3 << Day(1927, 5, 1) << 3;
    // 昭和1 with the same month and day would be 8 January 1926, but 昭和 began on 25 December of that
    // year.
    QTest::newRow("平成1 to 昭和1 lies before 昭和 began: its first day") << Day(1989, 1, 8) << 3 << Day(1926, 12, 25) << 3;
    // 1988 is 昭和63, and 平成63 is 2051, which is not a leap year.
    QTest::newRow("29 February that the new year lacks: the 28th") << Day(1988, 2, 29) << 4 << Day(2051, 2, 28) << 5;
    QTest::newRow("an empty box starts from today (令和6)") << NullDate << 3 << Day(1931, 6, 15) << 3;
}

void TstJpDateEdit::eraSwitchKeepsEraYearOrTakesFirstDay()
{
    QFETCH(double, held);
    QFETCH(int, newEra);
    QFETCH(double, expected);
    // This differs from newEra where the resulting date runs past the chosen era, so the list ends
    // on another entry than the one picked.
    QFETCH(int, shownEra);
    TForm f;
    QVERIFY(f.Show());
    f.Edit->SetDate(held);
    QSignalSpy changes(f.Edit, &TJpDateEdit::OnChangeDate);
    // As a user's choice in the list: the index changes and the combo tells its listeners.
    f.Era()->setCurrentIndex(newEra - 1);
    QCOMPARE(f.Edit->Date(), expected);
    QCOMPARE(f.Era()->Era(), shownEra);
    QCOMPARE(f.Box()->text(), f.Box()->DisplayText());
    // One switch gives one signal, even when the list has to move on from the chosen era to a
    // later one.
    QCOMPARE(changes.count(), 1);

    // Leaving the control keeps the date: box and list agree already.
    f.Era()->setFocus();
    f.Other->setFocus();
    QCOMPARE(f.Edit->Date(), expected);
    QCOMPARE(f.Era()->Era(), shownEra);
}

void TstJpDateEdit::emptyBoxTakesTheSelectedEraOnEntry()
{
    TForm f;
    QVERIFY(f.Show());
    QCOMPARE(f.Edit->Date(), NullDate);
    f.Box()->setFocus();
    // With no era chosen, entering the box must not invent a date.
    QCOMPARE(f.Edit->Date(), NullDate);
    f.Other->setFocus();
    // Leaving an empty box can post a message and a return of the focus. Both are let through
    // here, the message is dropped and the box is left again, so the next entry starts from
    // outside.
    QCoreApplication::sendPostedEvents();
    FMessages.clear();
    f.Other->setFocus();

    f.Era()->SetEra(4);
    f.Box()->setFocus();
    // With an era chosen but no date, entering the box fills in the first day of that era.
    QCOMPARE(f.Edit->Date(), Day(1989, 1, 8));
    QCOMPARE(f.Box()->text(), u"010108"_s);
    // Six characters hold the three pairs of digits while editing; the display form with its 年, 月
    // and 日 takes nine.
    QCOMPARE(f.Box()->maxLength(), 6);
    // The era list typed into by key picks the era as a click would.
    f.Era()->setFocus();
    QTest::keyClick(f.Era(), Qt::Key_3);
    QCOMPARE(f.Era()->Era(), 3);
    // 平成1 becomes 昭和1, and 8 January 1926 lies before 昭和 began, so its first day is taken.
    QCOMPARE(f.Edit->Date(), Day(1926, 12, 25));
}

void TstJpDateEdit::changeEventsFireOnChangeAndOnLeaving()
{
    TForm f;
    QVERIFY(f.Show());
    QSignalSpy changes(f.Edit, &TJpDateEdit::OnChangeDate);
    f.Edit->SetDate(Day(1980, 4, 3));
    QCOMPARE(changes.count(), 1);
    // Half a day more is still the same date once the time is dropped, so no signal may follow.
    f.Edit->SetDate(Day(1980, 4, 3) + 0.5);
    QCOMPARE(changes.count(), 1);

    // Typing a new date: once when it is read, once more on leaving the control.
    f.Type(u"550404"_s);
    QCOMPARE(f.Edit->Date(), Day(1980, 4, 4));
    // One signal from SetDate plus two from the typed entry.
    QCOMPARE(changes.count(), 3);
    // In and out again without a change: nothing.
    f.Type(u"550404"_s);
    QCOMPARE(changes.count(), 3);

    QVERIFY(!QTest::currentTestFailed());
    const QString before = f.Box()->text();
    bool refused = false;
    // A number far outside the calendar must throw before anything is changed: the date and the
    // text are compared with their earlier values below.
    try {
        f.Edit->SetDate(1e12);
    } catch (const EConvertError &) {
        refused = true;
    }
    QVERIFY(refused);
    QCOMPARE(f.Edit->Date(), Day(1980, 4, 4));
    QCOMPARE(f.Box()->text(), before);
}

void TstJpDateEdit::backspaceInEmptyBoxGoesBackToTheEra()
{
    TForm f;
    QVERIFY(f.Show());
    f.Edit->SetDate(Day(1980, 4, 3));
    f.Box()->setFocus();
    // One Delete is expected to clear all the digits, although the focus came here without the Tab
    // reason.
    QTest::keyClick(f.Box(), Qt::Key_Delete);
    QCOMPARE(f.Box()->text(), QString());
    QTest::keyClick(f.Box(), Qt::Key_Backspace);
    QVERIFY(f.Era()->hasFocus());
    // Going back this way counts as giving up the edit: the held date is shown again instead of
    // the empty text being refused.
    QCOMPARE(f.Box()->text(), u"55年04月03日"_s);
    // A message would be posted, not raised at once, so the queue has to be emptied before the
    // list can prove that there was none.
    QCoreApplication::sendPostedEvents();
    QCOMPARE(FMessages, QStringList());
    QCOMPARE(f.Edit->Date(), Day(1980, 4, 3));
}

void TstJpDateEdit::dropDownCalendarChoosesADay()
{
    TForm f;
    // Away from the screen's edges, so the drop-down need not be moved to stay visible.
    f.Window.move(300, 200);
    QVERIFY(f.Show());
    f.Edit->SetDate(Day(1989, 1, 5));
    f.Box()->setFocus();
    // The pointer is fetched once and used through several openings, so the test relies on the box
    // keeping the same calendar after it closes.
    TInplaceCalendar *drop = f.Box()->DropDownCalendar();

    QTest::keyClick(f.Box(), Qt::Key_Space);
    QVERIFY(f.Box()->IsDroppedDown());
    QCOMPARE(drop->Calendar()->selectedDate(), QDate(1989, 1, 5));
    // Right edges aligned, just below the box.
    const QPoint boxCorner = f.Box()->mapToGlobal(QPoint(f.Box()->width(), f.Box()->height()));
    // QRect::right() is left + width - 1, the last pixel inside, so 1 is added to compare it with
    // the box's outer edge.
    QCOMPARE(drop->geometry().right() + 1, boxCorner.x());
    QCOMPARE(drop->geometry().top(), boxCorner.y());

    // The grid of days is an inner child of the calendar and has no accessor here, so it is looked
    // up by type. Keys are sent to it directly.
    auto *view = drop->Calendar()->findChild<QTableView *>();
    QVERIFY(view != nullptr);
    QTest::keyClick(view, Qt::Key_Escape);
    QVERIFY(!f.Box()->IsDroppedDown());
    // Escape must hand the focus back to the box, or the user could not go on typing.
    QVERIFY(f.Box()->hasFocus());

    // A year forward, three days on, Enter: 1990-01-08 in the box, the era list follows.
    f.Box()->DropDown();
    drop->YearForwardButton()->click();
    QCOMPARE(drop->Calendar()->selectedDate(), QDate(1990, 1, 5));
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(view, Qt::Key_Right);
    QTest::keyClick(view, Qt::Key_Return);
    QVERIFY(!f.Box()->IsDroppedDown());
    QCOMPARE(f.Edit->Date(), Day(1990, 1, 8));
    QCOMPARE(f.Era()->Era(), 4);
    QVERIFY(f.Box()->hasFocus());
    // The box has the focus again, so it shows digits: 1990 is 平成2, hence 020108.
    QCOMPARE(f.Box()->text(), u"020108"_s);

    // An empty box opens on today; hiding the window closes the drop-down.
    f.Edit->SetDate(NullDate);
    f.Box()->DropDown();
    QCOMPARE(drop->Calendar()->selectedDate(), QDate(2024, 6, 15));
    f.Window.hide();
    QVERIFY(!f.Box()->IsDroppedDown());
}

void TstJpDateEdit::widthIsSplitWithTheOddPixelToTheBox_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("era");
    QTest::addColumn<int>("box");
    // The widths are 62 for the era list and 100 for the box. Extra space is halved, rounding down
    // for the era list: at 167 the extra 5 pixels become 2 and 3.
    QTest::newRow("natural width") << 162 << 62 << 100;
    QTest::newRow("even extra") << 172 << 67 << 105;
    QTest::newRow("odd extra") << 167 << 64 << 103;
}

void TstJpDateEdit::widthIsSplitWithTheOddPixelToTheBox()
{
    QFETCH(int, width);
    QFETCH(int, era);
    QFETCH(int, box);
    // The control stands alone here, without a form, so that no outer layout changes the width
    // being tested.
    TJpDateEdit edit;
    // The rows assume this natural width; if it changes, the table has to be worked out again.
    QCOMPARE(edit.sizeHint().width(), 162);
    edit.resize(width, edit.sizeHint().height());
    // A hidden widget may put off its resize and layout until it is shown, so the parts are
    // measured only after this.
    edit.show();
    QCOMPARE(edit.EraCombo()->width(), era);
    QCOMPARE(edit.DateCombo()->width(), box);
    // The box begins exactly where the era list ends, with no gap or overlap.
    QCOMPARE(edit.DateCombo()->x(), era);
}

// Creates the application object that widgets need and runs the slots. The moc file is included
// below because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(TstJpDateEdit)
#include "tst_jpdateedit.moc"
