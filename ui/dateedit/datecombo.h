// ui/dateedit/datecombo.h — the date box of the Japanese date entry: era year, month and day
// typed as digits, or picked from a drop-down month calendar.
#pragma once

// own
#include "ui/dateedit/eracombo.h"

// lower layers
#include "core/jpcalendar.h"

// Qt
#include <QLineEdit>
#include <QPointer>

// std
#include <functional>

class QToolButton;
class QRegularExpressionValidator;

namespace mirume {

class TInplaceCalendar;

// Not focused the box reads "55年04月03日" (era year of the date's own era); focused it holds
// the six digits "550403", all selected. Leaving it reads the digits from the right: day,
// month (else the current month), era year (else the current calendar year, without era);
// the era year counts in the era of the date held before editing. An empty text, a day
// that does not exist and a date before 明治 are refused with a message, the held date
// staying as it was. The era combo, when one is attached, always shows the held date's
// era.
class TDateCombo : public QLineEdit
{
    Q_OBJECT

public:
    static constexpr int ButtonWidth = 17;

    explicit TDateCombo(QWidget *parent = nullptr);
    ~TDateCombo() override;

public: // queries
    // Day number without time, or NullDate.
    double Date() const { return FCalendar.Date(); }
    const TJpCalendar &Calendar() const { return FCalendar; }
    // The texts shown while not focused and while editing, for the held date.
    QString DisplayText() const;
    QString EditText() const;
    bool IsDroppedDown() const;
    TInplaceCalendar *DropDownCalendar() const { return FDropDown; }
    QToolButton *DropDownButton() const { return FButton; }

public: // commands
    // Time of day dropped; EConvertError for a number that is no date of years 1..9999,
    // the held date staying. OnChangeDate fires when the date differs from the held one.
    void SetDate(double date);
    void SetEraCombo(TEraCombo *combo) { FEraCombo = combo; }
    // The day used for "the current month and year" and for an empty box taking an era.
    void SetToday(std::function<double()> today) { FToday = std::move(today); }
    // The era combo chose another era: the same era year, month and day in it when that
    // date lies in the era (平成 and 令和 have no upper bound), else the era's first day.
    // An empty box starts from today.
    void ChangeEra(int era);
    void DropDown();
    void CloseUp();
    // The digits typed while the box still has the focus are read now, as leaving the box
    // reads them, so a window closing meanwhile enters them; false when they make no date
    // (the box shows the held date again and the refusal follows as leaving would show it).
    bool CommitTyped();

signals:
    void OnChangeDate();
    // Backspace in an empty box: the focus goes back to the era.
    void BackToEra();

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void StoreDate(double date);
    void ShowText();
    bool ReadTypedDigits();
    // Messages wait until the focus change that caused them is over; a modal box in the
    // middle of it would leave the focus in a state nobody asked for.
    void Refuse(const QString &message, bool refocus);
    void CalendarChosen(const QDate &date);
    double TodayDate() const;

    TJpCalendar FCalendar;
    QPointer<TEraCombo> FEraCombo;
    std::function<double()> FToday;
    QToolButton *FButton = nullptr;
    TInplaceCalendar *FDropDown = nullptr;
    QRegularExpressionValidator *FDigits = nullptr;
    QPointer<QWidget> FWatchedWindow;
    bool FEditing = false;
    bool FSkipRead = false;
    bool FSelectOnPress = false;
};

} // namespace mirume
