// own
#include "diagnosis/forms/searchcommentform.h"

// lower layers
#include "ui/commandguard.h"
#include "ui/controls/emrescfuncbuttons.h"
#include "ui/controls/imemode.h"
#include "ui/formkit.h"
#include "ui/grid/ctrlgrid.h"
#include "ui/windowfit.h"

// Qt
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace mirume {

namespace {

// The heading texts, the column widths and Refresh address these columns as 0 to 2 (code, reading,
// message), so a changed count has to be followed in all three.
constexpr int CommentColumns = 3;

// A message may hold line breaks; its grid cell shows it on one line.
QString OneLine(const std::string &text)
{
    QString line = QString::fromStdString(text);
    // The pair goes first, so "a\r\nb" becomes "a b" with one space; replacing the LF first would
    // leave the CR behind in the cell.
    line.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return line;
}

} // namespace

TSearchCommentForm::TSearchCommentForm(const TCdValueList &classes, const TCommentList &comments, QWidget *parent)
    : QDialog(parent), FSearch(classes, comments)
{
    setWindowTitle(QStringLiteral("コメント検索"));
    setObjectName(QStringLiteral("SearchCommentForm"));
    setProperty("helpKeyword", QStringLiteral("HLP_IDH_RESULTFORM"));

    FKanaLabel = new QLabel(QStringLiteral("ｶﾅ"), this);
    FKana = new QLineEdit(this);
    FKana->setObjectName(QStringLiteral("eedKana"));
    ApplyImeMode(FKana, TImeMode::imSKata);
    FKanaLabel->setBuddy(FKana);
    FCount = new QLabel(this);
    FCount->setObjectName(QStringLiteral("lblCount"));

    FClasses = new TCtrlGrid(this);
    FClasses->setObjectName(QStringLiteral("ctgClasses"));
    FClasses->SetColCountEx(2);
    FClasses->SetFixedColsEx(0);
    // With no heading row, a row number in this grid is directly the class index that
    // FSearch.Filter takes; the comment grid, which has a heading, needs an offset of one.
    FClasses->SetFixedRowsEx(0);
    FClasses->SetOptions({TGridOption::goRowSelect});
    FClasses->SetColFitWidth(0, 32, 64);
    FClasses->SetColFitWidth(1, 16, 280, true);
    FClasses->setMinimumWidth(200);

    FComments = new TCtrlGrid(this);
    FComments->setObjectName(QStringLiteral("ctgComments"));
    FComments->SetColCountEx(CommentColumns);
    // The heading and one blank body row, the same smallest size that Refresh keeps when nothing
    // matches.
    FComments->SetRowCountEx(2);
    FComments->SetFixedColsEx(0);
    FComments->SetFixedRowsEx(1);
    FComments->SetOptions({TGridOption::goRowSelect});
    // A message is mostly longer than any column; its tooltip shows it whole.
    FComments->SetColFitWidth(0, 64, 96);
    FComments->SetColFitWidth(1, 128, 240);
    FComments->SetColFitWidth(2, 16, 560, true);
    FComments->SetText(0, 0, QStringLiteral("CD"));
    FComments->SetText(1, 0, QStringLiteral("検索ｶﾅ"));
    FComments->SetText(2, 0, QStringLiteral("メッセージ"));

    FFuncs = MakeFuncBar(this, QStringLiteral("efbFuncs"), {{12, QStringLiteral("決定")}});

    auto *kanaRow = new QHBoxLayout;
    kanaRow->addWidget(FKanaLabel);
    kanaRow->addWidget(FKana, 1);
    kanaRow->addWidget(FCount);
    auto *left = new QVBoxLayout;
    left->addLayout(kanaRow);
    left->addWidget(FClasses, 1);
    auto *grids = new QHBoxLayout;
    grids->addLayout(left);
    grids->addWidget(FComments, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grids, 1);
    layout->addWidget(FFuncs);
    resize(760, 480);
    OpenWideEnough(*this);

    // A click filters even on the class already current (the kana may have changed since);
    // moving with the keys filters too.
    FClasses->OnCellDown = [this](TDrawGridEx *, int, int row) {
        // The row comes from the press itself, while the other triggers go through Filter(), which
        // asks the grid for its current row.
        RunGuarded(this, [this, row] { FSearch.Filter(row, FKana->text().toStdString()); });
    };
    FClasses->OnClick = [this](TDrawGridEx *) { RunGuarded(this, [this] { Filter(); }); };
    connect(FKana, &QLineEdit::textChanged, this, [this] { RunGuarded(this, [this] { Filter(); }); });
    connect(FKana, &QLineEdit::returnPressed, this, [this] { RunGuarded(this, [this] { Filter(); }); });
    // The row goes on unchecked, so a press on the heading arrives in ChooseRow as row 0.
    FComments->OnCellDown = [this](TDrawGridEx *, int, int row) { ChooseRow(row); };
    // The bar reports key codes, so F12 is recognised as the code of F1 plus the offset of btF12.
    // It takes the current row of the comment grid, which Refresh puts on the first match; without
    // any move in the grid, F12 therefore chooses that one.
    connect(FFuncs, &TEMREscFuncButtons::OnCustomClick, this, [this](int key) {
        if (key == TEMREscFuncButtons::EscKeyCode)
            reject();
        else if (key == TEMREscFuncButtons::F1KeyCode + static_cast<int>(TEMRFuncButtonsType::btF12))
            ChooseRow(FComments->Row());
    });

    // Rows are filled in the order of ClassRows(), which keeps the grid row equal to the class
    // index given to Filter.
    const std::vector<TCommentSearch::TClassRow> rows = FSearch.ClassRows();
    FClasses->SetRowCountEx(static_cast<int>(rows.size()));
    for (std::size_t r = 0; r < rows.size(); ++r) {
        FClasses->SetText(0, static_cast<int>(r), QString::fromStdString(rows[r].Code));
        FClasses->SetText(1, static_cast<int>(r), QString::fromStdString(rows[r].Name));
    }
    // "(全て)" is current at opening, so the first search covers every class.
    FClasses->SetCurrentCell(0, 0);
    // Subscribed before the first search below, because Refresh is reached only through this
    // notification; the other way round the grid and the count would stay blank until the next
    // change. The connection is declared after FSearch in the class, so it is destroyed before the
    // search it listens to.
    FSearchConnection = FSearch.OnChanged([this] { Refresh(); });
    RunGuarded(this, [this] { FSearch.Filter(0, std::string()); });
    FKana->setFocus();
}

// The grids are child widgets and are deleted by the QWidget base, after FSearch and the other
// members of this class are gone. Their handlers capture this, so they are emptied here and an
// event during that teardown finds nothing to call.
TSearchCommentForm::~TSearchCommentForm()
{
    FClasses->OnClick = {};
    FClasses->OnCellDown = {};
    FComments->OnCellDown = {};
}

void TSearchCommentForm::Filter()
{
    // A negative row counts as row 0, the one that covers every class. The result is not returned
    // here: it comes back through the change notification, which runs Refresh.
    FSearch.Filter(std::max(0, FClasses->Row()), FKana->text().toStdString());
}

// Rebuilds the whole list from the current matches. The selection goes back to the top, so a row
// chosen under the previous filter does not carry over to a different comment.
void TSearchCommentForm::Refresh()
{
    const auto &matches = FSearch.Matches();
    // At least one body row, empty when nothing matches.
    const int rows = std::max<int>(1, static_cast<int>(matches.size())) + 1;
    // The count includes the heading: 5 matches give 6 rows, and 0 matches give max(1, 0) + 1 = 2.
    FComments->SetRowCountEx(rows);
    // Has to come before the loop: with no match the loop writes nothing, and the remaining body
    // row would still show the old comment. The headings are written only in the constructor, not
    // here.
    FComments->ClearCells(false);
    for (std::size_t i = 0; i < matches.size(); ++i) {
        // Match i stands in row i + 1 below the heading; ChooseRow takes the one off again, so
        // both must change together.
        const int row = static_cast<int>(i) + 1;
        FComments->SetText(0, row, QString::number(matches[i]->FMessageCd));
        FComments->SetText(1, row, QString::fromStdString(matches[i]->FReading));
        FComments->SetText(2, row, OneLine(matches[i]->FMessage));
    }
    FComments->SetCurrentCell(0, 1);
    FCount->setText(QString::fromStdString(FSearch.MatchCountText()));
}

// Turns a grid row into a match index: row 1 is match 0, the heading gives -1, and the blank row
// of an empty list gives 0 with no match behind it. Choose therefore has to cope with indexes
// outside the list, and its answer decides whether the dialog closes. The choice is stored before
// accept(), since callers read Chosen() after Accepted.
void TSearchCommentForm::ChooseRow(int row)
{
    if (FSearch.Choose(row - 1))
        accept();
}

} // namespace mirume
