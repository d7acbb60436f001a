// own
#include "report/output/printerutil.h"

// lower layers
#include "core/exceptions.h"
#include "report/layout/reportunits.h"

// Qt
#include <QPageLayout>
#include <QPrinter>
#include <QPrinterInfo>

namespace mirume {

// Maps the template's paper and orientation codes onto a QPrinter and lists the desktop's
// printers. An instance keeps a reference to the printer, which must outlive it, and takes its
// paper list once, at construction. SetupPrinter changes that same printer, so the paper and
// orientation queries afterwards answer with what it accepted.
TPrinterUtil::TPrinterUtil(QPrinter &printer) : FPrinter(printer)
{
    if (printer.outputFormat() == QPrinter::PdfFormat) {
        // PDF output has no driver to ask, so the list comes from Qt's own size ids; Custom is
        // left out because it has no dimensions of its own.
        for (int id = 0; id < QPageSize::LastPageSize; ++id)
            if (id != QPageSize::Custom) FPapers.emplace_back(static_cast<QPageSize::PageSizeId>(id));
    } else {
        for (const QPageSize &size : QPrinterInfo(printer).supportedPageSizes()) FPapers.push_back(size);
    }
    if (FPapers.empty()) throw Exception("GetPaperNumbers: Cannot get nPapers");
}

std::vector<std::string> TPrinterUtil::GetPrinterNames()
{
    std::vector<std::string> names;
    for (const QString &name : QPrinterInfo::availablePrinterNames()) names.push_back(name.toStdString());
    return names;
}

int TPrinterUtil::IndexOfPrinter(const std::string &name)
{
    const std::vector<std::string> names = GetPrinterNames();
    for (std::size_t i = 0; i < names.size(); ++i)
        if (names[i] == name) return static_cast<int>(i);
    return -1;
}

std::string TPrinterUtil::GetDefaultPrinterName()
{
    return QPrinterInfo::defaultPrinterName().left(32).toStdString();
}

int TPrinterUtil::GetPaperType() const
{
    // 2 comes back for A4 and also for a paper the table does not know.
    return PaperTypeOf(FPrinter.pageLayout().pageSize());
}

int TPrinterUtil::GetOrientation() const
{
    return FPrinter.pageLayout().orientation() == QPageLayout::Landscape ? 1 : 0;
}

std::vector<std::string> TPrinterUtil::SetupPrinter(const std::string &name, int paperType, int orientation,
                                                    int /*defaultSource*/)
{
    std::vector<std::string> refused;
    if (!name.empty() && FPrinter.outputFormat() == QPrinter::NativeFormat) FPrinter.setPrinterName(QString::fromStdString(name));
    // The default page is asked for after the name is set, so it belongs to the newly chosen
    // printer; a template paper refused below then leaves this default in force.
    if (FPrinter.outputFormat() == QPrinter::NativeFormat) {
        const QPrinterInfo info(FPrinter);
        if (!info.isNull()) FPrinter.setPageSize(info.defaultPageSize());
    }
    if (!FPrinter.setPageSize(PaperOfType(paperType)))
        refused.push_back("プリンタ " + FPrinter.printerName().toStdString() + " は用紙 "
                          + PaperOfType(paperType).name().toStdString() + " を設定できません。");
    if (!FPrinter.setPageOrientation(orientation == 1 ? QPageLayout::Landscape : QPageLayout::Portrait))
        refused.push_back("プリンタ " + FPrinter.printerName().toStdString() + " は用紙の向きを設定できません。");
    return refused;
}

} // namespace mirume
