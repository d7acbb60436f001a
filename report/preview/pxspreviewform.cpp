// own
#include "report/preview/pxspreviewform.h"
#include "report/preview/pxsprintdialog.h"

// lower layers
#include "report/layout/reportunits.h"
#include "report/output/pxscustompapyrexset.h"
#include "ui/commandguard.h"
#include "ui/controls/emredit.h"
#include "ui/controls/emrfuncbuttons.h"
#include "ui/controls/messagedisplay.h"
#include "ui/controls/regformpositionregister.h"
#include "ui/dialogs/dialogs.h"

// Qt
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>

namespace mirume {

namespace {

// Binds the preview window's controls to TPXSPreviewModel, which holds the document, page, zoom
// and fit. User input goes to the model, the model's change notification calls Refresh, and
// Refresh writes the state back into the controls while FBinding marks it as refreshing, so that
// the zoom box does not answer its own update. Scrolling stays outside the model: the scroll bars
// own the position and copy it into the canvas, which hands it to the model when painting. The
// controls must exist before anything lays out or refreshes the window.
constexpr int ClientWidth = 820;
constexpr int ClientHeight = 638;

// The fit buttons' pictures, drawn here: a sheet of paper with arrows reaching the frame
// across (width), up and down (height) or both ways (whole page).
QIcon FitPicture(TPreviewFit fit)
{
    // The same 24 by 24 as the icon size set in BuildControls, so the picture is not scaled there.
    QPixmap pixmap(24, 24);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(QColor(90, 90, 90), 1));
    p.setBrush(Qt::white);
    // The half-pixel coordinates centre the one-pixel pen on a pixel row or column, which keeps
    // the edges sharp under antialiasing.
    p.drawRect(QRectF(6.5, 4.5, 11, 15));
    p.setPen(QPen(QColor(70, 70, 70), 1));
    for (int y = 8; y <= 16; y += 3) p.drawLine(QPointF(8.5, y + 0.5), QPointF(15.5, y + 0.5));
    const QColor blue(30, 90, 200);
    p.setPen(QPen(blue, 1.6));
    p.setBrush(blue);
    // Draws a shaft and a head 3.5 long and 5 wide; d is the unit direction and n its
    // perpendicular. From (12, 12) to (1.5, 12), d is (-1, 0) and the head's back corners are (5,
    // 9.5) and (5, 14.5). The two points must differ, since their distance is the divisor.
    const auto arrow = [&](QPointF from, QPointF to) {
        p.drawLine(from, to);
        const QPointF d = (to - from) / std::hypot(to.x() - from.x(), to.y() - from.y());
        const QPointF n(-d.y(), d.x());
        p.drawPolygon(QPolygonF({to, to - d * 3.5 + n * 2.5, to - d * 3.5 - n * 2.5}));
    };
    if (fit == TPreviewFit::Horizontal || fit == TPreviewFit::Page) {
        arrow(QPointF(12, 12), QPointF(1.5, 12));
        arrow(QPointF(12, 12), QPointF(22.5, 12));
    }
    if (fit == TPreviewFit::Vertical || fit == TPreviewFit::Page) {
        arrow(QPointF(12, 12), QPointF(12, 1.5));
        arrow(QPointF(12, 12), QPointF(12, 22.5));
    }
    return QIcon(pixmap);
}

} // namespace

TPXSPreviewCanvas::TPXSPreviewCanvas(TPXSPreviewModel &model, QWidget *parent) : QWidget(parent), FModel(model)
{
    setCursor(Qt::OpenHandCursor);
    // Qt then skips clearing the background, which relies on the model's Paint filling the whole
    // viewport before it draws or returns.
    setAttribute(Qt::WA_OpaquePaintEvent, true);
}

void TPXSPreviewCanvas::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    FModel.Paint(painter, size(), Scroll);
}

void TPXSPreviewCanvas::mousePressEvent(QMouseEvent *event)
{
    FDragging = true;
    FLastMouse = event->position().toPoint();
}

void TPXSPreviewCanvas::mouseMoveEvent(QMouseEvent *event)
{
    if (!FDragging) return;
    const QPoint now = event->position().toPoint();
    // Last minus current, so the page follows the hand: moving from x 100 to x 90 emits +10, which
    // raises the scroll value by 10.
    emit Dragged(FLastMouse - now);
    FLastMouse = now;
}

void TPXSPreviewCanvas::mouseReleaseEvent(QMouseEvent *)
{
    FDragging = false;
}

TPXSPreviewForm::TPXSPreviewForm(TDialogs &dialogs, QWidget *parent) : QDialog(parent), FDialogs(dialogs)
{
    setObjectName(QStringLiteral("PXSPreview"));
    setMinimumSize(698, 400);
    resize(ClientWidth, ClientHeight);
    BuildControls();
    // A hidden window gets its resize event only when it is shown, so the controls are placed here
    // once; Refresh below already needs the canvas's size for the scroll ranges.
    LayoutControls();

    regPos = new TRegFormPositionRegister(this);
    regPos->SetRootKey(TRegistryRootKey::HKEY_CURRENT_USER);
    regPos->SetKey(QStringLiteral("\\SOFTWARE\\Papyrex"));
    regPos->SetPreffixName(QStringLiteral("PXSPreview"));
    regPos->SetManageElements(TManageElement::mePosition | TManageElement::meSize | TManageElement::meWinState);

    // Subscribed only after BuildControls, because Refresh uses the controls without checking them
    // for null.
    FModelConnection = FModel.OnChanged([this] { Refresh(); });
    RestoreFitStyle();
    Refresh();
}

TPXSPreviewForm::~TPXSPreviewForm()
{
    // Stored on every close, whatever the fit is; RestoreFitStyle ignores a value outside 1 to 3.
    regPos->WriteValue(QStringLiteral("FitStyle"), static_cast<int>(FModel.Fit()));
}

void TPXSPreviewForm::Preview(TPXSCustomPapyrexSet &document, TDialogs &dialogs, QWidget *parent)
{
    TPXSPreviewForm form(dialogs, parent);
    // Set before exec starts the event loop, so the stored fit, which waits on a zero timer, is
    // computed from this document's page. The model keeps only a pointer: the document has to
    // outlive the form.
    form.SetReportSet(document);
    form.exec();
}

void TPXSPreviewForm::BuildControls()
{
    QFont font = this->font();
    font.setPixelSize(11);
    setFont(font);

    Label1 = new QLabel(QStringLiteral("倍率"), this);
    Label1->move(8, 7);
    cmbRatio = new QComboBox(this);
    cmbRatio->setEditable(true);
    for (const std::string &preset : TPXSPreviewModel::ZoomPresets()) cmbRatio->addItem(QString::fromStdString(preset));
    cmbRatio->setGeometry(48, 3, 81, 22);
    // The signals are connected further down, so this first selection does not reach the model.
    cmbRatio->setCurrentIndex(cmbRatio->findText(QStringLiteral("100")));
    btnLeft = new QPushButton(QStringLiteral("<"), this);
    btnLeft->setGeometry(144, 2, 25, 22);
    eedPageIndex = new TEMREdit(this);
    eedPageIndex->setGeometry(168, 3, 121, 20);
    // The filter reports focus changes, on which the box switches between the bare page number and
    // the number with the total.
    eedPageIndex->installEventFilter(this);
    btnRight = new QPushButton(QStringLiteral(">"), this);
    btnRight->setGeometry(289, 2, 25, 22);

    // Paired by index with the tips below; the buttons land at x 336, 366 and 396 in this order.
    const std::pair<QToolButton **, TPreviewFit> fits[] = {
        {&spdPageFit, TPreviewFit::Page}, {&spdVerticalFit, TPreviewFit::Vertical}, {&spdHorizontalFit, TPreviewFit::Horizontal}};
    const QString tips[] = {QStringLiteral("ページ全体"), QStringLiteral("高さに合わせる"), QStringLiteral("幅に合わせる")};
    int x = 336;
    for (std::size_t i = 0; i < 3; ++i) {
        auto *button = new QToolButton(this);
        button->setCheckable(true);
        button->setAutoRaise(true);
        button->setIcon(FitPicture(fits[i].second));
        button->setIconSize(QSize(24, 24));
        button->setToolTip(tips[i]);
        button->setGeometry(x, 0, 30, 30);
        x += 30;
        *fits[i].first = button;
        // Copied by value for the handler, since the fits array is gone once this method returns.
        const TPreviewFit fit = fits[i].second;
        // The down state is the model's; a click only reports which button was hit.
        connect(button, &QToolButton::clicked, this, [this, fit] { FBinding.Command([&] { ClickFit(fit); }); });
    }

    preview = new TPXSPreviewCanvas(FModel, this);
    hScrBar = new QScrollBar(Qt::Horizontal, this);
    vScrBar = new QScrollBar(Qt::Vertical, this);
    vScrBar->setPageStep(300);
    vScrBar->setSingleStep(64);
    hScrBar->setSingleStep(64);

    funcBtns = new TEMRFuncButtons(this);
    funcBtns->SetDisableIfEmpty(true);
    // The numbers are the cases of FuncButtonClick and have to change together with them; index 1
    // has neither a caption nor a case.
    const std::pair<int, const char *> captions[] = {{0, "閉じる"}, {2, "前頁"}, {3, "次頁"}, {4, "縮小"},
                                                     {5, "拡大"},   {6, "出力"}, {7, "印刷設定"}, {8, "印刷"}};
    for (const auto &[index, caption] : captions) funcBtns->SetCaption(index, QString::fromUtf8(caption));

    // Fires for typing and for Refresh's own updates alike. Without the check, showing the
    // percentage of a new fit would call SetZoomText, which resets the fit to None.
    connect(cmbRatio, &QComboBox::currentTextChanged, this, [this](const QString &text) {
        if (!FBinding.Refreshing()) FModel.SetZoomText(text.trimmed().toStdString());
    });
    connect(btnLeft, &QPushButton::clicked, this, [this] { FModel.PreviousPage(); });
    connect(btnRight, &QPushButton::clicked, this, [this] { FModel.NextPage(); });
    // textEdited is emitted for typing only, not for the setText in UpdatePageText. Text that is
    // no number or no existing page is ignored: with 5 pages, typing 7 leaves the current page as
    // it is.
    connect(eedPageIndex, &QLineEdit::textEdited, this, [this](const QString &text) {
        if (!eedPageIndex->hasFocus()) return;
        bool ok = false;
        const int n = text.trimmed().toInt(&ok);
        if (ok && n >= 1 && n <= FModel.PageCount()) FModel.SetPage(n);
    });
    // The bars are the one place where the form changes the canvas's Scroll; dragging and range
    // changes get there through valueChanged.
    connect(hScrBar, &QScrollBar::valueChanged, this, [this](int value) {
        preview->Scroll.setX(value);
        preview->update();
    });
    connect(vScrBar, &QScrollBar::valueChanged, this, [this](int value) {
        preview->Scroll.setY(value);
        preview->update();
    });
    connect(preview, &TPXSPreviewCanvas::Dragged, this, [this](QPoint delta) {
        // setValue limits the result to the bar's range, so a drag stops at the page's edge.
        hScrBar->setValue(hScrBar->value() + delta.x());
        vScrBar->setValue(vScrBar->value() + delta.y());
    });
    connect(funcBtns, &TEMRFuncButtons::OnClick, this, [this](int index) { FuncButtonClick(index); });
}

void TPXSPreviewForm::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    LayoutControls();
}

void TPXSPreviewForm::LayoutControls()
{
    // At the initial 820 by 638 the canvas is 801 by 554 and ends at y 586, the horizontal bar
    // takes 587 to 603 and the function buttons start at 605.
    const int w = width(), h = height();
    // The paint box and the bars keep their distances to the window's edges.
    preview->setGeometry(0, 32, w - 19, h - 84);
    hScrBar->setGeometry(0, h - 51, w - 17, 16);
    vScrBar->setGeometry(w - 18, 32, 16, h - 84);
    funcBtns->setGeometry(0, h - 33, w, 33);
    vScrBar->setPageStep(preview->height());
    hScrBar->setPageStep(preview->width());
    vScrBar->setSingleStep(64);
    hScrBar->setSingleStep(64);
    // Must follow the new geometry, because the ranges are the page size minus the canvas size.
    // The zoom stays as it is.
    UpdateScrollBars();
}

bool TPXSPreviewForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == eedPageIndex && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        const bool result = QDialog::eventFilter(watched, event);
        // Delayed until the focus change is over, since UpdatePageText asks hasFocus to choose
        // between, say, 3 and 3 / 12. With this as context the call is dropped if the window goes
        // first.
        QTimer::singleShot(0, this, [this] { UpdatePageText(); });
        return result;
    }
    return QDialog::eventFilter(watched, event);
}

void TPXSPreviewForm::SetReportSet(TPXSCustomPapyrexSet &document)
{
    FModel.SetDocument(&document);
}

void TPXSPreviewForm::ClickFit(TPreviewFit fit)
{
    // Compared with the model's fit and not with the button's checked state, which the click has
    // already toggled.
    const bool down = FModel.Fit() != fit;
    FModel.ApplyFit(fit, down, preview->size(), DeviceDpiY(*preview));
}

void TPXSPreviewForm::UpdatePageText()
{
    const QString text = QString::fromStdString(FModel.PageText(eedPageIndex->hasFocus()));
    // An equal text is left alone, because setText would move the cursor to the end while the user
    // is typing.
    if (eedPageIndex->text() != text) eedPageIndex->setText(text);
}

void TPXSPreviewForm::Refresh()
{
    // Has to be alive before the zoom box is touched and until the method ends; the box's handler
    // tests it.
    const TFormBinding::TRefreshing refreshing(FBinding);
    setWindowTitle(QString::fromStdString(FModel.Caption()));
    const QString zoom = QString::fromStdString(FModel.ZoomText());
    // A preset is selected in the list; any other zoom, such as the 62 a fit may give, is only put
    // into the edit field. Equal text is skipped so that typing is not disturbed.
    if (cmbRatio->currentText() != zoom) {
        const int index = cmbRatio->findText(zoom);
        if (index >= 0)
            cmbRatio->setCurrentIndex(index);
        else
            cmbRatio->setEditText(zoom);
    }
    // Set from the model every time, which also undoes the toggle a checkable button performs on
    // its own when clicked.
    spdPageFit->setChecked(FModel.Fit() == TPreviewFit::Page);
    spdVerticalFit->setChecked(FModel.Fit() == TPreviewFit::Vertical);
    spdHorizontalFit->setChecked(FModel.Fit() == TPreviewFit::Horizontal);
    UpdatePageText();
    UpdateScrollBars();
    preview->update();
}

void TPXSPreviewForm::UpdateScrollBars()
{
    const QSize range = FModel.ScrollRange(preview->size(), DeviceDpiY(*preview));
    const auto apply = [](QScrollBar *bar, int maximum, int viewport) {
        // A maximum above 0 means the page is larger than the canvas: a page 1000 wide in a canvas
        // of 800 scrolls from 0 to 200. Otherwise the range collapses to 0, which moves the bar
        // and, through valueChanged, the canvas back to the origin.
        if (maximum > 0) {
            bar->setRange(0, maximum);
            bar->setPageStep(std::min(viewport, maximum));
            bar->setEnabled(true);
        } else {
            bar->setRange(0, 0);
            bar->setEnabled(false);
        }
    };
    apply(hScrBar, range.width(), preview->width());
    apply(vScrBar, range.height(), preview->height());
}

void TPXSPreviewForm::FuncButtonClick(int index)
{
    // All actions run inside the binding's command, so the exception the model's Save throws when
    // there is no page passes through it.
    FBinding.Command([&] {
        switch (index) {
        case 0: close(); break;
        case 2: FModel.PreviousPage(); break;
        case 3: FModel.NextPage(); break;
        case 4: FModel.ZoomOut(); break;
        case 5: FModel.ZoomIn(); break;
        case 6: Output(); break;
        case 7: PrintSetup(); break;
        case 8: PrintPages(); break;
        default: break;
        }
    });
}

void TPXSPreviewForm::Output()
{
    TFileChoice choice;
    choice.Mode = TFileChoice::TMode::Save;
    choice.Title = QStringLiteral("出力");
    choice.Filters = {QStringLiteral("Papyrex 印刷イメージ (*.pxp)"), QStringLiteral("bmpイメージ (*.bmp)"),
                      QStringLiteral("jpgイメージ (*.jpg *.jpeg)"), QStringLiteral("pngイメージ (*.png)"),
                      QStringLiteral("PDF 文書 (*.pdf)"), QStringLiteral("すべてのﾌｧｲﾙ (*)")};
    choice.SelectedFilter = QStringLiteral("bmpイメージ (*.bmp)");
    choice.DefaultSuffix = QStringLiteral("bmp");
    const QString path = FDialogs.ChooseFile(this, choice);
    // An empty path means no file was chosen, so nothing is saved or reported.
    if (path.isEmpty()) return;
    // Only the path goes to the model, not the selected filter. If saving throws, the message
    // below is not reached.
    FModel.Save(path.toStdString());
    TMessageDisplay::Show(this, TMessageDisplay::TKind::Information, QStringLiteral("保存しました。"));
}

void TPXSPreviewForm::PrintSetup()
{
    // The printer belongs to the document, so without one there is nothing to set up.
    if (!FModel.Document()) return;
    QPageSetupDialog dialog(&FModel.Document()->Printer(), this);
    dialog.exec();
    // The dialog changes the printer directly and the model sends no notification, so the paper
    // outline is brought up to date here.
    Refresh();
}

void TPXSPreviewForm::PrintPages()
{
    TPXSPrintDialog dialog(FModel.PageCount(), FDialogs, this);
    // Cancelling leaves the document's printer as it was; its settings are changed only in the
    // model's Print.
    if (dialog.exec() != QDialog::Accepted) return;
    FModel.Print(dialog.Request());
}

void TPXSPreviewForm::RestoreFitStyle()
{
    const std::optional<int> stored = regPos->ReadValue(QStringLiteral("FitStyle"));
    // The range check comes before the cast, so a missing or foreign registry value leaves the
    // model's initial fit in place.
    if (!stored || *stored < 1 || *stored > 3) return;
    const auto fit = static_cast<TPreviewFit>(*stored);
    // Once the window has its final size and its document.
    QTimer::singleShot(0, this, [this, fit] {
        RunGuarded(this, [&] { FModel.ApplyFit(fit, true, preview->size(), DeviceDpiY(*preview)); });
    });
}

} // namespace mirume
