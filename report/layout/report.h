// report/layout/report.h — one printable page layout: placed elements drawn in list order.
//
// How to build a layout in code and fill it:
//     TReport report;                               // the default printer's page (A4 at
//     report.SetPixelsPerInch(600);                 // 600 dpi without any printer)
//     report.SetPageSize(4961, 3508);
//     TPxElmText *name = report.Add<TPxElmText>();  // named "PxText1", caption "PxText1"
//     name->SetName("eedName");
//     name->SetBounds(600, 600, 3000, 800);         // report units (device pixels at 600 dpi)
//     name->SetCaption("山田 花子");
//     TPxElmImage *logo = report.Add<TPxElmImage>(); // SetGraphic(QImage) fills a picture
// A stored layout comes from a report-set template (report/output/pxreportset.h); a section
// class finds its elements by name (FindElement, or TCustomPapyrex's field binding).
#pragma once

// own
#include "report/layout/reportelement.h"

// std
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class QPaintDevice;
class QPainter;

namespace mirume {

class TReport : public TSerializable
{
public:
    // The default printer's page and resolution (report/layout/reportunits.h).
    explicit TReport(TSerializer *serializer = nullptr);
    ~TReport() override;

public: // queries
    std::string ClassName() const override { return "TReport"; }
    std::int32_t PixelsPerInch() const noexcept { return FPixelsPerInch; }
    std::int32_t PageWidth() const noexcept { return FPageSizeX; }
    std::int32_t PageHeight() const noexcept { return FPageSizeY; }
    const std::vector<std::string> &Properties() const noexcept { return FProperties; }
    std::size_t ElementCount() const noexcept { return FChilds.size(); }
    TReportElement *Element(std::size_t index) const { return FChilds.at(index).get(); }
    // In drawing order: the first is drawn first.
    std::vector<TReportElement *> Elements() const;
    // The first element named exactly so (case-sensitive); none when absent.
    TReportElement *FindElement(const std::string &name) const;
    template <class T>
    T *Find(const std::string &name) const
    {
        return dynamic_cast<T *>(FindElement(name));
    }
    std::vector<std::string> ElementNames() const;
    // Vertical dpi of the device ÷ PixelsPerInch.
    double DeviceScale(const QPaintDevice &device) const;
    // PixelsPerInch ÷ the screen's vertical dpi.
    double ScreenToReport() const;
    bool Destroying() const noexcept { return FDestroying; }

public: // commands
    void SetPixelsPerInch(std::int32_t ppi) { FPixelsPerInch = ppi; }
    void SetPageSize(std::int32_t width, std::int32_t height);
    void SetProperties(std::vector<std::string> lines) { FProperties = std::move(lines); }
    // A new element of class T appended to the list, named after its class ("PxText1", …).
    template <class T>
    T *Add()
    {
        auto element = std::make_unique<T>(nullptr);
        T *raw = element.get();
        Adopt(std::move(element));
        return raw;
    }
    // Destroys the element; a NextText chain through it closes over the gap.
    void Remove(TReportElement *element);
    // Fills the page white, then draws the visible elements in order. flags is kept for the
    // stored call form and must be 0.
    void Draw(QPainter &painter, int left, int flags, double zoom, int top);
    // A copy of every element (same names, same order), the resolution, page and properties.
    // A NextText link inside the source points, in the copy, at the copy's own element.
    std::unique_ptr<TReport> Clone() const;
    void Assign(const TReport &source);

public: // the stream's calls
    void WriteTo(TSerializer &serializer, TStreamWriter &stream) const override;
    bool ReadFrom(TSerializer &serializer, TStreamReader &stream) override;
    // Takes the listed elements out of the loader's list. An element listed twice, or a
    // repeated name, is a damaged template.
    void TakeOwnedFrom(TSerializableList &list);
    void RemoveFrom(TSerializableList &list) override;

private:
    friend class TReportElement;
    void Adopt(std::unique_ptr<TReportElement> element);

    std::vector<std::unique_ptr<TReportElement>> FChilds;
    std::vector<TReportElement *> FPendingChilds;   // read, not yet taken from the loader's list
    std::int32_t FPixelsPerInch;
    std::int32_t FPageSizeX;
    std::int32_t FPageSizeY;
    std::vector<std::string> FProperties;
    bool FDestroying = false;
};

} // namespace mirume
