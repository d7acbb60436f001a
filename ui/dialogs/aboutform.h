// ui/dialogs/aboutform.h — the about dialog of the help menu.
#pragma once

// Qt
#include <QDialog>

class QLabel;
class QPushButton;

namespace mirume {

// The caller passes the version the build was made with; without one the dialog cannot
// say what it is about and creating it fails.
class TAboutForm : public QDialog
{
    Q_OBJECT

public:
    // Exception "バージョン情報が見つかりません。" for an empty version.
    explicit TAboutForm(const QString &version, QWidget *parent = nullptr);

    QLabel *lblVersion() const { return FLblVersion; }
    QPushButton *btnOK() const { return FBtnOK; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    QLabel *FLblVersion;
    QPushButton *FBtnOK;
};

} // namespace mirume
