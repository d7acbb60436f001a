// ui/dateedit/eracombo.h — the era list of the Japanese date entry.
#pragma once

// own
#include "ui/controls/emrmultilinecombobox.h"

namespace mirume {

// A keyed combo box with "," as separator, one item per era of the calendar's table
// ("1,明治" … "5,令和").
class TEraCombo : public TEMRMultiLineComboBox
{
    Q_OBJECT

public:
    explicit TEraCombo(QWidget *parent = nullptr);

    // The selected era's number, 0 with no selection.
    int Era() const;
    // Selects the era without telling OnSelect listeners; 0 or an unknown number clears it.
    void SetEra(int era);
};

} // namespace mirume
