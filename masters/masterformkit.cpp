// own
#include "masters/masterformkit.h"
#include "masters/gridcells.h"

// lower layers
#include "ui/controls/emrescfuncbuttons.h"
#include "ui/grid/ctrlgrid.h"

// Qt
#include <QApplication>
#include <QPalette>

namespace mirume {

QString ToEditText(const std::string &crlf)
{
    QString text = QString::fromStdString(crlf);
    // The pairs must go first; replacing single returns first would turn one line break into two.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

std::string FromEditText(const QString &lf)
{
    QString text = lf;
    // Pairs are folded to a single line feed first, otherwise the next step would turn them into
    // "\r\r\n".
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return text.toStdString();
}

void CopyCellsToGrid(const TGridCells &cells, TCtrlGrid &grid, int fromRow)
{
    // The grid is asked for at least one row, even when there are no cells.
    if (grid.RowCountEx() != cells.RowCount())
        grid.SetRowCountEx(std::max(1, cells.RowCount()));
    // Rows above fromRow keep their text, and columns that only one side has are skipped.
    for (int row = fromRow; row < cells.RowCount(); ++row)
        for (int col = 0; col < cells.ColCount() && col < grid.ColCountEx(); ++col)
            grid.SetText(col, row, ToQ(cells.Text(col, row)));
}

TEMREscFuncButtons *MakeFuncBar(QWidget *parent, const QString &name, const std::map<int, QString> &captions)
{
    auto *bar = new TEMREscFuncButtons(parent);
    bar->setObjectName(name);
    bar->SetDisableIfEmpty(true);
    bar->SetCaptionEsc(QStringLiteral("閉じる"));
    // The map is keyed by function key number, 1 for F1, while the bar counts its captions from 0.
    for (const auto &[key, caption] : captions)
        bar->SetCaption(key - 1, caption);
    bar->setMinimumHeight(40);
    return bar;
}

int FunctionKeyOf(int keyCode)
{
    if (keyCode == TEMREscFuncButtons::EscKeyCode)
        return 0;
    // F1KeyCode gives 1 and F1KeyCode + 4 gives 5, the numbering MakeFuncBar uses for its
    // captions; 0 is left for Escape.
    return keyCode - TEMREscFuncButtons::F1KeyCode + 1;
}

void SetColumnWidth(TCtrlGrid &grid, int col, int designed, const QStringList &samples)
{
    const TDrawGridExMargin margins = grid.Margins();
    // The designed width is the minimum; texts can only widen the column.
    int needed = designed;
    QStringList texts = samples;
    // The caption in row 0 is split at its line breaks, because its longest line decides the
    // width. With 60 designed, a text of 70 and margins of 2 and 2, the column becomes 78.
    texts << grid.Text(col, 0).split(QLatin1Char('\n'));
    for (const QString &text : texts)
        needed = std::max(needed, grid.fontMetrics().horizontalAdvance(text) + margins.LeftMargin + margins.RightMargin + 4);
    grid.SetColWidth(col, needed);
}

QColor InfoBackground()
{
    // Read from the palette at each call, so a changed palette takes effect the next time.
    return QApplication::palette().color(QPalette::ToolTipBase);
}

} // namespace mirume
