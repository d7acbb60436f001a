// report/output/pxreportset.h — a report-set template (.pxs): page settings and an ordered
// list of section templates (page headers, bodies, page footers).
//
// File: 64-bit length of the rest, then one object stream whose root is the TPxReportSet.
//
// How to build a template in code (the result sheets' templates are built this way):
//     TPxReportSet set;                        // default page; A4 at 600 dpi without printer
//     set.SetName("結果シート");
//     auto section = std::make_unique<TPXSSection>();
//     section->SetSectionName("Body");
//     section->Report()->SetPixelsPerInch(set.PixelsPerInch());
//     section->Report()->SetPageSize(set.PageWidth(), set.PageHeight() / 2);
//     section->Report()->Add<TPxElmText>()->SetName("eedName");
//     set.AddSection(std::move(section));
//     set.SaveToFile("ResultSheet.pxs");
// and how to fill and show it: subclass TPXSCustomPapyrexSet (pxscustompapyrexset.h).
#pragma once

// own
#include "report/output/pxssection.h"

// lower layers
#include "core/serializable.h"

// std
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace mirume {

class TPxReportSet : public TSerializable
{
public:
    // Page, resolution, paper and orientation of the default printer.
    explicit TPxReportSet(TSerializer *serializer = nullptr);
    ~TPxReportSet() override;

public: // loading and saving whole files
    // A damaged file throws the stream's EDeserializeException (or a class-not-found error
    // naming the class); nothing half-loaded is returned.
    static std::unique_ptr<TPxReportSet> LoadFromBytes(std::string_view bytes);
    // A missing or unreadable file throws the file error.
    static std::unique_ptr<TPxReportSet> LoadFromFile(const std::string &path);
    std::string SaveToBytes() const;
    // Written beside the target and renamed over it.
    void SaveToFile(const std::string &path) const;

public: // queries
    std::string ClassName() const override { return "TPxReportSet"; }
    const std::string &Name() const noexcept { return FName; }
    std::int32_t PageWidth() const noexcept { return FPageWidth; }
    std::int32_t PageHeight() const noexcept { return FPageHeight; }
    std::int32_t PixelsPerInch() const noexcept { return FPixelsPerInch; }
    // 0 postcard, 1 A3, 2 A4, 3 B4, 4 A5, 5 B5.
    std::uint8_t PaperType() const noexcept { return FPaperType; }
    // 0 portrait, 1 landscape.
    std::uint8_t PaperOrient() const noexcept { return FPaperOrient; }
    double DefaultRatio() const noexcept { return FDefaultRatio; }
    std::size_t SectionCount() const noexcept { return FSections.size(); }
    TPXSSection *Section(std::size_t index) const { return FSections.at(index).get(); }
    // The first section template of that name; none when absent.
    TPXSSection *FindSection(const std::string &name) const;
    // The objects of the loaded file that no report object took over (the property bags).
    const TSerializableList &Objects() const noexcept { return FObjects; }

public: // commands
    void SetName(const std::string &name) { FName = name; }
    void SetPageSize(std::int32_t width, std::int32_t height);
    void SetPixelsPerInch(std::int32_t ppi) { FPixelsPerInch = ppi; }
    void SetPaperType(std::uint8_t type) { FPaperType = type; }
    void SetPaperOrient(std::uint8_t orient) { FPaperOrient = orient; }
    void SetDefaultRatio(double ratio) { FDefaultRatio = ratio; }
    TPXSSection *AddSection(std::unique_ptr<TPXSSection> section);

public: // the stream's calls
    void WriteTo(TSerializer &serializer, TStreamWriter &stream) const override;
    bool ReadFrom(TSerializer &serializer, TStreamReader &stream) override;
    void TakeOwnedFrom(TSerializableList &list);

private:
    std::string FName;
    std::vector<std::unique_ptr<TPXSSection>> FSections;
    std::vector<TPXSSection *> FPendingSections;
    std::int32_t FPageWidth;
    std::int32_t FPageHeight;
    std::int32_t FPixelsPerInch;
    std::uint8_t FPaperType;
    std::uint8_t FPaperOrient;
    double FDefaultRatio = 1.0;
    TSerializableList FObjects;
};

// Makes the report and report-set classes known to the object stream; any number of calls.
void RegisterReportSetClasses();

} // namespace mirume
