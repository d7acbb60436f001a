// ui/formkit.h — what every window does the same way when it binds its controls to a model:
// the text edge between the model's UTF-8 and the controls, the refresh that copies the model
// into the controls, user commands under the command guard, the open cell editor committed
// before a command, the grid row an error names made current, and the Esc + F-key bar.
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

// The text edge. Models and files break lines with CR LF; the controls and message boxes
// with a single LF.
QString ToUi(const std::string &utf8);
std::string FromUi(const QString &text);

// A window's side of its model: Refresh copies the model into the controls, and what the
// controls report meanwhile is no user's edit.
class TFormBinding
{
public:
    // form: where failures are shown; refresh: the window's Refresh, which opens a
    // TRefreshing scope itself.
    TFormBinding(QWidget *form, std::function<void()> refresh);

    // Held by Refresh while it writes into the controls.
    class TRefreshing
    {
    public:
        explicit TRefreshing(TFormBinding &binding);
        ~TRefreshing();
        TRefreshing(const TRefreshing &) = delete;
        TRefreshing &operator=(const TRefreshing &) = delete;

    private:
        TFormBinding &FBinding;
        bool FWas;
    };

    bool Refreshing() const { return FRefreshing; }
    // A user command under the command guard; when it fails the controls are put back to
    // what the model holds. True when it ran to its end.
    bool Command(const std::function<void()> &command);
    // A control's change: a command unless the window is refreshing.
    void Edit(const std::function<void()> &command);

private:
    QWidget *FForm;
    std::function<void()> FRefresh;
    bool FRefreshing = false;
};

// What the open cell editor holds counts as entered before a command acts.
void CommitEditor(TCtrlGrid &grid);

// Runs command; an error naming a grid row (EMasterRowError) first makes that row's cell in
// column col current, then goes on to whoever guards the command.
void FocusRowOnError(TCtrlGrid &grid, int col, const std::function<void()> &command);

// Brings the grid to the cells' row count and writes every text of rows fromRow to toRow
// (to the last row when toRow is negative); unchanged texts fire nothing.
void CopyCellsToGrid(const TGridCells &cells, TCtrlGrid &grid, int fromRow = 1, int toRow = -1);

// An Esc + F-key bar named name: Esc "閉じる" and the given captions by F-key number; buttons
// without a caption stay disabled. The bar is at least minimumHeight tall.
TEMREscFuncButtons *MakeFuncBar(QWidget *parent, const QString &name, const std::map<int, QString> &captions,
                                int minimumHeight = 0);
// The master windows were designed with a bar taller than its buttons need.
constexpr int MasterFuncBarHeight = 40;

// The F-key number (1-12) of an OnCustomClick key code, 0 for Esc.
int FunctionKeyOf(int keyCode);

// The designed widths suit a small bitmap font; a column never gets less than its widest
// sample text (and its header, from row 0) needs with the desktop's font.
void SetColumnWidth(TCtrlGrid &grid, int col, int designed, const QStringList &samples = {});

// The info background of display-only cells.
QColor InfoBackground();

} // namespace mirume
