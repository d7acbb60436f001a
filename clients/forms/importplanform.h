// clients/forms/importplanform.h — the files of an import before anything is stored: each
// file's person, the client it goes to (or a new one) and its visit date, both of which the
// user may change; the files that cannot be read, with the reason.
#pragma once

// own
#include "clients/registerimport.h"

// Qt
#include <QDialog>

class QTableWidget;

namespace mirume {

class TImportPlanForm : public QDialog
{
    Q_OBJECT

public:
    // clients: the register's, to name the client each file goes to.
    TImportPlanForm(const TImportPlan &plan, const std::vector<TClient> &clients, QWidget *parent = nullptr);
    // The plan with the clients chosen and the dates typed; throws Exception naming the row of
    // a date that is none.
    TImportPlan Plan() const;
    QTableWidget *grdFiles() const { return FFiles; }

    // The modal dialog; true with the plan's dates changed when 取り込む was pressed.
    static bool Review(QWidget *parent, TImportPlan &plan, const std::vector<TClient> &clients);

private:
    TImportPlan FPlan;
    QTableWidget *FFiles;
};

} // namespace mirume
