// diagnosis/forms/breakdownform.h — the breakdown window "内訳" of a result tab: every food
// group and nutrient with its intake, target and mark, and under each the dishes that gave the
// most. Items that are over or short open by themselves. Double-clicking a dish chooses it and
// closes the window. Every rule and text is TBreakdownModel's.
#pragma once

// lower layers
#include "diagnosis/breakdownmodel.h"

// Qt
#include <QDialog>

class QLabel;
class QTreeWidget;
class QTreeWidgetItem;

namespace mirume {

class TEMREscFuncButtons;

class TBreakdownForm : public QDialog
{
    Q_OBJECT

public:
    explicit TBreakdownForm(TBreakdownModel model, QWidget *parent = nullptr);

public: // what the result screen and the tests reach
    const TBreakdownModel &Model() const { return FModel; }
    QTreeWidget *trvBreakdown() const { return FTree; }
    QLabel *lblNote() const { return FNote; }
    // The line of a dish, or null when the item shows no such line.
    QTreeWidgetItem *ContributorLine(int item, int contributor) const;

private:
    void BuildControls();
    void Fill();
    void trvBreakdownDblClick(QTreeWidgetItem *line);

    TBreakdownModel FModel;
    QLabel *FNote = nullptr;
    QTreeWidget *FTree = nullptr;
    QLabel *FHint = nullptr;
    TEMREscFuncButtons *FFuncs = nullptr;
};

} // namespace mirume
