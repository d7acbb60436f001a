// tools/gallery/galleryform.h — every control of the kit in one window, with sample data.
#pragma once

// Qt
#include <QWidget>

class QLabel;

namespace mirume {

class TCtrlGrid;
class TJpDateEdit;
class TEMREscFuncButtons;

class TGalleryForm : public QWidget
{
    Q_OBJECT

public:
    explicit TGalleryForm(QWidget *parent = nullptr);

    TJpDateEdit *BirthDay() const { return FBirthDay; }

private:
    TCtrlGrid *BuildMenuGrid();
    TCtrlGrid *BuildControlGrid();
    void Report(const QString &text);

    TJpDateEdit *FBirthDay = nullptr;
    TEMREscFuncButtons *FFuncs = nullptr;
    QLabel *FStatus = nullptr;
};

} // namespace mirume
