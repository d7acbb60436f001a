// ui/controls/formpositionresister.h — keeps a window's position, size and state between runs.
#pragma once

// Qt
#include <QFlags>
#include <QObject>
#include <QPointer>
#include <QString>

// std
#include <optional>

class QWidget;

namespace mirume {

enum class TManageElement { mePosition = 0x1, meSize = 0x2, meWinState = 0x4 };
Q_DECLARE_FLAGS(TManageElements, TManageElement)

// Owned by the window it serves. The stored values are applied when the window is first
// shown and written when the store is destroyed with its window — only if the window was
// shown, so a window that never opened does not overwrite what an earlier run kept. The
// storage is left to subclasses. Positions and sizes are those of the client area in its
// normal (not minimised or maximised) state.
class TFormPositionResister : public QObject
{
    Q_OBJECT

public:
    explicit TFormPositionResister(QWidget *owner);

public: // properties
    TManageElements ManageElements() const { return FManageElements; }
    void SetManageElements(TManageElements elements) { FManageElements = elements; }
    QWidget *Owner() const { return FOwner; }

public: // item names are "Left", "Top", "Height", "Width", "WindowState"
    virtual void SavePosition();
    virtual void LoadPosition();
    virtual void SaveSize();
    virtual void LoadSize();
    virtual void SaveWindowState();
    virtual void LoadWindowState();
    virtual void WriteValue(const QString &name, int value) = 0;
    // nullopt when the value is missing or not a 32-bit integer
    virtual std::optional<int> ReadValue(const QString &name) = 0;
    virtual bool ValueExists(const QString &name) = 0;
    void SaveAll();
    void LoadAll();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    // Subclasses call this from their destructor, while their storage still exists.
    void SaveOnDestroy();

private:
    // A window whose stored place lies off its screen (a monitor since removed, a smaller
    // resolution) is centred instead of opening where nobody sees it.
    void CentreIfOffScreen();

    QPointer<QWidget> FOwner;
    TManageElements FManageElements = TManageElement::mePosition;
    bool FShown = false;
};

} // namespace mirume

Q_DECLARE_OPERATORS_FOR_FLAGS(mirume::TManageElements)
