// report/layout/reportelement.h — one placed thing on a report page: a named rectangle in
// report units (device pixels at the report's resolution, origin top-left, y downwards).
#pragma once

// lower layers
#include "core/serializable.h"

// std
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class QPainter;

namespace mirume {

class TPropertySerializer;
class TReport;

// Left, Top, Right, Bottom in report units; never normalised.
struct TPxRect
{
    std::int32_t Left = 0;
    std::int32_t Top = 0;
    std::int32_t Right = 0;
    std::int32_t Bottom = 0;
    // In 64 bits and clamped: the edges of a damaged file may lie further apart than an int holds.
    std::int32_t Width() const { return Clamp(std::int64_t(Right) - Left); }
    std::int32_t Height() const { return Clamp(std::int64_t(Bottom) - Top); }
    bool operator==(const TPxRect &) const = default;

private:
    static std::int32_t Clamp(std::int64_t v)
    {
        return static_cast<std::int32_t>(v < INT32_MIN ? INT32_MIN : (v > INT32_MAX ? INT32_MAX : v));
    }
};

class TReportElement : public TSerializable
{
public:
    explicit TReportElement(TSerializer *serializer);
    // Elements linked to this one through NextText are unlinked (see TPxElmText).
    ~TReportElement() override;

public: // queries
    std::string ClassName() const override { return "TReportElement"; }
    TReport *Owner() const noexcept { return FOwner; }
    const std::string &Name() const noexcept { return FName; }
    bool Visible() const noexcept { return FVisible; }
    bool Lock() const noexcept { return FLock; }
    virtual TPxRect GetBounds() const;
    std::int32_t Left() const { return GetBounds().Left; }
    std::int32_t Top() const { return GetBounds().Top; }
    std::int32_t Width() const { return GetBounds().Width(); }
    std::int32_t Height() const { return GetBounds().Height(); }
    // Text elements whose NextText is this one, and the one this one flows into.
    const std::vector<TReportElement *> &Links() const noexcept { return FLinks; }

public: // commands
    // Without an owner the name becomes empty. Otherwise trailing ASCII digits are cut from
    // the stem (its first character always stays) and the name is stem + the smallest n ≥ 1
    // that no other element of the owner has.
    void MakeUniqueName(const std::string &stem);
    // EPxRepNotAssignOwner without owner, EPxRepDuplicateIdentifier when another element of
    // the owner has the name; renaming to the current name succeeds.
    void SetName(const std::string &name);
    void SetVisible(bool visible) { FVisible = visible; }
    void SetLock(bool lock) { FLock = lock; }
    virtual void SetBounds(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom);
    // Left keeps Width, Top keeps Height, Width and Height keep Left and Top.
    void SetLeft(std::int32_t left);
    void SetTop(std::int32_t top);
    void SetWidth(std::int32_t width);
    void SetHeight(std::int32_t height);
    // Draws at zoom, the page's top-left corner at (left, top) device pixels of the painter.
    // A plain element (only a stored file makes one) draws nothing.
    virtual void Draw(QPainter &painter, int left, double zoom, int top);
    // A new element of the same class referring to the same owner but not in its list,
    // named like this one made unique.
    std::unique_ptr<TReportElement> Clone() const;
    // A copy appended to the owner, with a fresh unique name; none without an owner.
    TReportElement *Duplicate() const;
    // Owner, MakeUniqueName(source's name), visibility, lock, rectangle, then the class's own
    // fields (AssignFields).
    void Assign(const TReportElement &source);

public: // the stream's calls
    void WriteTo(TSerializer &serializer, TStreamWriter &stream) const override;
    bool ReadFrom(TSerializer &serializer, TStreamReader &stream) override;
    // Takes what the element owns (a chart's entity) out of the loader's list.
    virtual void TakeOwnedFrom(TSerializableList &list);

protected:
    friend class TReport;
    friend class TPxElmText;
    // Copies the class's own fields; the base has none.
    virtual void AssignFields(const TReportElement &source);
    // Runs once the element has joined an owner: names it after the class's stem and sets
    // the defaults that depend on the owner's resolution.
    virtual void InitInOwner();
    // The base part of the payload: the bag with owner, name, rectangle, visibility and lock.
    void WriteElementBag(TSerializer &serializer, TStreamWriter &stream) const;
    void ReadElementBag(const TPropertySerializer &bag);
    // The scale of this element's owner on the painter's device, times zoom.
    double Scale(const QPainter &painter, double zoom) const;
    // Called on every element in FLinks of an element that is going away.
    virtual void LinkedElementGone(TReportElement *gone);
    void AddLink(TReportElement *element);
    void RemoveLink(TReportElement *element);

    TReport *FOwner = nullptr;   // not owned
    bool FVisible = true;
    std::string FName;
    TPxRect FBounds;
    bool FLock = false;
    std::vector<TReportElement *> FLinks;   // not owned
};

} // namespace mirume
