// ui/dateedit/jpdateedit.h — the birthday field: an era list beside a date box.
#pragma once

// Qt
#include <QWidget>

// std
#include <functional>

namespace mirume {

class TDateCombo;
class TEraCombo;

// The era combo (62 px) on the left, the date box (100 px) on its right; width beyond
// 162 px is split between them, the box taking the odd pixel. OnChangeDate fires whenever
// the date changes, and again when the focus leaves the control with a date other than the
// one it had when the focus came in; handlers must bear being called twice for one change.
class TJpDateEdit : public QWidget
{
    Q_OBJECT

public:
    static constexpr int EraWidth = 62;
    static constexpr int BoxWidth = 100;
    static constexpr int BaseHeight = 21;

    explicit TJpDateEdit(QWidget *parent = nullptr);
    ~TJpDateEdit() override;

public: // properties
    // Day number without time, or NullDate.
    double Date() const;
    // Drops the time of day; the era follows the date. EConvertError for a number that is
    // no date, the held date staying.
    void SetDate(double date);
    // Stands in for the real date (tests, and the current month and year of typed dates).
    void SetToday(std::function<double()> today);
    // TDateCombo::CommitTyped: what is typed into the box counts as entered.
    bool CommitTyped();

    TEraCombo *EraCombo() const { return FEraCombo; }
    TDateCombo *DateCombo() const { return FDateCombo; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void OnChangeDate();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void FocusChanged(QWidget *old, QWidget *now);
    bool Contains(QWidget *w) const;
    void Leave();

    TEraCombo *FEraCombo;
    TDateCombo *FDateCombo;
    double FDateOnEnter;
    QMetaObject::Connection FFocusConnection;
    bool FFocused = false;
};

} // namespace mirume
