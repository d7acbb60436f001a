// clients/forms/clienteditform.h — the fields of one client in a dialog, and a visit date. OK
// checks them by the register's own rule first, so a refused entry keeps what was typed.
#pragma once

// own
#include "clients/clientregister.h"

// Qt
#include <QDialog>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;

namespace mirume {

class TClientEditForm : public QDialog
{
    Q_OBJECT

public:
    explicit TClientEditForm(const TClient &client, QWidget *parent = nullptr);
    // The fields as typed; throws Exception for a birthday that is no date.
    TClient Client() const;

    QLineEdit *edtName() const { return FName; }
    QLineEdit *edtReading() const { return FReading; }
    QLineEdit *edtBirthday() const { return FBirthday; }
    QComboBox *cmbSex() const { return FSex; }

    // The modal dialog; true with client changed when OK was pressed.
    static bool Edit(QWidget *parent, TClient &client);
    static bool EditDate(QWidget *parent, double &date);

private:
    TClient FClient;
    QLineEdit *FName, *FReading, *FBirthday;
    QComboBox *FSex;
    QPlainTextEdit *FNote;
};

} // namespace mirume
