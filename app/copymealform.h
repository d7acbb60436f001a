// app/copymealform.h — the small dialog of "この食事を複製": which day the meal is copied into.
// The days on offer and their names come from TMainModel::MealCopyTargets.
#pragma once

// lower layers
#include "app/mainmodel.h"

// Qt
#include <QDialog>

// std
#include <optional>
#include <string>
#include <vector>

class QComboBox;
class QLabel;

namespace mirume {

class TEMREscFuncButtons;

class TCopyMealForm : public QDialog
{
    Q_OBJECT

public:
    // source: "1日目の朝食"; the first target is preselected.
    TCopyMealForm(const std::string &source, std::vector<TCopyTarget> targets, QWidget *parent = nullptr);

public: // the choice, and the controls the tests reach
    // The chosen day (from 0), none while nothing is chosen.
    std::optional<int> TargetDay() const;
    void SelectTargetDay(int day);
    QComboBox *cmbTargetDay() const { return FTargets; }
    TEMREscFuncButtons *efbFuncs() const { return FFuncs; }

private:
    std::vector<TCopyTarget> FTargetList;
    QLabel *FLabel = nullptr;
    QComboBox *FTargets = nullptr;
    TEMREscFuncButtons *FFuncs = nullptr;
};

} // namespace mirume
