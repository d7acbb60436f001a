// report/preview/pxsprintdialog.h — the preview's print dialog: the desktop's printers and
// always "PDF に出力", the page range, copies and collation.
#pragma once

// own
#include "report/preview/pxspreviewmodel.h"

// Qt
#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace mirume {

class TDialogs;

class TPXSPrintDialog : public QDialog
{
    Q_OBJECT

public:
    // Pages 1..pageCount; all pages, one copy, not collated; the default printer, or the PDF
    // output when the desktop has no printer.
    // The PDF file is chosen through dialogs, which outlive the dialog.
    TPXSPrintDialog(int pageCount, TDialogs &dialogs, QWidget *parent = nullptr);

public: // queries
    TPrintRequest Request() const;
    static QString PdfEntryText();

public: // the controls, for tests
    QComboBox *cmbPrinter = nullptr;
    QLineEdit *eedPdfFile = nullptr;
    QRadioButton *rdoAll = nullptr;
    QRadioButton *rdoRange = nullptr;
    QSpinBox *spnFrom = nullptr;
    QSpinBox *spnTo = nullptr;
    QSpinBox *spnCopies = nullptr;
    QCheckBox *chkCollate = nullptr;

public slots:
    void accept() override;

private:
    void UpdateEnabled();
    bool PdfChosen() const;

    QPushButton *FBrowse = nullptr;
    TDialogs &FDialogs;
};

} // namespace mirume
