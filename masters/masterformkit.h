// masters/masterformkit.h — what every master window does the same way: copying a model's
// texts into its grid and the Esc + F-key bar with the window's captions.
#pragma once

// Qt
#include <QColor>
#include <QString>
#include <QStringList>

// std
#include <functional>
#include <map>
#include <string>

class QWidget;

namespace mirume {

class TCtrlGrid;
class TEMREscFuncButtons;
class TGridCells;

inline QString ToQ(const std::string &utf8)
{
    return QString::fromStdString(utf8);
}

// The master texts keep line breaks as CR LF; the edit controls use LF.
QString ToEditText(const std::string &crlf);
std::string FromEditText(const QString &lf);

// Brings the grid to the cells' row count and writes every text of rows fromRow onwards;
// unchanged texts fire nothing.
void CopyCellsToGrid(const TGridCells &cells, TCtrlGrid &grid, int fromRow = 1);

// An Esc + F-key bar named efbName: Esc "閉じる" and the given captions by F-key number;
// buttons without a caption stay disabled.
TEMREscFuncButtons *MakeFuncBar(QWidget *parent, const QString &name, const std::map<int, QString> &captions);

// The F-key number (1-12) of an OnCustomClick key code, 0 for Esc.
int FunctionKeyOf(int keyCode);

// The designed widths suit a small bitmap font; a column never gets less than its widest
// sample text (and its header, from row 0) needs with the desktop's font.
void SetColumnWidth(TCtrlGrid &grid, int col, int designed, const QStringList &samples = {});

// The info background of display-only cells.
QColor InfoBackground();

} // namespace mirume
