// own
#include "ui/dateedit/jpdateedit.h"
#include "ui/dateedit/datecombo.h"
#include "ui/dateedit/eracombo.h"
#include "ui/dateedit/inplacecalendar.h"

// lower layers
#include "core/datenum.h"

// Qt
#include <QApplication>

// std
#include <algorithm>

namespace mirume {

TJpDateEdit::TJpDateEdit(QWidget *parent)
    : QWidget(parent)
    , FEraCombo(new TEraCombo(this))
    , FDateCombo(new TDateCombo(this))
    , FDateOnEnter(NullDate)
{
    setFocusProxy(FEraCombo);
    FDateCombo->SetEraCombo(FEraCombo);
    setTabOrder(FEraCombo, FDateCombo);

    connect(FEraCombo, &TEraCombo::OnSelect, this, [this] { FDateCombo->ChangeEra(FEraCombo->Era()); });
    connect(FDateCombo, &TDateCombo::OnChangeDate, this, &TJpDateEdit::OnChangeDate);
    connect(FDateCombo, &TDateCombo::BackToEra, this, [this] { FEraCombo->setFocus(Qt::BacktabFocusReason); });
    FFocusConnection = connect(qApp, &QApplication::focusChanged, this, &TJpDateEdit::FocusChanged);
    resize(sizeHint());
}

TJpDateEdit::~TJpDateEdit()
{
    // The children go only after this part of the object is gone, and their going moves
    // the focus; no signal may reach this object from then on.
    disconnect(FFocusConnection);
    FEraCombo->disconnect(this);
    FDateCombo->disconnect(this);
}

double TJpDateEdit::Date() const
{
    return FDateCombo->Date();
}

void TJpDateEdit::SetDate(double date)
{
    FDateCombo->SetDate(date);
    // A window setting the date has been told already; leaving reports the user's changes.
    if (FFocused)
        FDateOnEnter = Date();
}

bool TJpDateEdit::CommitTyped()
{
    return FDateCombo->CommitTyped();
}

void TJpDateEdit::SetToday(std::function<double()> today)
{
    FDateCombo->SetToday(std::move(today));
}

bool TJpDateEdit::Contains(QWidget *w) const
{
    if (w == nullptr)
        return false;
    // The drop-down is a window of its own, yet part of this control.
    if (w == FDateCombo->DropDownCalendar() || FDateCombo->DropDownCalendar()->isAncestorOf(w))
        return true;
    return w == this || isAncestorOf(w);
}

void TJpDateEdit::FocusChanged(QWidget *, QWidget *now)
{
    // No focus at all means another application is active, not that the user moved on.
    if (now == nullptr)
        return;
    const bool inside = Contains(now);
    if (inside && !FFocused) {
        FFocused = true;
        FDateOnEnter = Date();
    } else if (!inside && FFocused) {
        FFocused = false;
        Leave();
    }
}

void TJpDateEdit::Leave()
{
    // The era combo always follows the held date, so the box's era needs no correction
    // here; the combo is brought in line once more in case a window changed it directly.
    FEraCombo->SetEra(FDateCombo->Calendar().IsNull() ? 0 : FDateCombo->Calendar().Era());
    if (Date() != FDateOnEnter)
        emit OnChangeDate();
}

QSize TJpDateEdit::sizeHint() const
{
    const int h = std::max({BaseHeight, FEraCombo->sizeHint().height(), FDateCombo->sizeHint().height()});
    return {EraWidth + BoxWidth, h};
}

QSize TJpDateEdit::minimumSizeHint() const
{
    return sizeHint();
}

void TJpDateEdit::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const int extra = width() - (EraWidth + BoxWidth);
    const int eraWidth = EraWidth + extra / 2;
    FEraCombo->setGeometry(0, 0, eraWidth, height());
    FDateCombo->setGeometry(eraWidth, 0, width() - eraWidth, height());
}

} // namespace mirume
