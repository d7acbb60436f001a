// masters/selectform.h — the list picker: items in columns, chosen by a click or F12.
#pragma once

// own
#include "masters/selectmodel.h"

// Qt
#include <QDialog>

namespace mirume {

class TCtrlGrid;
class TEMRFuncButtons;

// Closes with Accepted when a filled cell is chosen; F1 and the close box cancel.
class TSelectForm : public QDialog
{
    Q_OBJECT

public:
    explicit TSelectForm(QWidget *parent = nullptr);

    // Copies the items and lays them out for the grid's present height.
    void SetItems(const TSelectItemsArray &items);
    // The last choice, -1 before any.
    std::int32_t SelectedId() const { return FModel.SelectedId(); }

public: // controls
    TCtrlGrid *ctgList() const { return FGrid; }
    TEMRFuncButtons *efbFunc() const { return FFuncs; }
    int VisibleRows() const;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void Layout();
    void Choose(int col, int row);

    TSelectModel FModel;
    TCtrlGrid *FGrid;
    TEMRFuncButtons *FFuncs;
};

} // namespace mirume
