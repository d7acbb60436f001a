// report/preview/pxspreviewmodel.h — the preview window's state and rules without widgets:
// the page shown, the zoom and its presets, the fit styles, the scroll ranges, painting the
// visible part of the page, saving and printing. The window only forwards its events here.
#pragma once

// lower layers
#include "core/changenotifier.h"

// Qt
#include <QPoint>
#include <QSize>

// std
#include <functional>
#include <string>
#include <vector>

class QPainter;

namespace mirume {

class TPXSCustomPapyrexSet;

// As stored under "PXSPreview.FitStyle": 0 none, 1 page, 2 vertical, 3 horizontal.
enum class TPreviewFit { None = 0, Page = 1, Vertical = 2, Horizontal = 3 };

// Where the print dialog sends the pages.
struct TPrintRequest
{
    std::string PrinterName;   // a CUPS printer; ignored when PdfFile is set
    std::string PdfFile;       // "PDF に出力": the file the pages go to
    bool AllPages = true;
    int FromPage = 1;
    int ToPage = 1;
    int Copies = 1;
    bool Collate = false;
};

class TPXSPreviewModel
{
public:
    TPXSPreviewModel();

public: // queries
    // "800", "400", … "10": the zoom presets in list order.
    static const std::vector<std::string> &ZoomPresets();
    TPXSCustomPapyrexSet *Document() const noexcept { return FDocument; }
    int CurrentPage() const noexcept { return FCurrentPage; }   // 1-based; 0 without document
    int PageCount() const;
    // The window's caption: 「印刷プレビュー」, then the document's title (its report set's
    // name, as 「献立レイアウト」) when it has one.
    std::string Caption() const;
    // The page number alone while the page field has the focus, else "n / count".
    std::string PageText(bool editHasFocus) const;
    const std::string &ZoomText() const noexcept { return FZoomText; }
    // The zoom text read as a number (100 when it is none) ÷ 100.
    double Zoom() const;
    TPreviewFit Fit() const noexcept { return FFit; }
    // The zoom in percent at which the page fits the viewport (width, height or both).
    int FitPercent(TPreviewFit fit, QSize viewport, int screenDpi) const;
    // The page at the current zoom on the screen, in pixels.
    QSize ScaledPageSize(int screenDpi) const;
    // How far the page can scroll in a viewport: 0 where it fits.
    QSize ScrollRange(QSize viewport, int screenDpi) const;
    // The printer's paper at the current zoom, in screen pixels.
    QSize PaperOutline(int screenDpi) const;
    [[nodiscard]] TConnection OnChanged(std::function<void()> listener);

public: // commands
    void SetDocument(TPXSCustomPapyrexSet *document);
    // Ignored when n is the current page, below 1 or beyond the page count; true if shown.
    bool SetPage(int n);
    void NextPage() { SetPage(FCurrentPage + 1); }
    void PreviousPage() { SetPage(FCurrentPage - 1); }
    // Typed or chosen by the user: the fit buttons go up.
    void SetZoomText(const std::string &text);
    // F5: the next smaller preset; F6: the next larger one. Nothing when there is none.
    void ZoomOut();
    void ZoomIn();
    // A fit button: applies its zoom (not a user change) and leaves it down (down = true) or
    // all buttons up.
    void ApplyFit(TPreviewFit fit, bool down, QSize viewport, int screenDpi);
    // Paints the viewport: white, the page at its place, the paper outline, grey beyond it.
    void Paint(QPainter &painter, QSize viewport, QPoint scroll) const;
    // By the file's extension (see report/output/pagefiles.h): the current page, or the
    // whole document for .pdf and .pxp.
    void Save(const std::string &path);
    void Print(const TPrintRequest &request);

private:
    TPXSCustomPapyrexSet *FDocument = nullptr;   // not owned
    int FCurrentPage = 0;
    std::string FZoomText = "100";
    TPreviewFit FFit = TPreviewFit::None;
    TChangeNotifier FNotifier;
};

} // namespace mirume
