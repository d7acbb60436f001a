// own
#include "report/preview/pxsprintdialog.h"

// lower layers
#include "report/output/printerutil.h"
#include "ui/controls/messagedisplay.h"
#include "ui/dialogs/dialogs.h"

// Qt
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace mirume {

// Turns the user's print choices into a TPrintRequest. The constructor fills the controls, wires
// their signals and sets the first enabled state; afterwards a change of printer or range mode
// runs UpdateEnabled. The print button goes through accept(), which keeps the dialog open until
// the PDF file name and the page range make sense. The caller then reads the controls through
// Request(), which does no checks of its own.
TPXSPrintDialog::TPXSPrintDialog(int pageCount, TDialogs &dialogs, QWidget *parent) : QDialog(parent), FDialogs(dialogs)
{
    setWindowTitle(QStringLiteral("印刷"));
    cmbPrinter = new QComboBox(this);
    for (const std::string &name : TPrinterUtil::GetPrinterNames()) cmbPrinter->addItem(QString::fromStdString(name));
    // Has to stay the last entry added: PdfChosen() knows it by its position.
    cmbPrinter->addItem(PdfEntryText());
    const int defaultIndex = cmbPrinter->findText(QString::fromStdString(TPrinterUtil::GetDefaultPrinterName()));
    // findText gives -1 when the default printer is not in the list; the last entry, the PDF
    // output, is taken then.
    cmbPrinter->setCurrentIndex(defaultIndex >= 0 ? defaultIndex : cmbPrinter->count() - 1);

    eedPdfFile = new QLineEdit(QDir::home().filePath(QStringLiteral("結果シート.pdf")), this);
    FBrowse = new QPushButton(QStringLiteral("参照..."), this);
    auto *pdfRow = new QHBoxLayout;
    pdfRow->addWidget(eedPdfFile, 1);
    pdfRow->addWidget(FBrowse);

    rdoAll = new QRadioButton(QStringLiteral("すべてのページ"), this);
    // Both radio buttons have the dialog as parent, so Qt keeps them exclusive although they sit
    // in different form rows.
    rdoRange = new QRadioButton(QStringLiteral("ページ指定"), this);
    rdoAll->setChecked(true);
    // A page count of 0 still gives the spin boxes the valid range 1..1.
    const int last = std::max(1, pageCount);
    spnFrom = new QSpinBox(this);
    spnFrom->setRange(1, last);
    spnFrom->setValue(1);
    spnTo = new QSpinBox(this);
    spnTo->setRange(1, last);
    spnTo->setValue(last);
    auto *rangeRow = new QHBoxLayout;
    rangeRow->addWidget(rdoRange);
    rangeRow->addWidget(spnFrom);
    rangeRow->addWidget(new QLabel(QStringLiteral("～"), this));
    rangeRow->addWidget(spnTo);
    rangeRow->addStretch(1);

    spnCopies = new QSpinBox(this);
    spnCopies->setRange(1, 999);
    spnCopies->setValue(1);
    chkCollate = new QCheckBox(QStringLiteral("部単位で印刷"), this);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("プリンタ"), cmbPrinter);
    form->addRow(QStringLiteral("出力ファイル"), pdfRow);
    form->addRow(QStringLiteral("印刷範囲"), rdoAll);
    form->addRow(QString(), rangeRow);
    form->addRow(QStringLiteral("部数"), spnCopies);
    form->addRow(QString(), chkCollate);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("印刷"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("キャンセル"));
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);

    // The renamed button keeps its accept role, so clicking it lands in the checking accept()
    // below.
    connect(buttons, &QDialogButtonBox::accepted, this, &TPXSPrintDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &TPXSPrintDialog::reject);
    connect(cmbPrinter, &QComboBox::currentIndexChanged, this, [this] { UpdateEnabled(); });
    connect(rdoRange, &QRadioButton::toggled, this, [this] { UpdateEnabled(); });
    connect(FBrowse, &QPushButton::clicked, this, [this] {
        TFileChoice choice;
        choice.Mode = TFileChoice::TMode::Save;
        choice.Title = QStringLiteral("PDF に出力");
        choice.Filters = {QStringLiteral("PDF (*.pdf)")};
        choice.InitialPath = eedPdfFile->text();
        const QString file = FDialogs.ChooseFile(this, choice);
        // An empty answer means the choice was cancelled; the path typed before stays.
        if (!file.isEmpty()) eedPdfFile->setText(file);
    });
    // The selections above were made before the signals were connected, so the first state is set
    // by hand.
    UpdateEnabled();
}

QString TPXSPrintDialog::PdfEntryText()
{
    return QStringLiteral("PDF に出力");
}

// Compares positions, not texts, so a printer that happened to bear the same name would not count
// as the PDF output.
bool TPXSPrintDialog::PdfChosen() const
{
    return cmbPrinter->currentIndex() == cmbPrinter->count() - 1;
}

void TPXSPrintDialog::UpdateEnabled()
{
    eedPdfFile->setEnabled(PdfChosen());
    FBrowse->setEnabled(PdfChosen());
    spnFrom->setEnabled(rdoRange->isChecked());
    spnTo->setEnabled(rdoRange->isChecked());
}

// Fills either PdfFile or PrinterName and leaves the other empty. FromPage and ToPage are copied
// even when AllPages is set, so AllPages has to be looked at first.
TPrintRequest TPXSPrintDialog::Request() const
{
    TPrintRequest request;
    if (PdfChosen())
        request.PdfFile = eedPdfFile->text().trimmed().toStdString();
    else
        request.PrinterName = cmbPrinter->currentText().toStdString();
    request.AllPages = rdoAll->isChecked();
    request.FromPage = spnFrom->value();
    request.ToPage = spnTo->value();
    request.Copies = spnCopies->value();
    request.Collate = chkCollate->isChecked();
    return request;
}

void TPXSPrintDialog::accept()
{
    // Trimmed as in Request(), so a name of blanks alone is refused here instead of arriving there
    // empty.
    if (PdfChosen() && eedPdfFile->text().trimmed().isEmpty()) {
        TMessageDisplay::Show(this, TMessageDisplay::TKind::Warning, QStringLiteral("PDF の出力先ファイル名を指定してください。"));
        return;
    }
    // Equal values pass and mean one page; 5 to 3 is refused. With all pages chosen the spin boxes
    // are not compared.
    if (rdoRange->isChecked() && spnFrom->value() > spnTo->value()) {
        TMessageDisplay::Show(this, TMessageDisplay::TKind::Warning, QStringLiteral("開始ページが終了ページより後ろです。"));
        return;
    }
    QDialog::accept();
}

} // namespace mirume
