// report/output/printerutil.h — the printers of the desktop (CUPS through Qt PrintSupport)
// and the paper and orientation codes of report templates.
//
// A machine without any printer still prints: the document's printer is then Qt's PDF
// output, A4 at 600 dpi, and setting a printer up does nothing.
#pragma once

// Qt
#include <QPageSize>

// std
#include <string>
#include <vector>

class QPrinter;

namespace mirume {

class TPrinterUtil
{
public:
    // Reads the printer's papers. A printer that reports none throws Exception
    // "GetPaperNumbers: Cannot get nPapers"; the PDF output offers every standard paper.
    explicit TPrinterUtil(QPrinter &printer);

public: // queries
    // Every printer the desktop offers, in its order.
    static std::vector<std::string> GetPrinterNames();
    // -1 when absent.
    static int IndexOfPrinter(const std::string &name);
    // The first 32 characters of the default printer's name; empty without printers.
    static std::string GetDefaultPrinterName();
    // The code of the printer's paper (PaperTypeOf).
    int GetPaperType() const;
    // 0 portrait, 1 landscape.
    int GetOrientation() const;
    const std::vector<QPageSize> &Papers() const noexcept { return FPapers; }

public: // commands
    // Selects the printer (when a name is given), resets its page to the driver's default,
    // then sets the paper of the code (A4 for an unknown one) and the orientation (1
    // landscape, else portrait). A setting the printer refuses does not stop the rest: the
    // refusals come back, one Japanese message each, for the caller to show or print.
    [[nodiscard]] std::vector<std::string> SetupPrinter(const std::string &name, int paperType, int orientation,
                                                        int defaultSource);

private:
    QPrinter &FPrinter;
    std::vector<QPageSize> FPapers;
};

} // namespace mirume
