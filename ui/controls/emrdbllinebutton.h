// ui/controls/emrdbllinebutton.h — a button with two caption lines: a small label over the
// command name, as on the function-key bars.
#pragma once

// own
#include "ui/controls/emrdefaultbutton.h"

// Qt
#include <QFont>

namespace mirume {

// The first line is text() in the button's font and FontColor; the second is Caption2 in
// Font2. Both are centred and stacked as one block in the middle of the button.
class TEMRDblLineButton : public TEMRDefaultButton
{
    Q_OBJECT

public:
    explicit TEMRDblLineButton(QWidget *parent = nullptr);

public: // properties
    QString Caption() const { return text(); }
    void SetCaption(const QString &caption) { setText(caption); }
    QString Caption2() const { return FCaption2; }
    void SetCaption2(const QString &caption);
    QFont Font2() const { return FFont2; }
    void SetFont2(const QFont &font);
    // invalid = the palette's button text colour
    QColor FontColor() const { return FFontColor; }
    void SetFontColor(const QColor &color);
    QColor Font2Color() const { return FFont2Color; }
    void SetFont2Color(const QColor &color);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString FCaption2;
    QFont FFont2;
    QColor FFontColor;
    QColor FFont2Color;
};

} // namespace mirume
