// clients/forms/savevisitform.h — 「相談者に保存」: over the visit the record was opened from,
// or as a new visit of a client (the one whose name and birthday match is proposed; a new
// client made from the record's person is offered) on a date.
#pragma once

// own
#include "clients/clientsmodel.h"

// Qt
#include <QDialog>

// std
#include <optional>

class QComboBox;
class QLineEdit;
class QRadioButton;

namespace mirume {

struct TSaveVisitChoice
{
    bool OverOrigin = false;
    std::optional<TRowId> Client;   // none: a new client of the record's person
    double Date = NullDate;
};

class TSaveVisitForm : public QDialog
{
    Q_OBJECT

public:
    // origin: the visit the record came from, if it did.
    TSaveVisitForm(const TClientsModel &model, const TVisitPerson &person, const TVisitOrigin *origin,
                   double today, QWidget *parent = nullptr);
    TSaveVisitChoice Choice() const;   // throws for a date that is none

    QRadioButton *rbOver() const { return FOver; }
    QRadioButton *rbNew() const { return FNew; }
    QComboBox *cmbClient() const { return FClient; }
    QLineEdit *edtDate() const { return FDate; }

private:
    QRadioButton *FOver, *FNew;
    QComboBox *FClient;
    QLineEdit *FDate;
};

} // namespace mirume
