// own
#include "ui/formkit.h"
#include "ui/commandguard.h"
#include "ui/controls/emrescfuncbuttons.h"
#include "ui/grid/ctrlgrid.h"

// lower layers
#include "core/gridcells.h"
#include "core/rowerror.h"

// Qt
#include <QAnyStringView>
#include <QApplication>
#include <QPalette>
#include <QUtf8StringView>

// std
#include <string>
#include <unordered_map>

namespace mirume {

QString ToUi(const std::string &utf8)
{
    QString text = QString::fromStdString(utf8);
    // Most texts hold no CR; a replace would build a matcher for every cell of a grid.
    if (utf8.find('\r') == std::string::npos)
        return text;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

std::string FromUi(const QString &text)
{
    QString crlf = text;
    crlf.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    crlf.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return crlf.toStdString();
}

TFormBinding::TFormBinding(QWidget *form, std::function<void()> refresh) : FForm(form), FRefresh(std::move(refresh)) {}

TFormBinding::TRefreshing::TRefreshing(TFormBinding &binding) : FBinding(binding), FWas(binding.FRefreshing)
{
    FBinding.FRefreshing = true;
}

TFormBinding::TRefreshing::~TRefreshing()
{
    FBinding.FRefreshing = FWas;
}

bool TFormBinding::Command(const std::function<void()> &command)
{
    return RunGuarded(FForm, command, FRefresh);
}

void TFormBinding::Edit(const std::function<void()> &command)
{
    if (!FRefreshing)
        Command(command);
}

void CommitEditor(TCtrlGrid &grid)
{
    if (grid.EditorMode())
        grid.SetEditorMode(false);
}

void FocusRowOnError(TCtrlGrid &grid, int col, const std::function<void()> &command)
{
    try {
        command();
    } catch (const EMasterRowError &e) {
        grid.SetCurrentCell(col, e.Row());
        throw;
    }
}

namespace {
// Bytes up to which a text is kept short enough for every copy of it to share one QString;
// within the standard string's own buffer, so the key costs no allocation.
constexpr std::size_t ShortText = 8;
} // namespace

void CopyCellsToGrid(const TGridCells &cells, TCtrlGrid &grid, int fromRow, int toRow)
{
    if (grid.RowCountEx() != cells.RowCount())
        grid.SetRowCountEx(std::max(1, cells.RowCount()));
    // A refresh copies every cell of a long master after each change: a text the grid already
    // shows is compared as it is, without making a QString of it.
    // Short texts (amounts, codes) repeat all over a long master: each is made once and the
    // cells share it.
    const int end = toRow < 0 ? cells.RowCount() : std::min(cells.RowCount(), toRow + 1);
    std::unordered_map<std::string, QString> shortTexts;
    for (int row = fromRow; row < end; ++row) {
        for (int col = 0; col < cells.ColCount() && col < grid.ColCountEx(); ++col) {
            const std::string &text = cells.Text(col, row);
            if (text.find('\r') == std::string::npos && QAnyStringView::equal(QUtf8StringView(text), grid.Text(col, row)))
                continue;
            if (text.size() > ShortText) {
                grid.SetText(col, row, ToUi(text));
                continue;
            }
            const auto [known, added] = shortTexts.try_emplace(text);
            if (added)
                known->second = ToUi(text);
            grid.SetText(col, row, known->second);
        }
    }
}

TEMREscFuncButtons *MakeFuncBar(QWidget *parent, const QString &name, const std::map<int, QString> &captions,
                                int minimumHeight)
{
    auto *bar = new TEMREscFuncButtons(parent);
    bar->setObjectName(name);
    bar->SetDisableIfEmpty(true);
    bar->SetCaptionEsc(QStringLiteral("閉じる"));
    for (const auto &[key, caption] : captions)
        bar->SetCaption(key - 1, caption);
    if (minimumHeight > 0)
        bar->setMinimumHeight(minimumHeight);
    return bar;
}

int FunctionKeyOf(int keyCode)
{
    if (keyCode == TEMREscFuncButtons::EscKeyCode)
        return 0;
    return keyCode - TEMREscFuncButtons::F1KeyCode + 1;
}

void SetColumnWidth(TCtrlGrid &grid, int col, int designed, const QStringList &samples)
{
    const TDrawGridExMargin margins = grid.Margins();
    int needed = designed;
    QStringList texts = samples;
    texts << grid.Text(col, 0).split(QLatin1Char('\n'));
    for (const QString &text : texts)
        needed = std::max(needed, grid.fontMetrics().horizontalAdvance(text) + margins.LeftMargin + margins.RightMargin + 4);
    grid.SetColWidth(col, needed);
}

QColor InfoBackground()
{
    return QApplication::palette().color(QPalette::ToolTipBase);
}

} // namespace mirume
