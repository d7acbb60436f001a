// Form controls, function-key bars, Enter focus order, window-position store, wait and about
// dialogs — driven through real key events on the offscreen platform.

// own
#include "ui/controls/emredit.h"
#include "ui/controls/emrescfuncbuttons.h"
#include "ui/controls/emrdbllinebutton.h"
#include "ui/controls/emrdbllinecommandbutton.h"
#include "ui/controls/keyboardhook.h"
#include "ui/controls/emrkeyorder.h"
#include "ui/controls/emrmultilinecombobox.h"
#include "ui/controls/messagedisplay.h"
#include "ui/controls/regformpositionregister.h"
#include "ui/dialogs/aboutform.h"
#include "ui/dialogs/waitform.h"

// lower layers
#include "core/exceptions.h"

// Qt
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QProgressBar>
#include <QScreen>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QtTest>

// std
#include <memory>

using namespace mirume;
using namespace Qt::StringLiterals;

namespace {

// Keys reach the listeners only in the active window, as on the desktop.
bool ShowActive(QWidget &w)
{
    w.show();
    w.activateWindow();
    // A window that does not become active in time gives false, so the caller's QVERIFY ends the
    // test before any key is sent.
    return QTest::qWaitForWindowActive(&w);
}

// Counts the key presses that got past the application-wide listener to a widget.
class TKeyRecorder : public QObject
{
public:
    QList<int> Keys;

protected:
    // Filters on the application run before those on a widget, so a press seen here was not
    // swallowed earlier. Returning false lets the widget still handle it. Releases are not
    // recorded.
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::KeyPress)
            Keys << static_cast<QKeyEvent *>(e)->key();
        return false;
    }
};

// Runs the action and hands back the text of the Exception it throws, or an empty string when it
// ends normally. An exception of another type passes through.
QString MessageOf(const std::function<void()> &action)
{
    try {
        action();
    } catch (const Exception &e) {
        return QString::fromStdString(e.Message());
    }
    return {};
}

} // namespace

// Qt Test calls the slots in order of declaration and runs a slot once for each row that its twin
// ending in _data supplies. initTestCase comes before all of them, cleanup after every single run.
class TstFormControls : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void comboSortsOnFocusAndSelectsByKey();
    void comboReportsBadKeysAndRefusedItems();
    void comboSplitsItemsIntoFields_data();
    void comboSplitsItemsIntoFields();
    void comboDrawsKeyColumnAsWideAsWidestKey();
    void comboTypeAheadSelectsByKey();

    void editFocusColoursAndNextControl();
    void enterMovesFocusInTabOrder();

    void funcKeysFollowTheModifierRule_data();
    void funcKeysFollowTheModifierRule();
    void escBarReportsKeyCodesAndSkipsEmptyCaptions();
    void funcBarsShareTheirWidth();
    void commandButtonClicksOnItsKey();
    void listenerErrorsAreShownAndTheKeyGoesOn();

    void positionStoreRestoresOrCentres_data();
    void positionStoreRestoresOrCentres();
    void positionStoreWritesOnlyAfterShowing();

    void waitFormHidesItsBarOnEveryShow();
    void aboutFormShowsTheVersionOrFails();

private:
    QStringList FMessages;
    // Held for the life of the test object because the directory is deleted with it, and the
    // settings files of both position store tests live inside.
    std::unique_ptr<QTemporaryDir> FSettingsDir;
};

void TstFormControls::initTestCase()
{
    TMessageDisplay::SetHandler([this](QWidget *, TMessageDisplay::TKind, const QString &text) { FMessages << text; });
    FSettingsDir = std::make_unique<QTemporaryDir>();
    QVERIFY(FSettingsDir->isValid());
    // The path only holds for QSettings objects made afterwards, so it is set before any test
    // opens one. It keeps the tests out of the user's own settings.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, FSettingsDir->path());
}

void TstFormControls::cleanup()
{
    FMessages.clear();
}

void TstFormControls::comboSortsOnFocusAndSelectsByKey()
{
    QWidget w;
    auto *layout = new QVBoxLayout(&w);
    // The line edit is first in the tab chain and takes the focus when the window becomes active.
    // The box must stay without focus until the test gives it, since focus is what sorts the
    // items.
    auto *other = new QLineEdit(&w);
    auto *box = new TEMRMultiLineComboBox(&w);
    layout->addWidget(other);
    layout->addWidget(box);
    box->SetItems({QStringLiteral("2;女"), QStringLiteral("1;男")});
    QVERIFY(ShowActive(w));

    // Filling the box selects nothing. An empty selection is index -1, integer key -1 and an empty
    // string key.
    QCOMPARE(box->currentIndex(), -1);
    QCOMPARE(box->GetSelectedIntKey(), -1);
    QCOMPARE(box->GetSelectedKey(), QString());

    // Before the box was ever focused the items are in insertion order, yet a code must
    // still select its own item.
    box->SelectIntKey(1);
    QCOMPARE(box->currentText(), QStringLiteral("1;男"));

    // Gaining focus sorts by key, which moves 1;男 from index 1 to index 0. The selection has to
    // follow the item and not stay on its old index.
    box->setFocus(Qt::TabFocusReason);
    QCOMPARE(box->Items(), (QStringList{QStringLiteral("1;男"), QStringLiteral("2;女")}));
    QCOMPARE(box->currentText(), QStringLiteral("1;男"));

    QSignalSpy selects(box, &TEMRMultiLineComboBox::OnSelect);
    box->SelectIntKey(2);
    QCOMPARE(box->currentText(), QStringLiteral("2;女"));
    QCOMPARE(box->GetSelectedIntKey(), 2);
    QCOMPARE(selects.count(), 1);

    // 5 is above both keys, so there is no next larger one to fall to: the selection stays on 2
    // and no signal is sent.
    box->SelectIntKey(5);
    QCOMPARE(box->currentText(), QStringLiteral("2;女"));
    QCOMPARE(selects.count(), 1);

    // Between keys: the next larger key.
    box->SetItems({QStringLiteral("1;a"), QStringLiteral("3;c")});
    box->SelectIntKey(2);
    QCOMPARE(box->GetSelectedIntKey(), 3);
}

void TstFormControls::comboReportsBadKeysAndRefusedItems()
{
    TEMRMultiLineComboBox box;
    box.SetItems({QStringLiteral("a;x"), QStringLiteral("b;y")});
    box.SetKeyType(TEMRMLKeyType::ktString);
    QCOMPARE(MessageOf([&] { box.GetIntKey(0); }), QStringLiteral("整数キーに対応していません。"));
    QCOMPARE(MessageOf([&] { box.SelectIntKey(1); }), QStringLiteral("整数キーに対応していません。"));
    box.SelectKey(QStringLiteral("b"));
    QCOMPARE(box.GetSelectedKey(), QStringLiteral("b"));

    box.SetKeyType(TEMRMLKeyType::ktInteger);
    // The key type changed but the items did not: "a" cannot be read as a number, and index 2 lies
    // past the two items. Both calls throw.
    QVERIFY(!MessageOf([&] { box.GetIntKey(0); }).isEmpty());
    QVERIFY(!MessageOf([&] { box.GetKey(2); }).isEmpty());

    // Keys that are not numbers sort after the numbers instead of upsetting the order.
    box.SetItems({QStringLiteral("x;1"), QStringLiteral("10;2"), QStringLiteral("y;3"), QStringLiteral("9;4")});
    // 9 before 10 shows that keys are compared as numbers; as text, 10 would come first.
    box.SortByKey();
    QCOMPARE(box.Items(), (QStringList{QStringLiteral("9;4"), QStringLiteral("10;2"), QStringLiteral("x;1"),
                                       QStringLiteral("y;3")}));

    // A list that is full refuses the item and keeps what it holds.
    box.setMaxCount(4);
    QCOMPARE(MessageOf([&] { box.AddItem(QStringLiteral("11;5")); }), QStringLiteral("行を挿入できません"));
    QCOMPARE(box.count(), 4);
}

// Every expected list is one longer than the separator string: its characters are cut points used
// one after the other, and missing fields are filled with empty strings at the end.
void TstFormControls::comboSplitsItemsIntoFields_data()
{
    QTest::addColumn<QString>("separator");
    QTest::addColumn<QString>("item");
    QTest::addColumn<QStringList>("fields");
    QTest::newRow("key and caption") << u";"_s << u"1;男"_s << QStringList{u"1"_s, u"男"_s};
    QTest::newRow("no separator: one field, padded") << u";"_s << u"男"_s << QStringList{u"男"_s, u""_s};
    // The cut at ";" gives 1 and leaves a,b;c. The cut at "," gives a and leaves b;c, which stays
    // whole because no separator is left for its semicolon.
    QTest::newRow("a later separator only cuts after the earlier")
        << u";,"_s << u"1;a,b;c"_s << QStringList{u"1"_s, u"a"_s, u"b;c"_s};
    // ";" is not found and is passed over without using up a field, then "," cuts 1 from b. One
    // empty string pads the list to three.
    QTest::newRow("a missing separator yields no field") << u";,"_s << u"1,b"_s << QStringList{u"1"_s, u"b"_s, u""_s};
    QTest::newRow("empty fields stay") << u";"_s << u";"_s << QStringList{u""_s, u""_s};
}

void TstFormControls::comboSplitsItemsIntoFields()
{
    QFETCH(QString, separator);
    QFETCH(QString, item);
    QFETCH(QStringList, fields);
    TEMRMultiLineComboBox box;
    box.SetSeparator(separator);
    QCOMPARE(box.SplitFields(item), fields);
}

void TstFormControls::comboDrawsKeyColumnAsWideAsWidestKey()
{
    TEMRMultiLineComboBox box;
    box.SetItems({QStringLiteral("0;食事摂取基準"), QStringLiteral("2;METs基準")});
    const QFontMetrics fm = box.fontMetrics();
    // A column is as wide as its widest text plus 4 pixels.
    const int first = std::max(fm.horizontalAdvance(QStringLiteral("0")), fm.horizontalAdvance(QStringLiteral("2"))) + 4;
    const std::vector<int> widths = box.ColumnWidths();
    QCOMPARE(int(widths.size()), 2);
    QCOMPARE(widths[0], first);
    QCOMPARE(widths[1], fm.horizontalAdvance(QStringLiteral("食事摂取基準")) + 4);

    QImage image(200, box.ItemHeight(), QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        QStyleOptionViewItem option;
        box.DrawItemOn(painter, 1, option, image.rect());
    }
    // The grey line sits where the second column starts, and only there.
    QCOMPARE(image.pixelColor(first, image.height() / 2), QColor(192, 192, 192));
    QVERIFY(image.pixelColor(first - 1, image.height() / 2) != QColor(192, 192, 192));

    // A longer key appended later widens the column before the next drawing.
    box.AddItem(QStringLiteral("100;その他"));
    QCOMPARE(box.ColumnWidths()[0], fm.horizontalAdvance(QStringLiteral("100")) + 4);
}

void TstFormControls::comboTypeAheadSelectsByKey()
{
    QWidget w;
    auto *box = new TEMRMultiLineComboBox(&w);
    // The clock stands still, so every key belongs to one search text.
    box->SetKeySearcherClock([] { return std::uint64_t(0); });
    box->SetItems({QStringLiteral("1;男"), QStringLiteral("2;女"), QStringLiteral("10;その他"),
                   QStringLiteral("20;不明")});
    QVERIFY(ShowActive(w));
    box->setFocus(Qt::TabFocusReason);
    QSignalSpy selects(box, &TEMRMultiLineComboBox::OnSelect);

    QTest::keyClick(box, Qt::Key_2);
    QCOMPARE(box->GetSelectedIntKey(), 2);
    QCOMPARE(selects.count(), 1);

    // Backspace removes the 2, then 1 and 5 make 15. No item has key 15, so the next larger key,
    // 20, is selected.
    QTest::keyClick(box, Qt::Key_Backspace);
    QTest::keyClick(box, Qt::Key_1);
    QTest::keyClick(box, Qt::Key_5);
    QCOMPARE(box->KeySearcher().SearchText(), std::string("15"));
    QCOMPARE(box->GetSelectedIntKey(), 20);

    QTest::keyClick(box, Qt::Key_Delete);
    QCOMPARE(box->currentIndex(), 0);
    QCOMPARE(box->KeySearcher().SearchText(), std::string());

    // The same item asked for again still tells the window.
    const int before = selects.count();
    QTest::keyClick(box, Qt::Key_1);
    QCOMPARE(box->currentIndex(), 0);
    QCOMPARE(selects.count(), before + 1);

    // Leaving and entering again starts a new search.
    QTest::keyClick(box, Qt::Key_0);
    QCOMPARE(box->GetSelectedIntKey(), 10);
    // Had the search text 10 survived the change of focus, the next 2 would make 102, above every
    // key; instead it is read as 2 alone.
    box->clearFocus();
    box->setFocus(Qt::TabFocusReason);
    QTest::keyClick(box, Qt::Key_2);
    QCOMPARE(box->GetSelectedIntKey(), 2);
}

void TstFormControls::editFocusColoursAndNextControl()
{
    QWidget w;
    auto *layout = new QVBoxLayout(&w);
    auto *edit = new TEMREdit(&w);
    auto *target = new QLineEdit(&w);
    layout->addWidget(edit);
    layout->addWidget(target);
    const QColor base = edit->palette().color(QPalette::Base);
    QCOMPARE(edit->FocusColor(), base);
    QCOMPARE(edit->UnFocusColor(), base);
    edit->SetFocusColor(QColor(255, 255, 200));
    edit->SetUnFocusColor(QColor(230, 230, 230));
    QVERIFY(ShowActive(w));

    edit->setFocus();
    QCOMPARE(edit->palette().color(QPalette::Base), QColor(255, 255, 200));
    edit->SetNextControl(target);
    QTest::keyClick(edit, Qt::Key_Return);
    QVERIFY(target->hasFocus());
    QCOMPARE(edit->palette().color(QPalette::Base), QColor(230, 230, 230));

    // The edit must not keep a pointer to the deleted widget: NextControl turns to null by itself,
    // and Return then leaves the focus where it is.
    delete target;
    QCOMPARE(edit->NextControl(), nullptr);
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_Return);
    QVERIFY(edit->hasFocus());
}

void TstFormControls::enterMovesFocusInTabOrder()
{
    QWidget w;
    auto *layout = new QVBoxLayout(&w);
    auto *name = new QLineEdit(&w);
    auto *skipped = new QLineEdit(&w);
    auto *disabled = new QLineEdit(&w);
    auto *memo = new QPlainTextEdit(&w);
    auto *last = new QLineEdit(&w);
    // The casts give the list one element type; without them the compiler cannot deduce it from
    // two widget classes. The tab order comes from the order of creation above, not from this
    // layout.
    for (QWidget *c : {static_cast<QWidget *>(name), static_cast<QWidget *>(skipped),
                       static_cast<QWidget *>(disabled), static_cast<QWidget *>(memo), static_cast<QWidget *>(last)})
        layout->addWidget(c);
    // A disabled field is passed over without being offered to the callback, which is why it is
    // absent from the proposed list below.
    disabled->setEnabled(false);
    auto *order = new TEMRKeyOrder(&w);
    QList<QWidget *> proposed;
    // Called with each candidate before the focus moves. maThrowNext refuses this candidate and
    // asks for the next one; maCancel ends the move and leaves Enter to the source.
    order->SetOnMoveFocus([&](TEMRKeyOrder *, QWidget *source, QWidget *next, TMoveFocusAction &action) {
        proposed << next;
        if (next == skipped)
            action = TMoveFocusAction::maThrowNext;
        if (source == memo)
            action = TMoveFocusAction::maCancel;
    });
    QVERIFY(ShowActive(w));

    name->setFocus();
    QTest::keyClick(name, Qt::Key_Return);
    QVERIFY(memo->hasFocus());
    QCOMPARE(proposed, (QList<QWidget *>{skipped, memo}));

    // The memo keeps Enter for itself: a new line, the focus stays.
    QTest::keyClicks(memo, QStringLiteral("a"));
    QTest::keyClick(memo, Qt::Key_Return);
    QVERIFY(memo->hasFocus());
    QCOMPARE(memo->toPlainText(), QStringLiteral("a\n"));

    // From the last field the order wraps around; the keypad's Enter counts as Enter.
    last->setFocus();
    QTest::keyClick(last, Qt::Key_Enter, Qt::KeypadModifier);
    QVERIFY(name->hasFocus());

    order->SetEnabled(false);
    QTest::keyClick(name, Qt::Key_Return);
    QVERIFY(name->hasFocus());
}

void TstFormControls::funcKeysFollowTheModifierRule_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("clicked");
    const int shift = Qt::ShiftModifier, ctrl = Qt::ControlModifier, alt = Qt::AltModifier;
    QTest::newRow("none, plain key") << int(TFunctionExtendState::fesNone) << 0 << true;
    QTest::newRow("none, with Shift") << int(TFunctionExtendState::fesNone) << shift << false;
    QTest::newRow("shift, with Shift") << int(TFunctionExtendState::fesShift) << shift << true;
    // The shift state wants Shift and nothing else, so an additional Ctrl refuses the key.
    QTest::newRow("shift, with Shift+Ctrl") << int(TFunctionExtendState::fesShift) << (shift | ctrl) << false;
    QTest::newRow("shift, plain key") << int(TFunctionExtendState::fesShift) << 0 << false;
    QTest::newRow("ctrl, with Ctrl") << int(TFunctionExtendState::fesCtrl) << ctrl << true;
    QTest::newRow("alt, with Ctrl") << int(TFunctionExtendState::fesAlt) << ctrl << false;
    QTest::newRow("alt, with Alt") << int(TFunctionExtendState::fesAlt) << alt << true;
    QTest::newRow("unlimited, with Ctrl+Alt") << int(TFunctionExtendState::fesUnlimit) << (ctrl | alt) << true;
}

void TstFormControls::funcKeysFollowTheModifierRule()
{
    QFETCH(int, state);
    QFETCH(int, modifiers);
    QFETCH(bool, clicked);
    QWidget w;
    auto *layout = new QVBoxLayout(&w);
    auto *edit = new QLineEdit(&w);
    auto *bar = new TEMRFuncButtons(&w);
    layout->addWidget(edit);
    layout->addWidget(bar);
    // Button indexes count from 0, so 11 is F12.
    bar->SetCaption(11, QStringLiteral("登録"));
    bar->SetExtendState(TFunctionExtendState(state));
    TKeyRecorder recorder;
    edit->installEventFilter(&recorder);
    QSignalSpy clicks(bar, &TEMRFuncButtons::OnClick);
    QVERIFY(ShowActive(w));
    edit->setFocus();

    QTest::keyClick(edit, Qt::Key_F12, Qt::KeyboardModifiers(modifiers));
    // The click is posted: nothing has happened yet inside the key delivery.
    QCOMPARE(clicks.count(), 0);
    QCoreApplication::sendPostedEvents();
    QCOMPARE(clicks.count(), clicked ? 1 : 0);
    if (clicked)
        QCOMPARE(clicks.at(0).at(0).toInt(), int(TEMRFuncButtonsType::btF12));
    // A key the bar took never reaches the focused field; one it left does.
    QCOMPARE(recorder.Keys.contains(Qt::Key_F12), !clicked);
}

void TstFormControls::escBarReportsKeyCodesAndSkipsEmptyCaptions()
{
    QWidget w;
    auto *layout = new QVBoxLayout(&w);
    auto *edit = new QLineEdit(&w);
    auto *bar = new TEMREscFuncButtons(&w);
    layout->addWidget(edit);
    layout->addWidget(bar);
    // From here a button without a caption, such as F5 at index 4, is disabled and its key goes on
    // to the edit.
    bar->SetDisableIfEmpty(true);
    bar->SetCaptionEsc(QStringLiteral("閉じる"));
    bar->SetCaption(0, QStringLiteral("ヘルプ"));
    bar->SetCaption(11, QStringLiteral("登録"));
    TKeyRecorder recorder;
    edit->installEventFilter(&recorder);
    QSignalSpy custom(bar, &TEMREscFuncButtons::OnCustomClick);
    // OnClick gives the button index and says nothing of Esc, which has none; OnCustomClick gives
    // key codes and covers Esc as well.
    QSignalSpy clicks(bar, &TEMRFuncButtons::OnClick);
    QVERIFY(ShowActive(w));
    edit->setFocus();

    QVERIFY(!bar->GetButtonEnabled(4));
    QVERIFY(bar->GetButtonEnabled(0));
    for (Qt::Key key : {Qt::Key_Escape, Qt::Key_F1, Qt::Key_F5, Qt::Key_F12})
        QTest::keyClick(edit, key);
    QCoreApplication::sendPostedEvents();

    QList<int> codes;
    for (const QList<QVariant> &args : custom)
        codes << args.at(0).toInt();
    // A function key's code is 112 plus its button index: 112 + 0 for F1, 112 + 11 = 123 for F12.
    // Esc reports 27. F5 is missing because its button has no caption.
    QCOMPARE(codes, (QList<int>{27, 112, 123}));
    QList<int> indexes;
    for (const QList<QVariant> &args : clicks)
        indexes << args.at(0).toInt();
    QCOMPARE(indexes, (QList<int>{0, 11}));
    QCOMPARE(recorder.Keys, (QList<int>{Qt::Key_F5}));

    // A caption makes the button live again; SetButtonEnabled overrides the rule for one.
    bar->SetCaption(4, QStringLiteral("検索"));
    QVERIFY(bar->GetButtonEnabled(4));
    bar->SetButtonEnabled(4, false);
    QVERIFY(!bar->GetButtonEnabled(4));

    // A disabled bar, a hidden bar and an ignoring bar leave the keys alone.
    recorder.Keys.clear();
    // Ignoring and disabling are each undone before the next state is tried, so each of the three
    // has to leave F1 to the edit on its own.
    bar->SetKeyboardIgnored(true);
    QTest::keyClick(edit, Qt::Key_F1);
    bar->SetKeyboardIgnored(false);
    bar->setEnabled(false);
    QTest::keyClick(edit, Qt::Key_F1);
    bar->setEnabled(true);
    bar->hide();
    QTest::keyClick(edit, Qt::Key_F1);
    QCoreApplication::sendPostedEvents();
    QCOMPARE(recorder.Keys, (QList<int>{Qt::Key_F1, Qt::Key_F1, Qt::Key_F1}));
    QCOMPARE(clicks.count(), 2);
}

void TstFormControls::funcBarsShareTheirWidth()
{
    TEMRFuncButtons bar;
    bar.SetSpaceWidth(5);
    // 607 pixels for twelve buttons: 50 each and 7 left over for the first seven.
    bar.resize(12 * 50 + 2 * 5 + 7, 33);
    // A hidden widget gets its resize event when it is shown, so positions are read only after
    // show().
    bar.show();
    QList<int> lefts, widths;
    for (int i = 0; i < TEMRFuncButtons::ButtonCount; ++i) {
        lefts << bar.Button(i)->x();
        widths << bar.Button(i)->width();
    }
    QCOMPARE(widths, (QList<int>{51, 51, 51, 51, 51, 51, 51, 50, 50, 50, 50, 50}));
    // The gap of 5 stands between groups of four: button 4 starts at 204 + 5 = 209, button 8 at
    // 357 + 50 + 10 = 417.
    QCOMPARE(lefts.at(4), 4 * 51 + 5);
    QCOMPARE(lefts.at(8), 7 * 51 + 50 + 2 * 5);
    QCOMPARE(lefts.at(11) + widths.at(11), bar.width());
    QCOMPARE(bar.Button(0)->Caption(), QStringLiteral("F1"));
    // A button that took the focus on a click would pull it from the field being edited.
    QCOMPARE(bar.Button(0)->focusPolicy(), Qt::NoFocus);

    TEMREscFuncButtons esc;
    esc.SetSpaceWidth(4);
    // Thirteen buttons after three gaps: 13 * 40 + 3 leftover pixels.
    esc.resize(13 * 40 + 3 * 4 + 3, 33);
    esc.show();
    // 523 pixels for thirteen buttons is 40 each with 3 left over, so Esc, F1 and F2 are 41 wide.
    // The first gap separates Esc from F1.
    QCOMPARE(esc.EscButton()->geometry(), QRect(0, 0, 41, 33));
    QCOMPARE(esc.Button(0)->x(), 41 + 4);
    // F5 follows Esc, a gap, two buttons of 41, two of 40 and the second gap, which makes 211.
    QCOMPARE(esc.Button(4)->x(), 41 + 4 + 41 + 41 + 40 + 40 + 4);
    QCOMPARE(esc.Button(11)->geometry().right() + 1, esc.width());
}

void TstFormControls::commandButtonClicksOnItsKey()
{
    QWidget w;
    auto *layout = new QVBoxLayout(&w);
    auto *edit = new QLineEdit(&w);
    auto *button = new TEMRDblLineCommandButton(&w);
    layout->addWidget(edit);
    layout->addWidget(button);
    button->SetVirtualKey(Qt::Key_F12);
    QSignalSpy clicks(button, &QAbstractButton::clicked);
    QVERIFY(ShowActive(w));
    edit->setFocus();

    QTest::keyClick(edit, Qt::Key_F12, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_F11);
    // The queue is emptied before counting, otherwise a click still waiting in it would pass as no
    // click.
    QCoreApplication::sendPostedEvents();
    QCOMPARE(clicks.count(), 0);
    QTest::keyClick(edit, Qt::Key_F12);
    QCoreApplication::sendPostedEvents();
    QCOMPARE(clicks.count(), 1);
    button->setEnabled(false);
    QTest::keyClick(edit, Qt::Key_F12);
    QCoreApplication::sendPostedEvents();
    QCOMPARE(clicks.count(), 1);
}

void TstFormControls::listenerErrorsAreShownAndTheKeyGoesOn()
{
    QWidget w;
    auto *layout = new QVBoxLayout(&w);
    auto *edit = new QLineEdit(&w);
    layout->addWidget(edit);
    QVERIFY(ShowActive(w));
    edit->setFocus();
    // The hook exists only while someone is subscribed, so this also shows that nothing from an
    // earlier test still is.
    QVERIFY(!TKeyBoardHook::IsInstalled());
    {
        TKeyBoardHook::TSubscriber failing;
        // OnKeyDown hears presses only; if it heard the release of a as well, a second message
        // would be shown.
        failing.OnKeyDown = [](const TKeyBoardHook::TKeyMessage &m) -> bool {
            if (m.Key == Qt::Key_A)
                throw Exception("キー処理に失敗しました。");
            return false;
        };
        TKeyBoardHook::TSubscriber swallowing;
        // Outlives the subscription that counts into it by reference, as locals are destroyed in
        // reverse order.
        int asked = 0;
        swallowing.OnKey = [&asked](const TKeyBoardHook::TKeyMessage &m) {
            ++asked;
            return m.Key == Qt::Key_B;
        };
        // Subscribers are asked in the order they subscribed, so the failing one has its turn
        // before the swallowing one.
        TKeyBoardHook::TSubscription first(std::move(failing));
        TKeyBoardHook::TSubscription second(std::move(swallowing));
        QVERIFY(TKeyBoardHook::IsInstalled());

        QTest::keyClicks(edit, QStringLiteral("abc"));
        QCOMPARE(FMessages, QStringList{QStringLiteral("キー処理に失敗しました。")});
        // "a" went on despite the error, "b" was swallowed by the later subscriber.
        QCOMPARE(edit->text(), QStringLiteral("ac"));
        // The error ended the round for a's press only: its release, b and c were offered on.
        QCOMPARE(asked, 5);
    }
    // Leaving the scope destroyed both subscriptions, and with the last of them the hook is
    // removed.
    QVERIFY(!TKeyBoardHook::IsInstalled());
}

void TstFormControls::positionStoreRestoresOrCentres_data()
{
    QTest::addColumn<QString>("left");
    QTest::addColumn<QString>("top");
    QTest::addColumn<bool>("centred");
    // QPoint(-1, -1) is a mark and not a place: the window must stay where it was put. A centred
    // row leaves the point empty, as the test works it out from the screen.
    QTest::addColumn<QPoint>("expected");
    QScreen *screen = QGuiApplication::primaryScreen();
    const QRect s = screen->geometry();
    QTest::newRow("inside the screen") << "40" << "30" << false << QPoint(40, 30);
    QTest::newRow("right edge beyond the screen") << QString::number(s.width() + 1000) << "10" << true << QPoint();
    // The window is 200 high, so a top 10 pixels above the lower screen edge leaves 190 of it
    // outside.
    QTest::newRow("bottom edge beyond the screen") << "10" << QString::number(s.height() - 10) << true << QPoint();
    QTest::newRow("left of the screen") << "-500" << "10" << true << QPoint();
    QTest::newRow("only one of the pair stored") << "40" << "" << false << QPoint(-1, -1);
    QTest::newRow("a value that is no number") << "40" << "abc" << false << QPoint(-1, -1);
}

void TstFormControls::positionStoreRestoresOrCentres()
{
    QFETCH(QString, left);
    QFETCH(QString, top);
    QFETCH(bool, centred);
    QFETCH(QPoint, expected);
    {
        QSettings settings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Papyrex"), QString());
        // All rows share one ini file, so values of the row before have to go, above all a Top
        // that this row leaves out.
        settings.clear();
        settings.setValue(QStringLiteral("PXSTest.Left"), left);
        if (!top.isEmpty())
            settings.setValue(QStringLiteral("PXSTest.Top"), top);
    }
    QWidget w;
    // This place is kept when no usable pair is stored, and the size of 300 by 200 decides whether
    // a stored place fits and where the centre is.
    w.setGeometry(100, 120, 300, 200);
    auto *store = new TRegFormPositionRegister(&w);
    store->SetPreffixName(QStringLiteral("PXSTest"));
    QCOMPARE(store->ReadValue(QStringLiteral("Left")), std::optional<int>(left.toInt()));
    w.show();

    const QRect s = QGuiApplication::primaryScreen()->geometry();
    // On a screen 800 wide the left edge comes to 400 - 150 = 250.
    if (centred)
        expected = QPoint(s.width() / 2 - 300 / 2, s.height() / 2 - 200 / 2);
    else if (expected == QPoint(-1, -1))
        expected = QPoint(100, 120);
    QCOMPARE(w.geometry().topLeft(), expected);
    QCOMPARE(w.size(), QSize(300, 200));
}

void TstFormControls::positionStoreWritesOnlyAfterShowing()
{
    // With an empty application name QSettings puts everything into one file named after the
    // organisation, directly in the redirected directory.
    const QString file = FSettingsDir->path() + QStringLiteral("/Papyrex.ini");
    {
        QSettings settings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Papyrex"), QString());
        settings.clear();
        settings.setValue(QStringLiteral("Preview.Left"), 70);
    }
    {
        auto w = std::make_unique<QWidget>();
        // No prefix is set on the store, so the window's object name stands before the dot in each
        // key.
        w->setObjectName(QStringLiteral("Preview"));
        w->setGeometry(10, 10, 200, 100);
        // The window owns the store, so both are destroyed at the closing brace. That is when a
        // window that had been shown would have its values saved.
        new TRegFormPositionRegister(w.get());
    }
    // A window that never opened keeps what an earlier run stored.
    QCOMPARE(QSettings(file, QSettings::IniFormat).value(QStringLiteral("Preview.Left")).toInt(), 70);
    {
        auto w = std::make_unique<QWidget>();
        w->setObjectName(QStringLiteral("Preview"));
        w->setGeometry(10, 10, 200, 100);
        auto *store = new TRegFormPositionRegister(w.get());
        store->SetManageElements(TManageElement::mePosition | TManageElement::meSize | TManageElement::meWinState);
        // The values land in the ini group Forms, taken from the end of this path, apart from the
        // ungrouped Preview.Left written above.
        store->SetKey(QStringLiteral("\\SOFTWARE\\Papyrex\\Forms"));
        w->show();
        // Moved after showing, so the values checked below are the last ones the window had and
        // not those it opened with.
        w->setGeometry(33, 44, 250, 150);
    }
    QSettings settings(file, QSettings::IniFormat);
    QCOMPARE(settings.value(QStringLiteral("Forms/Preview.Left")).toInt(), 33);
    QCOMPARE(settings.value(QStringLiteral("Forms/Preview.Top")).toInt(), 44);
    QCOMPARE(settings.value(QStringLiteral("Forms/Preview.Width")).toInt(), 250);
    QCOMPARE(settings.value(QStringLiteral("Forms/Preview.Height")).toInt(), 150);
    QCOMPARE(settings.value(QStringLiteral("Forms/Preview.WindowState")).toInt(), 0);
}

void TstFormControls::waitFormHidesItsBarOnEveryShow()
{
    TWaitForm form;
    QCOMPARE(form.size(), QSize(319, 96));
    QCOMPARE(form.prgBar()->geometry(), QRect(16, 56, 289, 17));
    // The first round leaves the bar visible with a value in it, so the second proves that every
    // show() hides it again and not only the constructor.
    for (int round = 0; round < 2; ++round) {
        form.show();
        QVERIFY(!form.prgBar()->isVisible());
        form.prgBar()->setMaximum(10);
        form.prgBar()->setValue(3);
        form.prgBar()->show();
        QVERIFY(form.prgBar()->isVisible());
        form.hide();
    }
    QVERIFY(form.windowFlags() & Qt::FramelessWindowHint);
    QVERIFY(form.windowFlags() & Qt::WindowStaysOnTopHint);
}

void TstFormControls::aboutFormShowsTheVersionOrFails()
{
    TAboutForm form(QStringLiteral("1.2.3"));
    QCOMPARE(form.lblVersion()->text(), QStringLiteral("1.2.3"));
    QCOMPARE(form.windowTitle(), QStringLiteral("このソフトについて"));
    // Wider than the original box: the food table's source is named in it.
    QCOMPARE(form.size(), QSize(330, 160));
    const auto *source = form.findChild<QLabel *>(QStringLiteral("lblFoodSource"));
    QVERIFY(source && source->text().contains(QStringLiteral("日本食品標準成分表（八訂）増補2023年")));
    QVERIFY(source->geometry().right() < form.width());
    // exec() blocks in its own event loop, so the click is queued beforehand and fires once that
    // loop runs.
    QTimer::singleShot(0, form.btnOK(), &QPushButton::click);
    QCOMPARE(form.exec(), int(QDialog::Accepted));

    // The constructor itself throws on an empty version, so there is never a dialog to show. The
    // braces matter: with parentheses the line would declare a function.
    QCOMPARE(MessageOf([] { TAboutForm empty{QString()}; }), QStringLiteral("バージョン情報が見つかりません。"));
}

QTEST_MAIN(TstFormControls)
#include "tst_formcontrols.moc"
