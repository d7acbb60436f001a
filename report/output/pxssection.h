// report/output/pxssection.h — a section template of a report set: a named report marked as
// page header, body or page footer.
#pragma once

// lower layers
#include "core/serializable.h"

// std
#include <cstdint>
#include <memory>
#include <string>

class QPainter;

namespace mirume {

class TReport;

enum class TPXSSectionType : std::uint8_t { PageHeader = 0, Body = 1, PageFooter = 2 };

class TPXSSection : public TSerializable
{
public:
    // "Section", a body, with an empty report of the default page.
    explicit TPXSSection(TSerializer *serializer = nullptr);
    ~TPXSSection() override;

public: // queries
    std::string ClassName() const override { return "TPXSSection"; }
    const std::string &SectionName() const noexcept { return FSectionName; }
    TPXSSectionType SectionType() const noexcept { return FSectionType; }
    TReport *Report() const noexcept { return FReport.get(); }
    std::unique_ptr<TPXSSection> Clone() const;

public: // commands
    void SetSectionName(const std::string &name) { FSectionName = name; }
    void SetSectionType(TPXSSectionType type) { FSectionType = type; }
    void SetReport(std::unique_ptr<TReport> report);
    void Draw(QPainter &painter, int left, double zoom, int top);

public: // the stream's calls
    void WriteTo(TSerializer &serializer, TStreamWriter &stream) const override;
    bool ReadFrom(TSerializer &serializer, TStreamReader &stream) override;
    void TakeOwnedFrom(TSerializableList &list);
    void RemoveFrom(TSerializableList &list) override;

private:
    std::string FSectionName = "Section";
    TPXSSectionType FSectionType = TPXSSectionType::Body;
    std::unique_ptr<TReport> FReport;
    TReport *FPendingReport = nullptr;   // read, not yet taken from the loader's list
};

} // namespace mirume
