// own
#include "diagnosis/forms/resultdayform.h"
#include "diagnosis/forms/balancex.h"
#include "diagnosis/forms/breakdownform.h"
#include "diagnosis/forms/manualsvform.h"
#include "diagnosis/forms/resultsettingform.h"
#include "diagnosis/forms/searchcommentform.h"

// lower layers
#include "ui/commandguard.h"
#include "ui/controls/emrescfuncbuttons.h"
#include "ui/controls/imemode.h"
#include "ui/controls/messagedisplay.h"
#include "ui/formkit.h"

// Qt
#include <QCloseEvent>
#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTabBar>
#include <QTextCursor>
#include <QTextDocument>
#include <QVBoxLayout>

namespace mirume {

namespace {

// Turns a button into the key code that the function bar reports. It is constexpr because the case
// labels in efbFuncsCustomClick need constants.
constexpr int KeyOf(TEMRFuncButtonsType button)
{
    return TEMREscFuncButtons::F1KeyCode + static_cast<int>(button);
}

// A fixed-pitch CJK face, so texts lined up with full-width spaces stay lined up. Where the
// named face is missing the fixed-pitch Noto CJK face stands in, so its line height (which
// the advice box is sized by) is that of the Japanese glyphs actually drawn.
QFont FixedPitchFont(int pixels)
{
    QFont font;
    font.setFamilies({QStringLiteral("ＭＳ ゴシック"), QStringLiteral("Noto Sans Mono CJK JP")});
    font.setStyleHint(QFont::Monospace);
    font.setFixedPitch(true);
    // The size is in pixels, so it does not grow with the screen's resolution setting, just like
    // the pixel positions in LayoutPage.
    font.setPixelSize(pixels);
    return font;
}

} // namespace

// Only builds the window; the model is opened by Prepare, which has to be called before the screen
// has something to show. The controls must exist before the OnChanged connection, because Refresh
// writes to them.
TResultDayForm::TResultDayForm(TResultModelInputs inputs, const TCdValueList &commentClasses,
                               const TCommentList &comments, TDialogs &dialogs, TResultServices services,
                               QWidget *parent)
    : QDialog(parent), FModel(std::move(inputs)), FServices(std::move(services)), FCommentClasses(commentClasses),
      FComments(comments), FDialogs(dialogs)
{
    setWindowTitle(QStringLiteral("結果画面"));
    setObjectName(QStringLiteral("ResultDayForm"));
    setProperty("helpKeyword", QStringLiteral("HLP_IDH_RESULTFORM"));
    BuildControls();
    FModelConnection = FModel.OnChanged([this] { Refresh(); });
}

TResultDayForm::~TResultDayForm()
{
    // The connection goes first, so that no change of the model can call Refresh on a window that
    // is being taken down.
    FModelConnection.Reset();
    Discard3D();
}

// Tabs, page and function bar are placed by the layout, but the controls on FPage have none:
// LayoutPage sets their positions by hand at each resize. A control added to the page needs its
// place there.
void TResultDayForm::BuildControls()
{
    FTabs = new QTabBar(this);
    FTabs->setObjectName(QStringLiteral("tbcDays"));
    FTabs->setExpanding(false);
    FPage = new QWidget(this);
    FTitle = new QLabel(QStringLiteral("あなたの食事バランスは・・・"), FPage);
    FChart = new TBalanceX(FPage);
    FChart->setObjectName(QStringLiteral("BalanceX1"));
    auto *panel = new QFrame(FPage);
    panel->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    FPanel3D = panel;
    FPanel3D->setObjectName(QStringLiteral("pnl3D"));
    auto *panelLayout = new QVBoxLayout(FPanel3D);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    FMessage3D = new QLabel(FPanel3D);
    FMessage3D->setObjectName(QStringLiteral("lbl3DMessage"));
    FMessage3D->setAlignment(Qt::AlignCenter);
    FMessage3D->setWordWrap(true);
    panelLayout->addWidget(FMessage3D);
    // A hidden widget takes no room in the panel's layout, so the 3D top can fill the panel alone.
    FMessage3D->hide();

    FAdviceLabel = new QLabel(QStringLiteral("アドバイス"), FPage);
    FAdvice = new QPlainTextEdit(FPage);
    FAdvice->setObjectName(QStringLiteral("redAdvice"));
    FAdvice->setFont(FixedPitchFont(15));
    // A long line wraps at the box's edge, as it does on the printed sheet; the seven-line
    // limit still counts the lines the counsellor typed.
    FAdvice->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    ApplyImeMode(FAdvice, TImeMode::imHira);
    FAdviceLabel->setBuddy(FAdvice);
    FDetails = new QPlainTextEdit(FPage);
    FDetails->setObjectName(QStringLiteral("memDetails"));
    FDetails->setReadOnly(true);
    FDetails->setFont(FixedPitchFont(13));
    FDetails->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    // The numbers are those of the function keys; each one listed here needs its case in
    // efbFuncsCustomClick, otherwise the button does nothing.
    FFuncs = MakeFuncBar(this, QStringLiteral("efbFuncs"),
                         {{2, QStringLiteral("帳票設定")}, {4, QStringLiteral("結果転送")}, {5, QStringLiteral("コメント登録")},
                          {6, QStringLiteral("コメント参照")}, {8, QStringLiteral("内訳")}, {10, QStringLiteral("ﾌﾟﾚﾋﾞｭｰ")},
                          {11, QStringLiteral("Sv変更")}});

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(0);
    layout->addWidget(FTabs);
    layout->addWidget(FPage, 1);
    layout->addWidget(FFuncs);
    setMinimumSize(784, 544);
    resize(784, 544);

    // Refresh also removes, adds and selects tabs, and the bar reports those changes as well.
    // Without the guard they would be taken for the user's choice and select other tabs in the
    // model.
    connect(FTabs, &QTabBar::currentChanged, this, [this](int index) {
        if (!FBinding.Refreshing())
            tbcDaysChange(index);
    });
    // Likewise, text set by Refresh must not be sent back to the model as if it had been typed.
    connect(FAdvice, &QPlainTextEdit::textChanged, this, [this] {
        if (!FBinding.Refreshing())
            Run([this] { redAdviceChange(); });
    });
    connect(FFuncs, &TEMREscFuncButtons::OnCustomClick, this, [this](int key) { efbFuncsCustomClick(key); });
}

// Rebuild3D asks the model whether there is a result and for the top's figures, so it has to
// follow Open.
void TResultDayForm::Prepare()
{
    Run([this] { PreparePrinter(); });
    Run([this] { FModel.Open(); });
    Rebuild3D();
    Refresh();
}

// Both ways give line breaks as \n, so the receiver need not know whether a part or the whole was
// taken.
QString TResultDayForm::AdviceSelectionOrAll() const
{
    const QString selected = FAdvice->textCursor().selectedText();
    // A selection spanning lines holds paragraph separators instead of line breaks.
    return selected.isEmpty() ? FAdvice->toPlainText() : QString(selected).replace(QChar::ParagraphSeparator, u'\n');
}

// Copies the model's state into the controls, never the other way. The refreshing object marks the
// binding until the function ends, which silences the tab and advice handlers. The 3D top is left
// out, so whoever changes the result shown calls Rebuild3D too.
void TResultDayForm::Refresh()
{
    const TFormBinding::TRefreshing refreshing(FBinding);
    const std::vector<std::string> captions = FModel.TabCaptions();
    // The bar is rebuilt only when the number of tabs differs; otherwise the existing tabs stay
    // and only the selection is set.
    if (FTabs->count() != static_cast<int>(captions.size())) {
        while (FTabs->count() > 0)
            FTabs->removeTab(0);
        for (const std::string &caption : captions)
            FTabs->addTab(QString::fromStdString(caption));
    }
    FTabs->setCurrentIndex(FModel.CurrentTab());

    // Without a result the chart is hidden and keeps its last state, which is not touched.
    FChart->setVisible(FModel.Evaluated());
    if (FModel.Evaluated()) {
        FChart->BalanceXInfo().Assign(FModel.Chart());
        FChart->update();
    }
    const QString details = ToUi(FModel.Details());
    // Setting the text again would drop the selection and scroll position, and TransferDetails
    // works on that selection.
    if (FDetails->toPlainText() != details)
        FDetails->setPlainText(details);
    const QString advice = ToUi(FModel.Advice());
    if (FAdvice->toPlainText() != advice) {
        // Keep the caret where it was, as far as the kept text reaches.
        const int position = FAdvice->textCursor().position();
        FAdvice->setPlainText(advice);
        QTextCursor cursor = FAdvice->textCursor();
        // A caret at 12 in a text cut to 10 characters goes to 10; a position beyond the end would
        // be refused by Qt.
        cursor.setPosition(std::min(position, static_cast<int>(advice.size())));
        FAdvice->setTextCursor(cursor);
    }

    // A button without its service is greyed out; efbFuncsCustomClick tests the same services
    // again before calling them.
    FFuncs->SetButtonEnabled(static_cast<int>(TEMRFuncButtonsType::btF5), static_cast<bool>(FServices.EditComment));
    FFuncs->SetButtonEnabled(static_cast<int>(TEMRFuncButtonsType::btF10), static_cast<bool>(FServices.Preview));
    // The breakdown and the typed targets both work on an evaluated result, so their buttons wait
    // for one.
    FFuncs->SetButtonEnabled(static_cast<int>(TEMRFuncButtonsType::btF8), FModel.Evaluated());
    FFuncs->SetButtonEnabled(static_cast<int>(TEMRFuncButtonsType::btF11), FModel.Evaluated());
}

// Deletes the top at once, which also takes it out of the panel and its layout. A second call
// finds nothing to delete, so closeEvent, done and the destructor can each call it.
void TResultDayForm::Discard3D()
{
    if (FTop3D)
        delete FTop3D.data();
    FTop3D = nullptr;
}

// Starts from an empty panel, then ends in one of three states: the disabled or failure message,
// the new top, or nothing when there is no result, no MakeTop service or no widget returned.
void TResultDayForm::Rebuild3D()
{
    Discard3D();
    FMessage3D->hide();
    // The reason of an earlier failure would otherwise stay behind as the tooltip of the next
    // message.
    FMessage3D->setToolTip(QString());
    if (!FModel.Evaluated())
        return;
    if (!FModel.Animation3DEnabled()) {
        FMessage3D->setText(QString::fromUtf8(TResultModel::Disabled3DMessage));
        FMessage3D->show();
        return;
    }
    if (!FServices.MakeTop)
        return;
    try {
        // Animation() is evaluated inside the try as well, so an exception from computing the
        // ratios also ends in the failure message.
        FTop3D = FServices.MakeTop(FPanel3D, FModel.Animation());
    } catch (const std::exception &e) {
        // The panel says what the user can act on; the reason is there for whoever asks.
        FTop3D = nullptr;
        FMessage3D->setText(QString::fromUtf8(TResultModel::Failed3DMessage));
        FMessage3D->setToolTip(QString::fromUtf8(e.what()));
        FMessage3D->show();
        return;
    }
    if (FTop3D) {
        // The panel becomes the parent and owner. Changing the parent hides a widget, hence the
        // show() after it.
        FTop3D->setParent(FPanel3D);
        FPanel3D->layout()->addWidget(FTop3D);
        FTop3D->show();
    }
}

void TResultDayForm::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    LayoutPage();
}

// Divides the page into halves with gaps of 8 pixels. A window 784 wide leaves a page of 776, so
// half is 388: details and chart run from 8 to 384, advice and 3D panel from 392 to 768. An odd
// pixel goes to the right side.
void TResultDayForm::LayoutPage()
{
    const int width = FPage->width();
    const int height = FPage->height();
    FTitle->setGeometry(8, 4, width - 16, 20);
    // The advice box shows its seven lines; the room of a scroll bar below them keeps the box
    // as tall as the details beside it were designed for.
    const int adviceHeight = QFontMetrics(FAdvice->font()).lineSpacing() * TResultModel::MaxAdviceLines
                             + 2 * FAdvice->frameWidth() + 2 * static_cast<int>(FAdvice->document()->documentMargin())
                             + FAdvice->horizontalScrollBar()->sizeHint().height() + 2;
    // The 20 pixels hold the advice label, 18 high, and a gap of 2, so the advice box ends level
    // with the details.
    const int bottomHeight = adviceHeight + 20;
    // With a page height of 500 and a bottom height of 200 the lower part starts at 296. The
    // minimum of 120 still leaves the chart 84 pixels on a very low page, where the lower boxes
    // then run past the edge.
    const int bottomTop = std::max(120, height - bottomHeight - 4);
    const int half = width / 2;
    FDetails->setGeometry(8, bottomTop, half - 12, bottomHeight);
    FAdviceLabel->setGeometry(half + 4, bottomTop, half - 12, 18);
    FAdvice->setGeometry(half + 4, bottomTop + 20, width - half - 12, adviceHeight);
    // The chart takes the left half above the details, the 3D panel the rest of that height.
    const QPoint chartTopLeft(8, 28);
    // Reads the position just given to FDetails, so the details must be placed before the chart. A
    // top of 296 gives a chart 260 high.
    const int chartHeight = FDetails->y() - chartTopLeft.y() - 8;
    const int chartWidth = half - chartTopLeft.x() - 4;
    FChart->setGeometry(chartTopLeft.x(), chartTopLeft.y(), chartWidth, chartHeight);
    const int panelLeft = chartTopLeft.x() + chartWidth + 8;
    FPanel3D->setGeometry(panelLeft, chartTopLeft.y(), width - panelLeft - 8, chartHeight);
}

void TResultDayForm::closeEvent(QCloseEvent *event)
{
    Discard3D();
    QDialog::closeEvent(event);
}

// accept() and reject() end here without a close event, so discarding in closeEvent alone would
// leave the top alive after them.
void TResultDayForm::done(int result)
{
    Discard3D();
    QDialog::done(result);
}

// The single way for this window's commands into the binding; new handlers should use it too, so
// that they are treated alike.
void TResultDayForm::Run(const std::function<void()> &command)
{
    FBinding.Command(command);
}

// Each tab has its own ratios and tilt, and Refresh does not touch the top, so it is built anew
// here.
void TResultDayForm::tbcDaysChange(int index)
{
    Run([this, index] { FModel.SelectTab(index); });
    Rebuild3D();
}

// SetAdvice returns the text the model really kept. Comparing it with the box avoids a refresh at
// each keystroke; only a difference makes Refresh rewrite the box.
void TResultDayForm::redAdviceChange()
{
    const std::string kept = FModel.SetAdvice(FAdvice->toPlainText().toStdString());
    // Refresh puts the kept text back when a line was cut.
    if (ToUi(kept) != FAdvice->toPlainText())
        Refresh();
}

// Replaces the selection, or inserts at the caret if there is none. The model is not written here:
// it learns of the new text through the box's textChanged signal, where the line limit applies as
// for typing.
void TResultDayForm::InsertIntoAdvice(const QString &text)
{
    FAdvice->textCursor().insertText(text);
}

void TResultDayForm::TransferDetails()
{
    QString selected = FDetails->textCursor().selectedText();
    selected.replace(QChar::ParagraphSeparator, u'\n');
    // An empty selection replaces the advice's selection with nothing.
    QTextCursor cursor = FAdvice->textCursor();
    cursor.insertText(selected);
    // textCursor() returned a copy, so the caret moves behind the inserted text only when that
    // copy is set again.
    FAdvice->setTextCursor(cursor);
}

void TResultDayForm::OpenLayoutDialog()
{
    TResultSettingForm dialog(this);
    dialog.SetLayout(FModel.ResultSheetLayout());
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The layout has to be stored first, because PreparePrinter asks the model for the sheet's
    // path.
    FModel.SetResultSheetLayout(dialog.Layout());
    PreparePrinter();
}

void TResultDayForm::PreparePrinter()
{
    if (!FServices.PreparePrinter)
        return;
    std::string refused;
    // Refusals are gathered into one warning, a line each: "a" and "b" become "a\nb". An empty
    // result shows no message.
    for (const std::string &message : FServices.PreparePrinter(FModel.ResultSheetPath()))
        refused += (refused.empty() ? "" : "\n") + message;
    if (!refused.empty())
        TMessageDisplay::Show(this, TMessageDisplay::TKind::Warning, QString::fromStdString(refused));
}

void TResultDayForm::SearchComment()
{
    TSearchCommentForm dialog(FCommentClasses, FComments, this);
    if (dialog.exec() != QDialog::Accepted || !dialog.Chosen())
        return;
    InsertIntoAdvice(ToUi(dialog.Chosen()->FMessage));
}

// The dialog starts from the targets now in force, and cancelling leaves them. If OverrideTargets
// throws on a text the user insisted on, Rebuild3D is skipped and the present top stays.
void TResultDayForm::ChangeTargets()
{
    TManualSvForm dialog(FDialogs, this);
    dialog.SetTexts(FModel.TargetTexts());
    if (dialog.exec() != QDialog::Accepted)
        return;
    FModel.OverrideTargets(dialog.Texts());
    Rebuild3D();
}

void TResultDayForm::OpenBreakdown()
{
    // The dialog works on its own model, so the chosen dish has to be read from dialog.Model()
    // while the dialog still exists. The result screen stays open; the dish is selected in the
    // menu when it closes.
    TBreakdownForm dialog(FModel.Breakdown(), this);
    if (dialog.exec() == QDialog::Accepted && dialog.Model().Chosen())
        FModel.SelectDishOnClose(*dialog.Model().Chosen());
}

void TResultDayForm::efbFuncsCustomClick(int key)
{
    switch (key) {
    // close() leads through closeEvent, so the top is discarded on this way out too.
    case TEMREscFuncButtons::EscKeyCode: close(); break;
    case KeyOf(TEMRFuncButtonsType::btF2): Run([this] { OpenLayoutDialog(); }); break;
    case KeyOf(TEMRFuncButtonsType::btF4): Run([this] { TransferDetails(); }); break;
    case KeyOf(TEMRFuncButtonsType::btF5):
        // The key is ignored when the service is missing, because calling an empty function would
        // throw.
        if (FServices.EditComment)
            Run([this] { FServices.EditComment(*this); });
        break;
    case KeyOf(TEMRFuncButtonsType::btF6): Run([this] { SearchComment(); }); break;
    case KeyOf(TEMRFuncButtonsType::btF8): Run([this] { OpenBreakdown(); }); break;
    case KeyOf(TEMRFuncButtonsType::btF10):
        if (FServices.Preview)
            Run([this] { FServices.Preview(*this); });
        break;
    case KeyOf(TEMRFuncButtonsType::btF11): Run([this] { ChangeTargets(); }); break;
    default: break;
    }
}

} // namespace mirume
