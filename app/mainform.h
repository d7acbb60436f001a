// app/mainform.h — the main window, where menus are composed.
#pragma once

// Qt
#include <QMainWindow>

namespace mirume {

class TMainForm : public QMainWindow
{
    Q_OBJECT
public:
    explicit TMainForm(QWidget *parent = nullptr);
};

} // namespace mirume
