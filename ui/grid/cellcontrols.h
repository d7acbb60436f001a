// ui/grid/cellcontrols.h — the controls that exist only to be laid over grid cells: a colour
// box, a check box drawn in the middle of its cell, and a radio button grouped by number.
#pragma once

// Qt
#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QRadioButton>

namespace mirume {

// A drop-down of named colours: the sixteen standard ones, four extended ones, colours the
// program set that are not in the list, and a last item that asks for any other colour.
class TColorBox : public QComboBox
{
    Q_OBJECT

public:
    explicit TColorBox(QWidget *parent = nullptr);

    QColor Selected() const;
    // Selects the item of that colour; a colour not listed yet is added before the last item.
    void SetSelected(const QColor &color);
    // Index of the item that opens the colour dialog.
    int CustomItemIndex() const { return count() - 1; }

signals:
    void ColorChanged(const QColor &color);

private:
    void AddColor(const QColor &color, const QString &name, int index = -1);
    void Activated(int index);

    int FLastIndex = 0;
};

// A check box whose box (and caption, when it has one) sits in the middle of the control;
// a click anywhere on the control toggles it.
class TCenterCheckBox : public QCheckBox
{
    Q_OBJECT

public:
    explicit TCenterCheckBox(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
    bool hitButton(const QPoint &pos) const override;
};

// A radio button that is exclusive only with the buttons of the same GroupIndex in its grid
// (the grid switches the others off), so one grid can hold several groups.
class TGroupRadioButton : public QRadioButton
{
    Q_OBJECT

public:
    explicit TGroupRadioButton(QWidget *parent = nullptr);

    int GroupIndex() const { return FGroupIndex; }
    void SetGroupIndex(int index) { FGroupIndex = index; }

private:
    int FGroupIndex = 0;
};

} // namespace mirume
