// report/layout/pxelmtext.h — the text element: a caption in one font, aligned, optionally
// wrapped, clipped, rotated or spread evenly over its box. Text that does not fit a wrapped
// box flows into the next element of a NextText chain when the page is drawn.
#pragma once

// own
#include "report/layout/reportelement.h"
#include "report/layout/reportunits.h"

// std
#include <cstdint>
#include <string>
#include <vector>

namespace mirume {

// One placed character: X and Y in device pixels of the layout's device (zoom 1,
// page-relative), Width in font pixels, Text the character (UTF-8).
struct TPxElmTextCharPos
{
    std::int32_t X = 0;
    std::int32_t Y = 0;
    std::int32_t Width = 0;
    std::string Text;
    bool operator==(const TPxElmTextCharPos &) const = default;
};

struct TPxTextLayout
{
    std::vector<TPxElmTextCharPos> Chars;
    std::string Overflow;   // lines that did not fit, each followed by CR LF
    int Width = 0;          // widest line, device pixels
    int Height = 0;         // device pixels
};

enum class TPxAlign : std::int32_t { taLeftJustify = 0, taRightJustify = 1, taCenter = 2 };

class TPxElmText : public TReportElement
{
public:
    explicit TPxElmText(TSerializer *serializer);
    // Elements whose NextText was this one flow into this one's next instead.
    ~TPxElmText() override;

public: // queries
    std::string ClassName() const override { return "TPxElmText"; }
    const std::string &Caption() const noexcept { return FCaption; }
    const TPxFont &Font() const noexcept { return FFont; }
    bool AutoSize() const noexcept { return FAutoSize; }
    bool Transparent() const noexcept { return FTransparent; }
    TPxAlign Align() const noexcept { return FAlign; }
    bool Wordwrap() const noexcept { return FWordwrap; }
    bool Clipping() const noexcept { return FClipping; }
    // Tenths of a degree, counter-clockwise.
    std::int32_t Orientation() const noexcept { return FOrientation; }
    bool EqualSpacing() const noexcept { return FEqualSpacing; }
    TPxElmText *NextText() const noexcept { return FNextText; }
    // Font pixels added after every character and to every line height.
    double CharacterGap() const noexcept { return FCharacterGap; }
    double LineGap() const noexcept { return FLineGap; }
    // Overflow received from the previous element of the chain at the last drawing.
    const std::string &FlowText() const noexcept { return FFlowText; }
    bool LayoutDirty() const noexcept { return FLayoutDirty; }
    // Lays the flow text and the caption out for a device of the given vertical dpi, at zoom 1.
    TPxTextLayout Layout(double deviceDpi) const;

public: // commands
    void SetCaption(const std::string &caption);
    // Takes effect at once: with AutoSize on, the element is resized to the new font.
    void SetFont(const TPxFont &font);
    // The colour alone: no new layout.
    void SetFontColor(TPxColor color) { FFont.Color = color; }
    void SetAutoSize(bool autoSize);
    void SetTransparent(bool transparent) { FTransparent = transparent; }
    void SetAlign(TPxAlign align) { FAlign = align; }
    void SetWordwrap(bool wordwrap) { FWordwrap = wordwrap; }
    void SetClipping(bool clipping) { FClipping = clipping; }
    void SetOrientation(std::int32_t tenths) { FOrientation = tenths; }
    void SetEqualSpacing(bool equal) { FEqualSpacing = equal; }
    void SetCharacterGap(double gap);
    void SetLineGap(double gap);
    void SetFlowText(const std::string &text);
    // Links this element to flow into target; a link that would close a cycle is refused
    // (false) and the old link stays. None drops the link.
    bool SetNextText(TPxElmText *target);
    void InvalidateLayout() { FLayoutDirty = true; }
    // With an owner and AutoSize on: the box takes the size of the laid-out text, anchored by
    // the alignment. Clears the dirty mark in any case.
    void UpdateAutoSize();
    // With an owner: shrinks the font until the laid-out text fits the box (or size 1).
    void FitFontToBounds();
    void Draw(QPainter &painter, int left, double zoom, int top) override;

public: // the stream's calls
    void WriteTo(TSerializer &serializer, TStreamWriter &stream) const override;
    bool ReadFrom(TSerializer &serializer, TStreamReader &stream) override;

protected:
    void AssignFields(const TReportElement &source) override;
    void InitInOwner() override;

private:
    // Rotates a point relative to the element's top-left corner by the orientation.
    void Rotate(double x, double y, double &u, double &v) const;

    std::string FCaption;
    TPxFont FFont;
    bool FAutoSize = true;
    bool FTransparent = false;
    TPxAlign FAlign = TPxAlign::taLeftJustify;
    bool FWordwrap = false;
    bool FClipping = false;
    std::int32_t FOrientation = 0;
    bool FEqualSpacing = false;
    TPxElmText *FNextText = nullptr;   // not owned
    double FCharacterGap = 0;
    double FLineGap = 0;
    bool FLayoutDirty = false;
    std::string FFlowText;
};

// On a device of exactly two colours text prints in the grey of its darkest channel.
TPxColor TextColorForDevice(TPxColor color, bool twoColourDevice);

} // namespace mirume
