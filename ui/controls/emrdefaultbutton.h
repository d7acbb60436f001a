// ui/controls/emrdefaultbutton.h — a button drawn by itself, with its own face colour.
#pragma once

// Qt
#include <QAbstractButton>
#include <QColor>

namespace mirume {

class TEMRDefaultButton : public QAbstractButton
{
    Q_OBJECT

public:
    explicit TEMRDefaultButton(QWidget *parent = nullptr);

public: // properties
    // Face colour; invalid = the style's button colour.
    QColor Color() const { return FColor; }
    void SetColor(const QColor &color);
    Qt::Alignment Alignment() const { return FAlignment; }
    void SetAlignment(Qt::Alignment alignment);

    QSize sizeHint() const override;

signals:
    void OnMouseEnter();
    void OnMouseLeave();

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    // The bevel, in the face colour; subclasses draw their captions over it.
    void PaintFace(QPainter &painter);

private:
    QColor FColor;
    Qt::Alignment FAlignment = Qt::AlignCenter;
};

} // namespace mirume
