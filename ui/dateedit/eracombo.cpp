// own
#include "ui/dateedit/eracombo.h"

// lower layers
#include "core/jpcalendar.h"

// Qt
#include <QSignalBlocker>

namespace mirume {

// Fills a keyed combo box from the calendar's era table, the era number being the integer key, and
// translates between that number and the selected row.
TEraCombo::TEraCombo(QWidget *parent)
    : TEMRMultiLineComboBox(parent)
{
    SetSeparator(QStringLiteral(","));
    SetKeyIndex(0);
    SetKeyType(TEMRMLKeyType::ktInteger);
    QStringList items;
    for (const TEraInfo &era : TJpCalendar::Eras())
        items << QString::number(era.Era) + QLatin1Char(',') + QString::fromUtf8(era.Name);
    SetItems(items);
}

int TEraCombo::Era() const
{
    return currentIndex() < 0 ? 0 : GetSelectedIntKey();
}

void TEraCombo::SetEra(int era)
{
    int index = -1;
    for (int i = 0; i < count(); ++i)
        if (GetIntKey(i) == era)
            index = i;
    // Blocks the combo's signals, so an era set from a date cannot come back through OnSelect as
    // ChangeEra.
    const QSignalBlocker blocker(this);
    setCurrentIndex(index);
    update();
}

} // namespace mirume
