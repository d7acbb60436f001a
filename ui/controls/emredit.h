// ui/controls/emredit.h — the entry field of every window: focus colours and an Enter target.
#pragma once

// own
#include "ui/controls/imemode.h"

// Qt
#include <QColor>
#include <QLineEdit>
#include <QPointer>

namespace mirume {

// Kept with a window's layout; editing is the same for every type.
enum class TEMREditType { etNone, etInteger, etFloat, etDate, etTime, etDateTime };

class TEMREdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit TEMREdit(QWidget *parent = nullptr);

public: // properties
    // Background while focused and while not; both start as the field's own base colour.
    QColor FocusColor() const { return FFocusColor; }
    void SetFocusColor(const QColor &color);
    QColor UnFocusColor() const { return FUnFocusColor; }
    void SetUnFocusColor(const QColor &color);
    // Focused when Enter is pressed here; forgotten when that control is destroyed.
    QWidget *NextControl() const { return FNextControl; }
    void SetNextControl(QWidget *control) { FNextControl = control; }
    TEMREditType EditType() const { return FEditType; }
    void SetEditType(TEMREditType type) { FEditType = type; }
    QString Format() const { return FFormat; }
    void SetFormat(const QString &format) { FFormat = format; }
    TImeMode ImeMode() const { return FImeMode; }
    void SetImeMode(TImeMode mode);

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void ApplyColor(const QColor &color);

    QColor FFocusColor;
    QColor FUnFocusColor;
    QPointer<QWidget> FNextControl;
    TEMREditType FEditType = TEMREditType::etNone;
    QString FFormat;
    TImeMode FImeMode = TImeMode::imDontCare;
};

} // namespace mirume
