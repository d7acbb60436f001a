// report/preview/pxspreviewform.h — the preview window of a report-set document: pages at a
// chosen zoom with the printer's paper outline, paging, fitting, dragging, printing and saving.
// Its rules are in TPXSPreviewModel; the window binds controls to it.
#pragma once

// own
#include "report/preview/pxspreviewmodel.h"

// lower layers
#include "ui/formkit.h"

// Qt
#include <QDialog>

// std
#include <string>
#include <QPoint>

class QComboBox;
class QLabel;
class QPushButton;
class QScrollBar;
class QToolButton;

namespace mirume {

class TDialogs;

class TEMREdit;
class TEMRFuncButtons;
class TPXSCustomPapyrexSet;
class TRegFormPositionRegister;

// The paint box: draws through the model and scrolls by dragging.
class TPXSPreviewCanvas : public QWidget
{
    Q_OBJECT

public:
    TPXSPreviewCanvas(TPXSPreviewModel &model, QWidget *parent);
    QPoint Scroll;

signals:
    void Dragged(QPoint delta);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    TPXSPreviewModel &FModel;
    bool FDragging = false;
    QPoint FLastMouse;
};

class TPXSPreviewForm : public QDialog
{
    Q_OBJECT

public:
    // Its file dialogs go through dialogs, which outlive the window.
    explicit TPXSPreviewForm(TDialogs &dialogs, QWidget *parent = nullptr);
    ~TPXSPreviewForm() override;

    // Shows the document's built pages modally; the window is freed afterwards.
    static void Preview(TPXSCustomPapyrexSet &document, TDialogs &dialogs, QWidget *parent = nullptr);

public: // queries
    TPXSPreviewModel &Model() noexcept { return FModel; }

public: // commands
    void SetReportSet(TPXSCustomPapyrexSet &document);
    void SetPage(int n) { FModel.SetPage(n); }
    // A fit button's click: the pressed button is released, another one pressed; the fit is
    // applied either way.
    void ClickFit(TPreviewFit fit);
    void UpdatePageText();

public: // the controls, named as the window's layout names them
    QLabel *Label1 = nullptr;
    QComboBox *cmbRatio = nullptr;
    QPushButton *btnLeft = nullptr;
    TEMREdit *eedPageIndex = nullptr;
    QPushButton *btnRight = nullptr;
    QToolButton *spdPageFit = nullptr;
    QToolButton *spdVerticalFit = nullptr;
    QToolButton *spdHorizontalFit = nullptr;
    TPXSPreviewCanvas *preview = nullptr;
    QScrollBar *hScrBar = nullptr;
    QScrollBar *vScrBar = nullptr;
    TEMRFuncButtons *funcBtns = nullptr;

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void BuildControls();
    void LayoutControls();
    void Refresh();
    void UpdateScrollBars();
    void FuncButtonClick(int index);
    void Output();
    void PrintSetup();
    void PrintPages();
    void RestoreFitStyle();

    TPXSPreviewModel FModel;
    TDialogs &FDialogs;
    TRegFormPositionRegister *regPos = nullptr;
    TFormBinding FBinding{this, [this] { Refresh(); }};
    TConnection FModelConnection;
};

} // namespace mirume
