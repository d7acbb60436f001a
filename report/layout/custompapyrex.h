// report/layout/custompapyrex.h — something that prints one report and fills its elements.
// A subclass names the elements it fills in DeclareFields; BindFields then stores each
// element whose name matches a declared field (of a matching class) in that field:
//
//     class TNameSection : public TPXSCustomSection {
//         TPxElmText *eedName = nullptr;
//         void DeclareFields(TPxFieldBinder &binder) override { binder.Field("eedName", eedName); }
//     };
#pragma once

// lower layers
#include "core/serializable.h"

// std
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QPagedPaintDevice;

namespace mirume {

class TReport;
class TReportElement;

class TPxFieldBinder
{
public:
    template <class T>
    void Field(const std::string &name, T *&slot)
    {
        FSlots.push_back({name, [&slot](TReportElement *element) {
                              if (auto *typed = dynamic_cast<T *>(element)) slot = typed;
                          }});
    }

private:
    friend class TCustomPapyrex;
    struct TSlot
    {
        std::string Name;
        std::function<void(TReportElement *)> Store;
    };
    std::vector<TSlot> FSlots;
};

class TCustomPapyrex : public TSerializable
{
public:
    explicit TCustomPapyrex(TSerializer *serializer);
    ~TCustomPapyrex() override;

public: // queries
    std::string ClassName() const override { return "TCustomPapyrex"; }
    TReport *Report() const noexcept { return FReport; }

public: // events
    std::function<void(TCustomPapyrex &)> OnReport;
    // True when another page follows; unassigned means no.
    std::function<bool(TCustomPapyrex &)> OnNextPage;

public: // commands
    // Makes the report this object prints; the base makes none.
    virtual void CreateReport();
    // EPxRepNotReadyException without a report. Elements without a field and fields without
    // an element are left alone.
    void BindFields();
    // Frees the report and makes it again.
    void ResetReport();
    // Standalone printing: the report on each page at zoom 1, while OnNextPage says so.
    void Print(QPagedPaintDevice &device);

public: // the stream's calls
    void WriteTo(TSerializer &serializer, TStreamWriter &stream) const override;
    bool ReadFrom(TSerializer &serializer, TStreamReader &stream) override;

protected:
    virtual void DeclareFields(TPxFieldBinder &binder);
    // An owned report (made by CreateReport) or one that belongs to a subclass's own object.
    void SetOwnedReport(std::unique_ptr<TReport> report);

    TReport *FReport = nullptr;
    TReport *FLoadedReport = nullptr;   // read from a stream; owned by the loader's list

private:
    std::unique_ptr<TReport> FOwnedReport;
};

} // namespace mirume
