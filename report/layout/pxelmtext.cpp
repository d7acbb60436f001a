// own
#include "report/layout/pxelmtext.h"
#include "report/layout/objectlist.h"
#include "report/layout/pxrepexceptions.h"
#include "report/layout/report.h"

// lower layers
#include "core/propertyserializer.h"
#include "core/serializer.h"
#include "core/stream.h"

// Qt
#include <QFontMetricsF>
#include <QHash>
#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <QPolygon>

// std
#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <set>

namespace mirume {

namespace {

// Stored sizes outside this range could only come from a damaged file; they would make the
// glyph rasteriser allocate without bound.
constexpr std::int32_t MaxFontSize = 1000;
// Applies to both gaps, in either direction. Unlike the font size, which is clamped, a gap beyond
// this is refused by ReadDouble and the element keeps the value it had.
constexpr double MaxGap = 10000;

// A paragraph cut into characters: a character is one code point (a CP932 character is one
// or two bytes, never more than one code point), so a break never falls inside one.
struct TChars
{
    QString Text;
    std::vector<int> Starts;   // UTF-16 offset of each character, then Text.size()

    // For a letter, a surrogate pair and another letter, Text.size() is 4, Starts becomes 0, 1, 3,
    // 4 and Count() is 3. A lone surrogate counts as a character of its own.
    explicit TChars(const QString &text) : Text(text)
    {
        for (int i = 0; i < text.size(); ++i) {
            Starts.push_back(i);
            if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) ++i;
        }
        Starts.push_back(static_cast<int>(text.size()));
    }
    int Count() const { return static_cast<int>(Starts.size()) - 1; }
    // The end offset is also looked up in Starts, so the closing entry is what lets a range run to
    // the end of the text. first + count must not exceed Count().
    QString Mid(int first, int count) const { return Text.mid(Starts[first], Starts[first + count] - Starts[first]); }
};

// Advances of single characters, measured once each. A piece of text measures as the sum of
// its characters (kerning is off), so a long line costs its length, not its square.
class TAdvances
{
public:
    // Only a reference is kept, so the metrics must outlive this object.
    explicit TAdvances(const QFontMetricsF &metrics) : FMetrics(metrics) {}
    double Of(const QString &character)
    {
        const auto it = FCache.constFind(character);
        if (it != FCache.constEnd()) return *it;
        const double advance = FMetrics.horizontalAdvance(character);
        FCache.insert(character, advance);
        return advance;
    }
    // prefix[k]: the advance of the first k characters.
    std::vector<double> Prefix(const TChars &chars)
    {
        // One entry more than there are characters, with prefix[0] zero: the advance of characters
        // a up to b is prefix[b] - prefix[a], without measuring anything again.
        std::vector<double> prefix(static_cast<std::size_t>(chars.Count()) + 1, 0.0);
        for (int k = 0; k < chars.Count(); ++k) prefix[k + 1] = prefix[k] + Of(chars.Mid(k, 1));
        return prefix;
    }

private:
    const QFontMetricsF &FMetrics;
    QHash<QString, double> FCache;
};

// Splits at CR LF, CR or LF; a final line break does not start another paragraph.
std::vector<QString> Paragraphs(const QString &text)
{
    // "a", CR LF, LF, "b", LF gives three paragraphs: "a", an empty one and "b". Empty text gives
    // none at all.
    std::vector<QString> out;
    int start = 0;
    const int n = static_cast<int>(text.size());
    while (start < n) {
        int end = start;
        while (end < n && text[end] != u'\r' && text[end] != u'\n') ++end;
        out.push_back(text.mid(start, end - start));
        start = end;
        if (start < n && text[start] == u'\r') ++start;
        if (start < n && text[start] == u'\n') ++start;
    }
    return out;
}

void WriteDouble(TPropertySerializer &bag, const char *name, double value)
{
    char bytes[8];
    std::memcpy(bytes, &value, 8);   // the build targets are little-endian
    bag.SetBinary(name, std::string_view(bytes, 8));
}

// False leaves value untouched, so the caller's default or earlier value survives a property of
// the wrong size or out of range.
bool ReadDouble(const TPropertySerializer &bag, const char *name, double &value)
{
    const std::string bytes = bag.GetBinary(name);
    if (bytes.size() != 8) return false;
    double read = 0;
    std::memcpy(&read, bytes.data(), 8);
    // The finite test is needed beside the range test: a NaN compares false with everything and
    // would pass the second one.
    if (!std::isfinite(read) || std::abs(read) > MaxGap) return false;
    value = read;
    return true;
}

} // namespace

// On a two-colour device the text becomes a grey as dark as its darkest channel, so strong colours
// do not fade: (200, 30, 90) becomes (30, 30, 30), pure red becomes black and white stays white.
TPxColor TextColorForDevice(TPxColor color, bool twoColourDevice)
{
    if (!twoColourDevice) return color;
    const QColor c = ToQColor(color);
    const int grey = std::min({c.red(), c.green(), c.blue()});
    return grey | (grey << 8) | (grey << 16);
}

TPxElmText::TPxElmText(TSerializer *serializer) : TReportElement(serializer) {}

TPxElmText::~TPxElmText()
{
    // Remembered first, because unlinking clears FNextText and the elements before this one are to
    // be joined to it: A to this to C becomes A to C.
    TPxElmText *next = FNextText;
    SetNextText(nullptr);
    // A copy, since RemoveLink changes FLinks while the loop runs.
    const std::vector<TReportElement *> links = FLinks;
    for (TReportElement *element : links) {
        auto *previous = dynamic_cast<TPxElmText *>(element);
        // FLinks holds links in both directions and is not limited to text elements, so only a
        // text whose overflow actually flows into this one is relinked.
        if (!previous || previous->FNextText != this) continue;
        previous->FNextText = nullptr;
        previous->RemoveLink(this);
        RemoveLink(previous);
        if (next) previous->SetNextText(next);
        // An owner that is being destroyed is tearing down its elements, so resizing one then is
        // skipped.
        if (previous->Owner() && !previous->Owner()->Destroying()) previous->UpdateAutoSize();
    }
}

void TPxElmText::InitInOwner()
{
    MakeUniqueName("PxText");
    FCaption = FName;
}

// Only marks the layout as out of date; the box is resized at the next Draw. SetFont, in contrast,
// resizes at once, and FitFontToBounds relies on that.
void TPxElmText::SetCaption(const std::string &caption)
{
    FCaption = caption;
    InvalidateLayout();
}

void TPxElmText::SetFont(const TPxFont &font)
{
    FFont = font;
    InvalidateLayout();
    UpdateAutoSize();
}

void TPxElmText::SetAutoSize(bool autoSize)
{
    FAutoSize = autoSize;
    InvalidateLayout();
}

void TPxElmText::SetCharacterGap(double gap)
{
    FCharacterGap = gap;
    InvalidateLayout();
}

void TPxElmText::SetLineGap(double gap)
{
    FLineGap = gap;
    InvalidateLayout();
}

// Called by the preceding text's Draw with what did not fit there. Layout puts it in front of this
// element's own caption.
void TPxElmText::SetFlowText(const std::string &text)
{
    FFlowText = text;
    InvalidateLayout();
}

bool TPxElmText::SetNextText(TPxElmText *target)
{
    if (target) {
        // Starting the set with this element catches a chain that leads back here as well as one
        // that loops further on. With A to B to C, linking C to A walks A, B, C and is refused.
        // The old link is still in place at that point, so a false return changes nothing.
        std::set<const TPxElmText *> visited{this};
        for (const TPxElmText *e = target; e; e = e->FNextText)
            if (!visited.insert(e).second) return false;
    }
    if (FNextText) {
        FNextText->RemoveLink(this);
        RemoveLink(FNextText);
    }
    FNextText = target;
    if (target) {
        // The link is recorded on both sides so that the target's destructor can find the texts
        // that point at it.
        target->AddLink(this);
        AddLink(target);
    }
    return true;
}

// Breaks the text into lines and places each character, in device pixels without zoom. Characters
// are measured with one measuring font and scaled by f, while the box is scaled from report units
// by d. Draw multiplies by the zoom afterwards, so line breaks do not move when the user zooms.
TPxTextLayout TPxElmText::Layout(double deviceDpi) const
{
    TPxTextLayout result;
    const QFont font = FFont.MeasureFont();
    const QFontMetricsF metrics(font);
    const double f = FFont.PixelFactor(deviceDpi);
    // Without an owner, or with an unusable resolution, report units count as device pixels and d
    // is 1.
    const double ppi = FOwner && FOwner->PixelsPerInch() > 0 ? FOwner->PixelsPerInch() : deviceDpi;
    const double d = deviceDpi / ppi;

    const TPxRect box = GetBounds();
    const int L = CeilPx(box.Left * d), R = CeilPx(box.Right * d);
    const int T = CeilPx(box.Top * d), B = CeilPx(box.Bottom * d);
    const double W = R - L, H = B - T;

    TAdvances advances(metrics);
    // Font pixels of count characters whose own advances add up to advance, the gap term
    // included, then device pixels.
    const auto widthOf = [&](double advance, int count) { return (advance + std::round(count * FCharacterGap)) * f; };
    // The line gap may be negative, so this height can be zero or below; the line count further
    // down allows for that.
    const double lineHeight = (FFont.ScreenHeight() + FLineGap) * f;

    const std::vector<QString> paragraphs = Paragraphs(QString::fromStdString(FFlowText + FCaption));
    std::vector<QString> lines;
    if (!FWordwrap) {
        lines = paragraphs;
    } else {
        // A box 50 high with lines of 20 holds trunc(2.5) = 2 lines. The clamp keeps at least one
        // line in a box lower than a line, and a height that is not positive sets practically no
        // limit.
        double fit = lineHeight > 0 ? std::trunc(H / lineHeight) : 1.0e6;
        const std::size_t maxLines = static_cast<std::size_t>(std::clamp(fit, 1.0, 1.0e6));
        for (const QString &paragraph : paragraphs) {
            if (paragraph.isEmpty()) {
                lines.push_back(QString());
                continue;
            }
            // The box is already full, so the paragraph is not broken; it only has to reach the
            // overflow in its place.
            if (lines.size() >= maxLines) {
                lines.push_back(paragraph);
                continue;
            }
            const TChars chars(paragraph);
            const std::vector<double> prefix = advances.Prefix(chars);
            int pos = 0;
            while (pos < chars.Count()) {
                // Characters are added as long as the line still fits W. With characters 10 wide,
                // no gap and W = 35, a paragraph of eight breaks into 3, 3 and 2. Starting at one
                // guarantees progress, even in a box of no width.
                int take = 1;   // one whole character even when it alone is wider than the box
                while (pos + take < chars.Count() && widthOf(prefix[pos + take + 1] - prefix[pos], take + 1) <= W) ++take;
                lines.push_back(chars.Mid(pos, take));
                pos += take;
                if (lines.size() >= maxLines) {
                    // What is left of the paragraph goes in uncut as a line beyond the limit, and
                    // the loop below moves it to Overflow. The next text breaks it again for its
                    // own width.
                    lines.push_back(chars.Mid(pos, chars.Count() - pos));
                    break;
                }
            }
        }
        while (lines.size() > maxLines) {
            // The ending after each line keeps the pieces apart as paragraphs in the next text,
            // whose own caption then starts on a new line. Removing at the same index each time
            // preserves their order.
            result.Overflow += lines[maxLines].toStdString() + "\r\n";
            lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(maxLines));
        }
    }

    // Kept as a double and rounded per character, so fractional line heights do not add up to a
    // drift over many lines.
    double y = T;
    for (const QString &line : lines) {
        const TChars chars(line);
        const std::vector<double> prefix = advances.Prefix(chars);
        // The gap counts once per character, the last included: three characters of 10 with a gap
        // of 2 measure (30 + 6) * f.
        const int w = RoundPx(widthOf(prefix.back(), chars.Count()));
        result.Width = std::max(result.Width, w);
        // In 64 bits: a damaged file's box may reach the clamp at either end.
        std::int64_t x0 = L;
        if (!FEqualSpacing) {
            if (FAlign == TPxAlign::taRightJustify) x0 = std::int64_t(R) - w;
            else if (FAlign == TPxAlign::taCenter) x0 = (std::int64_t(L) + R - w) / 2;
        }
        const std::size_t first = result.Chars.size();
        for (int j = 0; j < chars.Count(); ++j) {
            TPxElmTextCharPos c;
            // Advances and gaps of the characters in front of this one: with advances of 10 and a
            // gap of 2, the third starts at 20 + 4 = 24 font pixels. The gap total is rounded as a
            // whole, not gap by gap.
            const double before = prefix[j] + std::round(j * FCharacterGap);
            c.X = RoundPx(before * f + static_cast<double>(x0));
            c.Y = RoundPx(y);
            const QString one = chars.Mid(j, 1);
            // Unlike X and Y, this stays in font pixels. Every use of it as a device width has to
            // multiply by f, as the spacing below and the underline in Draw do.
            c.Width = RoundPx(advances.Of(one));
            c.Text = one.toStdString();
            result.Chars.push_back(std::move(c));
        }
        if (FEqualSpacing) {
            const std::size_t n = result.Chars.size() - first;
            if (n == 1) {
                TPxElmTextCharPos &c = result.Chars[first];
                // A single character cannot be spread out, so it is centred in the box.
                c.X = RoundPx(static_cast<double>((std::int64_t(L) + R - RoundPx(c.Width * f)) / 2));
            } else if (n >= 2) {
                const TPxElmTextCharPos &last = result.Chars.back();
                // The space between the end of the last character and the right edge, shared out
                // in proportion to position: 30 spare pixels over four characters shift them by 0,
                // 10, 20 and 30. A line too wide for the box gives a negative value and is drawn
                // together instead.
                const std::int64_t extra = R - (std::int64_t(last.X) + RoundPx(last.Width * f));
                for (std::size_t j = 0; j < n; ++j)
                    result.Chars[first + j].X = RoundPx(static_cast<double>(
                        result.Chars[first + j].X + extra * std::int64_t(j) / std::int64_t(n - 1)));
            }
        }
        y += lineHeight;
    }
    result.Height = RoundPx(y - T);
    return result;
}

// Fits the box to the text as laid out at screen resolution, whatever device is being drawn on, so
// printing does not change the element's size.
void TPxElmText::UpdateAutoSize()
{
    // Cleared before the early return too, so that Draw does not ask again until something
    // invalidates the layout.
    FLayoutDirty = false;
    if (!FOwner || !FAutoSize) return;
    const int screen = ScreenDpi();
    const TPxTextLayout layout = Layout(screen);
    const double ppi = FOwner->PixelsPerInch();
    // Screen pixels to report units: with 254 units per inch and a 96 dpi screen, 96 pixels become
    // 254 units.
    const int width = RoundPx(ppi * layout.Width / screen);
    const int height = RoundPx(ppi * layout.Height / screen);
    // The orientation is in tenths of a degree, so 900 gives a quarter turn.
    const double theta = FOrientation * std::numbers::pi / 1800.0;
    const double delta = static_cast<double>(width) - Width();
    // In doubles, clamped as pixels are: a box near the end of the coordinate range (a damaged
    // file) must not overflow when the text grows.
    const double shift = FAlign == TPxAlign::taRightJustify ? delta : FAlign == TPxAlign::taCenter ? delta / 2 : 0.0;
    // Right-aligned text keeps its right end and centred text its middle while the width changes.
    // Going from 100 to 140 moves Left back by 40 or 20 when unrotated; at a quarter turn the same
    // shift goes into Top instead.
    if (shift != 0.0) {
        SetLeft(RoundPx(static_cast<double>(Left()) - std::round(std::cos(theta) * shift)));
        SetTop(RoundPx(static_cast<double>(Top()) + std::round(std::sin(theta) * shift)));
    }
    SetWidth(width);
    SetHeight(height);
}

void TPxElmText::FitFontToBounds()
{
    if (!FOwner) return;
    const int screen = ScreenDpi();
    const double ppi = FOwner->PixelsPerInch();
    // Each pass makes the font at least one size smaller, so the loop ends. Several passes may be
    // needed because rounding and new line breaks keep the text from shrinking in exact
    // proportion.
    while (FFont.Size > 1) {
        const TPxTextLayout layout = Layout(screen);
        const double width = RoundPx(ppi * layout.Width / screen), height = RoundPx(ppi * layout.Height / screen);
        // The tighter direction decides. A side of zero or less sets no limit, which also avoids
        // dividing by it.
        const double ratio = std::max(Width() > 0 ? width / Width() : 0.0, Height() > 0 ? height / Height() : 0.0);
        if (!(ratio > 1)) break;
        TPxFont smaller = FFont;
        // Size 20 with a ratio of 1.5 becomes 13. The lower bound matters for extreme ratios: size
        // 3 with a ratio of 5 truncates to 0 and is raised to 1.
        smaller.Size = std::clamp(static_cast<std::int32_t>(std::trunc(FFont.Size / ratio)), 1, FFont.Size - 1);
        const bool resized = FAutoSize;
        SetFont(smaller);
        // With auto size on, SetFont has already resized the box to the text, so another pass
        // would only compare the text with itself.
        if (resized) break;
    }
}

// Turns an offset anticlockwise as seen on the page, where y grows downwards: at 900, (10, 0)
// becomes (0, -10), straight up. The results are rounded to whole pixels.
void TPxElmText::Rotate(double x, double y, double &u, double &v) const
{
    const double theta = FOrientation / 1800.0 * std::numbers::pi;
    u = std::round(std::cos(-theta) * x - std::sin(-theta) * y);
    v = std::round(std::sin(-theta) * x + std::cos(-theta) * y);
}

void TPxElmText::Draw(QPainter &painter, int left, double zoom, int top)
{
    // Setters such as SetCaption leave the resize to this point, so it must come before the box is
    // read for clipping and placing.
    if (FLayoutDirty) UpdateAutoSize();
    const QPaintDevice &device = *painter.device();
    const double dpi = DeviceDpiY(device);
    const double ppi = FOwner && FOwner->PixelsPerInch() > 0 ? FOwner->PixelsPerInch() : dpi;
    const double d = dpi / ppi;
    const double z = zoom;
    const double f = FFont.PixelFactor(dpi);

    const QFont font = FFont.DrawFont(dpi, z);
    const QFontMetricsF drawMetrics(font, &device);
    // A character's cell is one font height, as the line height and the underline assume.
    // Fonts whose ascent and descent make up the em keep their own baseline; the CJK fonts
    // reach further, and their glyphs are set on the ideographic em box instead, whose
    // bottom lies 0.12 em below the baseline.
    const double em = font.pixelSize();
    const double extent = drawMetrics.ascent() + drawMetrics.descent();
    // With an em of 100, ascent 80 and descent 20 stay within 105 and give a baseline of 80;
    // ascent 88 and descent 30 exceed it and give 88.
    const double baseline = extent <= em * 1.05 ? drawMetrics.ascent() * em / extent : em * 0.88;
    const TPxTextLayout layout = Layout(dpi);

    const QColor color = ToQColor(TextColorForDevice(FFont.Color, IsTwoColourDevice(device)));

    // The matching restore at the end takes back clip, font and pen, so nothing of this element
    // reaches the next one drawn.
    painter.save();
    if (FClipping) {
        const TPxRect box = GetBounds();
        const int x0 = left + CeilPx(box.Left * d * z), y0 = top + CeilPx(box.Top * d * z);
        const double w = CeilPx(box.Right * d * z) - CeilPx(box.Left * d * z);
        const double h = CeilPx(box.Bottom * d * z) - CeilPx(box.Top * d * z);
        // The corners' offsets from the first one, as the rotation gives them.
        QPolygonF offsets;
        offsets << QPointF(0, 0);
        for (const auto &[cx, cy] : {std::pair{w, 0.0}, std::pair{w, h}, std::pair{0.0, h}}) {
            double u, v;
            Rotate(cx, cy, u, v);
            offsets << QPointF(u, v);
        }
        // A box whose corners lie far beyond any page can only come from a damaged template:
        // Qt's region scan of such a polygon loses memory and its integers would overflow, so
        // that box clips by a path instead. Every real box keeps the region, as it always drew.
        constexpr double farOut = 1 << 20;
        // Phrased as "not below the limit" so that a NaN corner counts as far out as well.
        const bool far = std::any_of(offsets.begin(), offsets.end(), [&](const QPointF &p) {
            return !(std::abs(x0 + p.x()) < farOut && std::abs(y0 + p.y()) < farOut);
        });
        if (far) {
            QPainterPath path;
            path.addPolygon(offsets.translated(x0, y0));
            // Intersecting, here and for the region, keeps any clip the caller has already set.
            painter.setClipPath(path, Qt::IntersectClip);
        } else {
            QPolygon polygon;
            for (const QPointF &p : offsets)
                polygon << QPoint(x0 + static_cast<int>(p.x()), y0 + static_cast<int>(p.y()));
            painter.setClipRegion(QRegion(polygon), Qt::IntersectClip);
        }
    }
    painter.setFont(font);
    painter.setPen(color);
    painter.setBackgroundMode(Qt::TransparentMode);

    // The box's top left corner in unzoomed device pixels, the point the whole text turns around.
    const double o = RoundPx(GetBounds().Left * d), t = RoundPx(GetBounds().Top * d);
    // Qt takes degrees and turns clockwise for positive angles, hence the sign and the division:
    // 900 becomes -90.
    const double angle = -static_cast<double>(FOrientation) / 10.0;
    // Order matters: the rotation works on offsets from the pivot, the pivot is added back before
    // zooming, and the page offset comes last because it is not zoomed.
    const auto place = [&](double x, double y) {
        double u, v;
        Rotate(x - o, y - t, u, v);
        return QPointF(RoundPx(z * (u + o)) + left, RoundPx(z * (v + t)) + top);
    };
    for (const TPxElmTextCharPos &c : layout.Chars) {
        const QPointF at = place(c.X, c.Y);
        painter.save();
        // Moving the origin to the character first makes the rotation turn each glyph about its
        // own cell corner, which place has already put on the rotated line.
        painter.translate(at);
        if (FOrientation != 0) painter.rotate(angle);
        // Characters are placed by the top of their cell; Qt draws from the baseline.
        painter.drawText(QPointF(0, baseline), QString::fromStdString(c.Text));
        painter.restore();
    }

    if (FFont.Underline && !layout.Chars.empty()) {
        QPen pen(color);
        // 0.7 point thick, truncated: at 300 dpi and zoom 1 that is 2.9, so 2 pixels. Low
        // resolutions still get a line one pixel wide.
        pen.setWidth(std::max(1, static_cast<int>(std::trunc(z * dpi / 72.0 * 0.7))));
        painter.setPen(pen);
        const double below = FFont.ScreenHeight() * f;
        std::size_t first = 0;
        // Consecutive characters with the same Y form one text line and get one stroke. The index
        // runs one past the end so that the last line is closed as well.
        for (std::size_t i = 1; i <= layout.Chars.size(); ++i) {
            if (i < layout.Chars.size() && layout.Chars[i].Y == layout.Chars[first].Y) continue;
            const TPxElmTextCharPos &a = layout.Chars[first], &b = layout.Chars[i - 1];
            const double y = a.Y + below;
            painter.drawLine(place(a.X, y), place(b.X + RoundPx(b.Width * f), y));
            first = i;
        }
    }
    painter.restore();

    // An empty overflow is passed on too, which clears text left from an earlier drawing. The next
    // text shows it only when drawn after this one.
    if (FNextText) FNextText->SetFlowText(layout.Overflow);
}

void TPxElmText::AssignFields(const TReportElement &source)
{
    const auto *text = dynamic_cast<const TPxElmText *>(&source);
    if (!text) return;
    FCaption = text->FCaption;
    FFont = text->FFont;
    FAutoSize = text->FAutoSize;
    FTransparent = text->FTransparent;
    FAlign = text->FAlign;
    FWordwrap = text->FWordwrap;
    FClipping = text->FClipping;
    FOrientation = text->FOrientation;
    FEqualSpacing = text->FEqualSpacing;
    FCharacterGap = text->FCharacterGap;
    FLineGap = text->FLineGap;
    // Goes through SetNextText so that both sides record the link. If the source flows into this
    // very element, the link would form a loop; it is refused and the present one stays. FFlowText
    // is not copied, because drawing the preceding text supplies it.
    SetNextText(text->FNextText);
}

void TPxElmText::WriteTo(TSerializer &serializer, TStreamWriter &stream) const
{
    WriteElementBag(serializer, stream);
    // ReadFrom expects this bag's reference right after the element's own, so the order is part of
    // the format.
    TPropertySerializer &bag = WriteNewBag(serializer, stream);
    bag.SetString("Caption", FCaption);
    bag.SetString("Font.Name", FFont.Name);
    bag.SetInt("Font.Color", FFont.Color);
    bag.SetBool("Font.Style.Bold", FFont.Bold);
    bag.SetBool("Font.Style.Italic", FFont.Italic);
    bag.SetBool("Font.Style.Underline", FFont.Underline);
    bag.SetBool("Font.Style.StrikeOut", FFont.StrikeOut);
    bag.SetInt("Font.Size", FFont.Size);
    bag.SetBool("AutoSize", FAutoSize);
    bag.SetBool("Transparent", FTransparent);
    bag.SetInt("Align", static_cast<std::int32_t>(FAlign));
    bag.SetBool("Wordwrap", FWordwrap);
    bag.SetBool("Clipping", FClipping);
    bag.SetInt("Orientation", FOrientation);
    bag.SetBool("EqualSpacing", FEqualSpacing);
    bag.SetInt("NextText", static_cast<std::int32_t>(serializer.Register(FNextText)));
    WriteDouble(bag, "CharacterGap", FCharacterGap);
    WriteDouble(bag, "LineGap", FLineGap);
}

bool TPxElmText::ReadFrom(TSerializer &serializer, TStreamReader &stream)
{
    const TPropertySerializer &base = ReadBagRef(serializer, stream, "TPxElmText");
    const TPropertySerializer &bag = ReadBagRef(serializer, stream, "TPxElmText");
    // Both references are read before this test, and a false return has changed no field.
    if (!base.Loaded() || !bag.Loaded()) return false;
    ReadElementBag(base);
    // Loading never resizes the element: auto size is off while caption and font are applied.
    const bool autoSize = FAutoSize;
    FAutoSize = false;
    FCaption = bag.GetString("Caption");
    // Has guards the properties whose absence must not overwrite the element's current value.
    if (bag.Has("Font.Name")) FFont.Name = bag.GetString("Font.Name");
    if (bag.Has("Font.Color")) FFont.Color = bag.GetInt("Font.Color");
    FFont.Bold = bag.GetBool("Font.Style.Bold");
    FFont.Italic = bag.GetBool("Font.Style.Italic");
    FFont.Underline = bag.GetBool("Font.Style.Underline");
    FFont.StrikeOut = bag.GetBool("Font.Style.StrikeOut");
    if (bag.Has("Font.Size")) FFont.Size = std::clamp(bag.GetInt("Font.Size"), 1, MaxFontSize);
    FAutoSize = bag.Has("AutoSize") ? bag.GetBool("AutoSize") : autoSize;
    FTransparent = bag.GetBool("Transparent");
    const std::int32_t align = bag.GetInt("Align");
    FAlign = (align & 0x80) != 0 || align < 0 || align > 2 ? TPxAlign::taLeftJustify : static_cast<TPxAlign>(align);
    FWordwrap = bag.GetBool("Wordwrap");
    FClipping = bag.GetBool("Clipping");
    FOrientation = bag.Has("Orientation") ? bag.GetInt("Orientation") : 0;
    FEqualSpacing = bag.GetBool("EqualSpacing");
    ReadDouble(bag, "CharacterGap", FCharacterGap);
    ReadDouble(bag, "LineGap", FLineGap);
    const std::int32_t next = bag.GetInt("NextText");
    if (next > 0) {
        // An id that leads to no text element is ignored, and the element keeps the link it had.
        if (auto *target = dynamic_cast<TPxElmText *>(serializer.Lookup(static_cast<std::uint32_t>(next)))) {
            // A stored chain that comes back to itself would pass overflow round for ever.
            if (!SetNextText(target))
                throw EPxRepDamagedTemplate("テキスト要素 " + FName + " の NextText が循環しています");
        }
    }
    // The box stays as stored: with the flag cleared, the first Draw does not resize an auto-sized
    // text.
    FLayoutDirty = false;
    return true;
}

} // namespace mirume
