// own
#include "diagnosis/charts/emrbarratiochart.h"
#include "diagnosis/charts/balancexpainter.h"

// lower layers
#include "core/exceptions.h"
#include "core/numberformat.h"
#include "core/propertyserializer.h"
#include "core/serializer.h"
#include "core/stream.h"

// Qt
#include <QFontMetrics>
#include <QPaintDevice>
#include <QPainter>

// std
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

namespace mirume {

namespace {

// Paints a table with one bar per element, and copies, stores and reloads its contents. Draw
// places everything as shares of the given rectangle, so the chart follows its size, while the
// text size depends on zoom and device resolution. WriteTo and ReadFrom exchange titles and rows
// through a property bag; both build the row keys with ElementPrefix and pack amounts with a
// matching pair of byte helpers, so a change on one side needs the same change on the other. Rows
// are owned by the chart, and both Assign and ReadFrom replace the whole set.
int RoundEven(double x) { return static_cast<int>(std::nearbyint(x)); }

// The font's size in points times zoom, as pixels of the painter's device: the font height
// the layout's half-heights are taken from. A report page on a printer or in a PDF has many
// more pixels per inch than a screen, and its text must keep its size in points there.
QFont ZoomedFont(const QFont &font, double zoom, const QPainter &painter)
{
    const int dpi = painter.device() ? painter.device()->logicalDpiY() : 96;
    // Qt reports a point size of -1 for a font set in pixels; such a size is converted back at 96
    // per inch, so 16 pixels count as 12 points.
    const double points = font.pointSizeF() > 0 ? font.pointSizeF() : font.pixelSize() * 72.0 / 96;
    QFont zoomed = font;
    const int zoomedPoints = RoundEven(points * zoom);
    // The zoomed size is already rounded to whole points here: 9 points at zoom 1.5 become 14,
    // which at 96 dpi is 18.67 and so 19 pixels. The lower limit of 1 is there because Qt refuses
    // a pixel size of 0.
    zoomed.setPixelSize(std::max(1, static_cast<int>(std::floor(zoomedPoints * dpi / 72.0 + 0.5))));
    return zoomed;
}

// Left and right edges of the five columns, as shares of the width.
constexpr std::array<std::pair<double, double>, 5> Columns = {
    {{0.05, 0.25}, {0.65, 0.73}, {0.73, 0.81}, {0.81, 0.89}, {0.89, 0.97}}};

// Row keys count from zero, so the first row's name is stored as "Elements0.Name".
std::string ElementPrefix(std::size_t k) { return "Elements" + std::to_string(k) + "."; }

// Writes the raw integer lowest byte first whatever the machine's byte order: a raw value of 258
// gives the bytes 2, 1 and six zeros. Negative values go through the unsigned type and keep their
// bit pattern.
std::string CurrencyBytes(Currency value)
{
    const std::int64_t raw = value.Raw();
    std::string bytes(8, '\0');
    for (int i = 0; i < 8; ++i)
        bytes[static_cast<std::size_t>(i)] = static_cast<char>((static_cast<std::uint64_t>(raw) >> (8 * i)) & 0xFF);
    return bytes;
}

// A stored value that is not 8 bytes reads as 0, as a missing one does.
Currency CurrencyFromBytes(const std::string &bytes)
{
    if (bytes.size() != 8)
        return Currency();
    std::uint64_t raw = 0;
    // The step through unsigned char matters where char is signed: a byte of 0x80 or more would
    // otherwise be sign-extended and set all the higher bits.
    for (int i = 0; i < 8; ++i)
        raw |= static_cast<std::uint64_t>(static_cast<unsigned char>(bytes[static_cast<std::size_t>(i)])) << (8 * i);
    return Currency::FromRaw(static_cast<std::int64_t>(raw));
}

} // namespace

TEMRBarRatioChart::TEMRBarRatioChart(TSerializer *serializer) : TEMRChartEntity(serializer) {}

TEMRBarRatioChartElement &TEMRBarRatioChart::AddElement()
{
    // Each element has its own heap allocation, so the returned reference survives later additions
    // that make the vector grow. It ends when Assign or ReadFrom replaces the rows.
    FElements.push_back(std::make_unique<TEMRBarRatioChartElement>());
    return *FElements.back();
}

void TEMRBarRatioChart::Assign(const TEMRChartEntity &source)
{
    TEMRChartEntity::Assign(source);
    const auto *chart = dynamic_cast<const TEMRBarRatioChart *>(&source);
    // Assigning a chart to itself has to stop here, since clearing the rows below would destroy
    // the very ones to be copied.
    if (chart == nullptr || chart == this)
        return;
    FElements.clear();
    // Copies each element rather than its pointer, so the two charts share no rows.
    for (const auto &element : chart->FElements)
        FElements.push_back(std::make_unique<TEMRBarRatioChartElement>(*element));
    FNameTitle = chart->FNameTitle;
    FValueTitle = chart->FValueTitle;
    FTargetTitle = chart->FTargetTitle;
    FUnitTitle = chart->FUnitTitle;
    FRatioTitle = chart->FRatioTitle;
    FBarHeight = chart->FBarHeight;
    FTitleFont = chart->FTitleFont;
    FValueFont = chart->FValueFont;
    FTitleColor = chart->FTitleColor;
    FValueColor = chart->FValueColor;
}

void TEMRBarRatioChart::Draw(QPainter &painter, const QRect &rect, double zoom) const
{
    const int left = rect.left();
    const int top = rect.top();
    const int width = rect.width();
    const int height = rect.height();
    const auto X = [&](double f) { return left + RoundEven(width * f); };
    const auto Y = [&](double f) { return top + RoundEven(height * f); };
    const double rows = static_cast<double>(FElements.size()) + 2;
    const double p = 1 / rows;
    const double q = FBarHeight.ToDouble() / rows;

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setBackgroundMode(Qt::TransparentMode);
    painter.setBrush(Qt::NoBrush);

    const std::array<std::string, 5> titles = {FNameTitle, FValueTitle, FTargetTitle, FUnitTitle, FRatioTitle};
    std::vector<std::array<std::string, 5>> lines;
    for (const auto &element : FElements)
        lines.push_back({element->Name(), FormatFixed(element->Value(), element->Decimals()),
                         FormatFixed(element->Target(), element->Decimals()), element->UnitName(), element->RatioText()});

    // The columns are fixed shares of the width, so the fonts shrink together (never grow) until
    // every text fits its column with a blank before the next one and a line fits its row:
    // otherwise a long name is cut and two figures run into one.
    const int rowPitch = std::max(1, RoundEven(height * p));
    QFont titleFont = ZoomedFont(FTitleFont, zoom, painter);
    QFont valueFont = ZoomedFont(FValueFont, zoom, painter);
    const auto fits = [&] {
        const QFontMetrics title(titleFont, painter.device()), value(valueFont, painter.device());
        if (title.height() > rowPitch || value.height() > rowPitch)
            return false;
        const int gap = value.horizontalAdvance(QLatin1Char(' '));
        for (std::size_t c = 0; c < Columns.size(); ++c) {
            int widest = title.horizontalAdvance(QString::fromStdString(titles[c]));
            for (const auto &line : lines)
                widest = std::max(widest, value.horizontalAdvance(QString::fromStdString(line[c])));
            if (widest + gap > X(Columns[c].second) - X(Columns[c].first))
                return false;
        }
        return true;
    };
    while (!fits() && (titleFont.pixelSize() > 1 || valueFont.pixelSize() > 1)) {
        titleFont.setPixelSize(std::max(1, titleFont.pixelSize() * 19 / 20));
        valueFont.setPixelSize(std::max(1, valueFont.pixelSize() * 19 / 20));
    }

    // A text starts at its column's left edge, centred in its row, and is cut at the column's
    // right edge and the row's edges only when even the smallest font does not fit.
    const auto writeRow = [&](const std::array<std::string, 5> &texts, double y) {
        const QFontMetrics metrics(painter.font(), painter.device());
        const int rowTop = Y(y) - rowPitch / 2;
        const int baseline = Y(y) - metrics.height() / 2 + metrics.ascent();
        for (std::size_t c = 0; c < Columns.size(); ++c) {
            const QRect cell(QPoint(X(Columns[c].first), rowTop), QPoint(X(Columns[c].second) - 1, rowTop + rowPitch - 1));
            painter.save();
            painter.setClipRect(cell, Qt::IntersectClip);
            painter.drawText(cell.left(), baseline, QString::fromStdString(texts[c]));
            painter.restore();
        }
    };

    painter.setFont(titleFont);
    painter.setPen(FTitleColor);
    writeRow(titles, p);

    painter.setFont(valueFont);
    for (std::size_t i = 0; i < FElements.size(); ++i) {
        const TEMRBarRatioChartElement &element = *FElements[i];
        const double y = (static_cast<double>(i) + 2) * p;
        const double a = element.FillShare();
        const int barTop = Y(y - q / 2);
        const int barBottom = Y(y + q / 2);
        if (a > 0) {
            const int pixels = RoundEven(256 * a);
            const QRect target(QPoint(X(0.3), barTop), QPoint(X(0.3 + 0.3 * a) - 1, barBottom - 1));
            if (pixels > 0 && target.isValid())
                painter.drawImage(target, element.Gradient(), QRect(0, 0, pixels, 1));
        }
        painter.setPen(Qt::black);
        painter.setBrush(Qt::NoBrush);
        // The platform's rectangle covers right − left pixels; Qt's outline covers one more.
        painter.drawRect(X(0.3), barTop, X(0.6) - X(0.3) - 1, barBottom - barTop - 1);
        painter.setPen(FValueColor);
        writeRow(lines[i], y);
    }

    // The target line at 100 % of every bar, from just above the first bar to just below the last.
    const int lineTop = Y(2 * p - q / 2 - 0.01);
    const int lineBottom = Y((rows - 1) / rows + q / 2 + 0.01);
    painter.setPen(QColor(255, 0, 0));
    if (lineBottom > lineTop)
        painter.drawLine(X(0.45), lineTop, X(0.45), lineBottom - 1);
    painter.restore();
}

void TEMRBarRatioChart::WriteTo(TSerializer &serializer, TStreamWriter &stream) const
{
    // The base part goes first, and ReadFrom takes the two parts in the same order.
    TEMRChartEntity::WriteTo(serializer, stream);
    TPropertySerializer *bag = &WriteNewBag(serializer, stream);
    bag->SetString("NameTitle", FNameTitle);
    bag->SetString("ValueTitle", FValueTitle);
    bag->SetString("TargetTitle", FTargetTitle);
    bag->SetString("UnitTitle", FUnitTitle);
    bag->SetString("RatioTitle", FRatioTitle);
    bag->SetInt("Elements.Count", static_cast<std::int32_t>(FElements.size()));
    for (std::size_t k = 0; k < FElements.size(); ++k) {
        const TEMRBarRatioChartElement &element = *FElements[k];
        const std::string prefix = ElementPrefix(k);
        bag->SetString(prefix + "Name", element.Name());
        bag->SetBinary(prefix + "Value", CurrencyBytes(element.Value()));
        bag->SetBinary(prefix + "Target", CurrencyBytes(element.Target()));
        bag->SetString(prefix + "UnitName", element.UnitName());
        bag->SetInt(prefix + "ColorStart", static_cast<std::int32_t>(ColorToRef(element.ColorStart())));
        bag->SetInt(prefix + "ColorTarget", static_cast<std::int32_t>(ColorToRef(element.ColorTarget())));
        bag->SetInt(prefix + "ColorEnd", static_cast<std::int32_t>(ColorToRef(element.ColorEnd())));
    }
}

bool TEMRBarRatioChart::ReadFrom(TSerializer &serializer, TStreamReader &stream)
{
    if (!TEMRChartEntity::ReadFrom(serializer, stream))
        return false;
    // Taken before the bag is read, so the exception below reports where the bag's data starts.
    const std::uint64_t offset = stream.Offset();
    TPropertySerializer *bag = &ReadBag(serializer, stream);
    if (!bag->Loaded())
        return false;
    const std::int32_t count = bag->GetInt("Elements.Count");
    // Every row needs its own properties, so a count beyond the bag's size is corrupt.
    if (count > 0 && static_cast<std::size_t>(count) > bag->Count())
        throw UndeserializableData(offset);
    // Testing the type tells a stored 0, which is black, from a missing entry, which keeps the new
    // element's own colour.
    const auto colorOr = [&](const std::string &name, const QColor &fallback) {
        return bag->TypeOf(name) == TPropertyType::Int ? ColorFromRef(static_cast<std::uint32_t>(bag->GetInt(name)))
                                                       : fallback;
    };
    // Rows are collected aside and moved in at the end, so an exception while reading one leaves
    // the chart's present rows and titles in place.
    std::vector<std::unique_ptr<TEMRBarRatioChartElement>> elements;
    // A negative count passes the check above but runs no round here, giving a chart without rows.
    for (std::int32_t k = 0; k < count; ++k) {
        const std::string prefix = ElementPrefix(static_cast<std::size_t>(k));
        auto element = std::make_unique<TEMRBarRatioChartElement>();
        element->SetName(bag->GetString(prefix + "Name"));
        element->SetValue(CurrencyFromBytes(bag->GetBinary(prefix + "Value")));
        element->SetTarget(CurrencyFromBytes(bag->GetBinary(prefix + "Target")));
        element->SetUnitName(bag->GetString(prefix + "UnitName"));
        element->SetColorStart(colorOr(prefix + "ColorStart", element->ColorStart()));
        element->SetColorTarget(colorOr(prefix + "ColorTarget", element->ColorTarget()));
        element->SetColorEnd(colorOr(prefix + "ColorEnd", element->ColorEnd()));
        elements.push_back(std::move(element));
    }
    FNameTitle = bag->GetString("NameTitle");
    FValueTitle = bag->GetString("ValueTitle");
    FTargetTitle = bag->GetString("TargetTitle");
    FUnitTitle = bag->GetString("UnitTitle");
    FRatioTitle = bag->GetString("RatioTitle");
    FElements = std::move(elements);
    return true;
}

} // namespace mirume
