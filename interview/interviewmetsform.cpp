// own
#include "interview/interviewmetsform.h"
#include "interview/metsmodel.h"

// lower layers
#include "core/exceptions.h"
#include "ui/commandguard.h"
#include "ui/dialogs/dialogs.h"
#include "ui/formkit.h"
#include "ui/grid/ctrlgrid.h"

// Qt
#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QHelpEvent>
#include <QToolTip>
#include <QTreeWidget>
#include <QVBoxLayout>

// std
#include <algorithm>

namespace mirume {

namespace {

// Lets the user put together a day's activities in a grid, picked from a tree, and shows the
// average the model works out from them. Construction builds the controls, wires them, then
// subscribes to the model and refreshes once. Edits, row clicks, deletions and chosen activities
// go to the model through FBinding.Command; Refresh copies the model's state back into the grid,
// the average label and the tree. The grid's edit and click handlers ignore what arrives during a
// refresh, so the two directions do not feed each other. Delete, add and "決定" commit an open cell
// editor before they touch the model.
constexpr int ColumnCount = 6;
// Each tree item keeps under this role the index of its entry in FModel.Beans(), not a pointer, so
// CurrentBean can check it against the present list.
constexpr int BeanRole = Qt::UserRole;

bool IsTimeColumn(int col)
{
    return col == static_cast<int>(TMETsColumn::From) || col == static_cast<int>(TMETsColumn::To);
}

} // namespace

TInterviewMETsForm::TInterviewMETsForm(TMETsModel &model, TDialogs &dialogs, QWidget *parent)
    : QDialog(parent), FModel(model), FDialogs(dialogs)
{
    setObjectName(QStringLiteral("InterviewMETsForm"));
    setWindowTitle(QStringLiteral("METs聞き取り画面"));
    setProperty("helpKeyword", QStringLiteral("HLP_IDH_INTERVIEWMETSFORM"));
    BuildControls();
    BindControls();

    // Subscribed only after both build steps, because Refresh uses the grid, the label, the tree
    // and the add button. The direct call that follows shows the state the model already has,
    // which no change would announce.
    FModelChanged = FModel.OnChanged([this] { Refresh(); });
    Refresh();
}

TInterviewMETsForm::~TInterviewMETsForm() = default;

bool TInterviewMETsForm::eventFilter(QObject *watched, QEvent *event)
{
    // The filter is installed once FGrid exists, so the pointer is set whenever an event reaches
    // this test.
    if (watched == FGrid->viewport() && event->type() == QEvent::ToolTip) {
        const auto *help = static_cast<QHelpEvent *>(event);
        const TCell cell = FGrid->MouseCoord(help->pos().x(), help->pos().y());
        // Only the first column below the header can give a tooltip; any other cell, or a point
        // outside the rows, yields an empty text and ends in hideText.
        const QString text = cell.Col == 0 && cell.Row >= 1 && cell.Row < FGrid->RowCountEx() ? FGrid->Text(0, cell.Row) : QString();
        const QRect rect = text.isEmpty() ? QRect() : FGrid->CellRect(0, cell.Row);
        constexpr int Padding = 6;   // the cell's text margins on both sides
        // The text counts as cut off when it is wider than the cell less its margins: in a cell of
        // 128 pixels a name of 123 gives 129 and is shown, one of 122 gives 128 and is not.
        // Passing the cell's rectangle makes Qt hide the tip once the mouse leaves that cell.
        if (!text.isEmpty() && FGrid->fontMetrics().horizontalAdvance(text) + Padding > rect.width())
            QToolTip::showText(help->globalPos(), text, FGrid->viewport(), rect);
        else
            QToolTip::hideText();
        // Tooltip events of the viewport end here even when nothing is shown, so no other tooltip
        // handling follows.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TInterviewMETsForm::BuildControls()
{
    FGrid = new TCtrlGrid(this);
    FGrid->setObjectName(QStringLiteral("ctgMETs"));
    FGrid->viewport()->installEventFilter(this);
    FGrid->SetColCountEx(ColumnCount);
    // The header row and one activity row. Row 1 exists before OnInsertRow is set, which is why
    // BindControls prepares it by hand.
    FGrid->SetRowCountEx(2);
    FGrid->SetFixedColsEx(0);
    FGrid->SetFixedRowsEx(1);
    FGrid->SetDefaultRowHeight(22);
    FGrid->SetOptions({TGridOption::goEditing});
    // Leaving an edit by a click elsewhere ("決定", the tree) still enters what was typed.
    FGrid->SetOptionsEx({TOptionEx::goeOnExitChangeText});
    FGrid->SetGridDTFormat({TDTFormat::dtLeft, TDTFormat::dtVMid});
    const char *const headers[ColumnCount] = {"内容", "METs値", "開始時", "終了時", "時間[時]", "METs･時"};
    const int widths[ColumnCount] = {128, 48, 48, 48, 48, 48};
    const TDrawGridExMargin margins = FGrid->Margins();
    int total = 0;
    for (int col = 0; col < ColumnCount; ++col) {
        const QString header = QString::fromUtf8(headers[col]);
        FGrid->SetText(col, 0, header);
        // The designed widths suit a small bitmap font; a header never gets less than it needs.
        const int fit = FGrid->fontMetrics().horizontalAdvance(header) + margins.LeftMargin + margins.RightMargin + 4;
        FGrid->SetColWidth(col, std::max(widths[col], fit));
        FGrid->CellInfo(col, 0).SetDTFormatSet({TDTFormat::dtCenter, TDTFormat::dtVMid});
        total += FGrid->ColWidth(col) + FGrid->GridLineWidthEx();
    }
    // The minimum width holds every column with its grid line, the vertical scroll bar and both
    // frame edges, so the columns fit even while the scroll bar is showing.
    FGrid->setMinimumSize(total + FGrid->verticalScrollBar()->sizeHint().width() + 2 * FGrid->frameWidth(), 300);
    // Activity names are long; whatever room the window gives beyond the designed widths goes
    // to them.
    const int designedTitle = FGrid->ColWidth(0);
    // Runs on each resize and gives the first column what the others leave, but never less than
    // its starting width. With five other columns of 48 and lines of 1 they take 245: a client
    // width of 500 gives 500 - 245 - 1 = 254, while 300 would give 54 and so stays at 128. The
    // starting width is captured by value because the column's own width changes with every call.
    FGrid->OnResize = [designedTitle](TDrawGridEx *grid) {
        int others = 0;
        for (int col = 1; col < grid->ColCountEx(); ++col)
            others += grid->ColWidth(col) + grid->GridLineWidthEx();
        grid->SetColWidth(0, std::max(designedTitle, grid->ClientWidth() - others - grid->GridLineWidthEx()));
    };

    FPopup = new QMenu(this);
    FPopup->setObjectName(QStringLiteral("pumGrid"));
    FDelete = FPopup->addAction(QStringLiteral("削除 (&D)"));
    FDelete->setObjectName(QStringLiteral("pumGridDelete"));
    FDelete->setShortcut(QKeySequence(Qt::Key_F7));
    FDelete->setShortcutContext(Qt::WindowShortcut);
    addAction(FDelete);   // F7 works without opening the popup
    FGrid->SetPopupMenu(FPopup);

    auto *resultCaption = new QLabel(QStringLiteral("現在のMETs/時値"), this);
    FResult = new QLabel(this);
    FResult->setObjectName(QStringLiteral("lblMETs"));
    FResult->setMinimumWidth(80);
    FResult->setFrameShape(QFrame::StyledPanel);

    FAdd = new QPushButton(QStringLiteral("<"), this);
    FAdd->setObjectName(QStringLiteral("btnAdd"));
    FAdd->setFixedWidth(32);
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter would then press
    // one. Enter is also a key of cell editing, so neither button of this window takes it.
    FAdd->setAutoDefault(false);
    FAdd->setToolTip(QStringLiteral("選んだ活動を表に加えます"));

    FTree = new QTreeWidget(this);
    FTree->setObjectName(QStringLiteral("trvMETs"));
    FTree->setColumnCount(1);
    FTree->header()->hide();
    FTree->setMinimumWidth(260);
    // A double click chooses the activity; categories still open by their arrow.
    FTree->setExpandsOnDoubleClick(false);

    FOK = new QPushButton(QStringLiteral("決定"), this);
    FOK->setObjectName(QStringLiteral("btnOK"));
    FOK->setAutoDefault(false);

    auto *result = new QHBoxLayout;
    result->addWidget(resultCaption);
    result->addWidget(FResult);
    result->addStretch(1);
    result->addWidget(FOK);

    auto *left = new QVBoxLayout;
    left->addWidget(FGrid, 1);
    left->addLayout(result);

    auto *middle = new QVBoxLayout;
    middle->addStretch(1);
    middle->addWidget(FAdd);
    middle->addStretch(1);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->addLayout(left, 3);
    layout->addLayout(middle);
    layout->addWidget(FTree, 2);
    resize(820, 460);
}

void TInterviewMETsForm::BindControls()
{
    // Rows come and go with the model; every new one gets the entry settings of its cells.
    FGrid->OnInsertRow = [this](TDrawGridEx *, int row) { PrepareRow(row); };
    PrepareRow(1);

    // A time is typed as digits; the editor shows "07:30" as "0730" to be overtyped.
    FGrid->OnInplaceEditorCreate = [](TDrawGridEx *grid, QLineEdit *editor) {
        const TCell cell{grid->Col(), grid->Row()};
        // An editor opened by a typed character starts from that character instead.
        if (!IsTimeColumn(cell.Col) || editor->text() != grid->Text(cell.Col, cell.Row))
            return;
        // Reached only when the editor still holds the cell's own text, that is, when it was
        // opened without typing. Selecting everything lets the first digit replace the old time.
        editor->setText(ToUi(TMETsModel::TimeEditText(grid->Text(cell.Col, cell.Row).toStdString())));
        editor->selectAll();
    };
    FGrid->OnSetEditText = [this](TDrawGridEx *, int col, int row, const QString &text) {
        // Text set by Refresh must not return to the model as if typed. The row test drops the
        // header and a row the model no longer has.
        if (FBinding.Refreshing() || row < 1 || row >= FModel.RowCount())
            return;
        const std::string typed = text.toStdString();
        // The column decides which setter gets the text; a column with no branch here changes
        // nothing. How the cell finally reads is the model's decision and comes back through
        // Refresh.
        FBinding.Command([&] {
            if (col == static_cast<int>(TMETsColumn::Title))
                FModel.SetTitle(row, typed);
            else if (col == static_cast<int>(TMETsColumn::METs))
                FModel.SetMETsText(row, typed);
            else if (IsTimeColumn(col))
                FModel.EnterTime(row, static_cast<TMETsColumn>(col), typed);
        });
    };
    // Keeps the model's current row in step with the grid's. Without it the next Refresh would see
    // the two differ and move the cursor back to the model's row.
    FGrid->OnClick = [this](TDrawGridEx *grid) {
        if (!FBinding.Refreshing() && grid->Row() >= 1 && grid->Row() < FModel.RowCount())
            FBinding.Command([&] { FModel.SetCurrentRow(grid->Row()); });
    };

    connect(FDelete, &QAction::triggered, this, [this] {
        // An open editor is committed while its row still exists, and the row is read and checked
        // only afterwards, since the commit may itself change the model and refresh the grid.
        CommitEditor(*FGrid);
        const int row = FGrid->Row();
        if (row >= 1 && row < FModel.RowCount())
            FBinding.Command([&] { FModel.DeleteRow(row); });
    });
    // The add button follows the selection, so it is enabled only on an entry that CurrentBean
    // accepts.
    connect(FTree, &QTreeWidget::currentItemChanged, this,
            [this] { FAdd->setEnabled(CurrentBean() != nullptr); });
    connect(FTree, &QTreeWidget::itemDoubleClicked, this, [this] { ChooseCurrent(); });
    connect(FAdd, &QPushButton::clicked, this, &TInterviewMETsForm::ChooseCurrent);
    connect(FOK, &QPushButton::clicked, this, &TInterviewMETsForm::Decide);
}

// Sets the input method, alignment and colours of one row's cells. It must run for every row that
// appears, as these settings belong to single cells and not to columns.
void TInterviewMETsForm::PrepareRow(int row)
{
    const QColor info = QToolTip::palette().color(QPalette::ToolTipBase);
    FGrid->SetImeMode(0, row, TImeMode::imHira);
    // The METs value and the times are typed as half-width characters, so the input method is
    // closed there, while the name in the first column opens it in hiragana.
    for (int col = 1; col <= 3; ++col)
        FGrid->SetImeMode(col, row, TImeMode::imClose);
    for (int col = 1; col < ColumnCount; ++col) {
        const TDTFormat across = IsTimeColumn(col) ? TDTFormat::dtCenter : TDTFormat::dtRight;
        FGrid->CellInfo(col, row).SetDTFormatSet({across, TDTFormat::dtVMid});
    }
    // The last two columns only show values, so they are closed to typing and tinted with the
    // tooltip background as a sign of it.
    for (int col = 4; col < ColumnCount; ++col) {
        FGrid->SetReadOnly(col, row, true);
        FGrid->SetColor(col, row, info);
    }
}

// Gives the entry behind the selected tree item, or null when nothing is selected, the stored
// index is outside the list, or the model does not let that entry be chosen. The pointer leads
// into the model's own list, so use it at once and do not keep it.
const TMETsBean *TInterviewMETsForm::CurrentBean() const
{
    const QTreeWidgetItem *item = FTree->currentItem();
    if (item == nullptr)
        return nullptr;
    const int index = item->data(0, BeanRole).toInt();
    const std::vector<TMETsBean> &beans = FModel.Beans();
    if (index < 0 || index >= static_cast<int>(beans.size()) || !TMETsModel::CanChoose(beans[index]))
        return nullptr;
    return &beans[index];
}

// Shared by the add button and the double click. The null test is needed for the double click,
// which also arrives for entries that cannot be chosen, when the button is disabled.
void TInterviewMETsForm::ChooseCurrent()
{
    const TMETsBean *bean = CurrentBean();
    if (bean == nullptr)
        return;
    CommitEditor(*FGrid);
    const TMETsBean chosen = *bean;
    FBinding.Command([&] { FModel.InsertActivity(chosen); });
}

void TInterviewMETsForm::Decide()
{
    // The commit comes first so that the closing messages are drawn from what was just typed, not
    // from the cell's former value.
    CommitEditor(*FGrid);
    // With problems found, MayClose decides whether the window may still close; if not, it stays
    // open with its rows.
    if (MayClose(FDialogs, this, FModel.ClosingMessages()))
        accept();
}

void TInterviewMETsForm::Refresh()
{
    // Marks the binding as refreshing until the function returns, early or not, which is what the
    // grid handlers test.
    const TFormBinding::TRefreshing refreshing(FBinding);
    const int rows = FModel.RowCount();
    // The row count is settled before the texts: added rows get their cell settings through
    // OnInsertRow, and the loop below then finds a grid row for each model row. The count includes
    // the header, so the loop starts at 1.
    if (FGrid->RowCountEx() != rows)
        FGrid->SetRowCountEx(rows);
    for (int row = 1; row < rows; ++row)
        for (int col = 0; col < ColumnCount; ++col)
            FGrid->SetText(col, row, ToUi(FModel.CellText(row, static_cast<TMETsColumn>(col))));
    // The cursor moves only if the rows differ, and keeps its column, so a refresh in the middle
    // of typing along a row does not disturb it.
    if (FGrid->Row() != FModel.CurrentRow())
        FGrid->SetCurrentCell(FGrid->Col(), FModel.CurrentRow());
    FResult->setText(ToUi(FModel.AverageText()));
    RefreshTree();
}

void TInterviewMETsForm::RefreshTree()
{
    const std::vector<TMETsBean> &beans = FModel.Beans();
    std::vector<std::tuple<std::string, std::int64_t, int>> source;
    source.reserve(beans.size());
    for (const TMETsBean &bean : beans)
        source.emplace_back(bean.Name, bean.METs.Raw(), bean.Parent);
    // Rebuilding drops the selection and the opened categories, so an unchanged list of names,
    // METs values and parents keeps the tree as it is.
    if (source == FTreeSource) {
        FAdd->setEnabled(CurrentBean() != nullptr);
        return;
    }
    FTreeSource = std::move(source);
    FTree->clear();
    std::vector<QTreeWidgetItem *> items;
    items.reserve(beans.size());
    for (std::size_t i = 0; i < beans.size(); ++i) {
        const TMETsBean &bean = beans[i];
        // A parent is always an earlier node; anything else is shown at the top.
        const bool hasParent = bean.Parent >= 0 && static_cast<std::size_t>(bean.Parent) < i;
        auto *item = hasParent ? new QTreeWidgetItem(items[bean.Parent]) : new QTreeWidgetItem(FTree);
        item->setText(0, ToUi(METsNodeCaption(bean)));
        item->setData(0, BeanRole, static_cast<int>(i));
        // Every entry adds exactly one item, which keeps positions here equal to positions in the
        // model's list; both the parent lookup and BeanRole depend on that.
        items.push_back(item);
    }
    FAdd->setEnabled(CurrentBean() != nullptr);
}

} // namespace mirume
