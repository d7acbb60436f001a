// own
#include "sheet/sectionday.h"
#include "sheet/resultsheetday.h"
#include "sheet/sheetpictures.h"

// lower layers
#include "core/asciicase.h"
#include "core/exceptions.h"
#include "diagnosis/charts/balancexchartentity.h"
#include "diagnosis/charts/balancexpainter.h"
#include "diagnosis/charts/emrbarratiochart.h"
#include "report/layout/custompapyrex.h"
#include "report/layout/pxelmchart.h"
#include "report/layout/pxelmimage.h"
#include "report/layout/pxelmtext.h"
#include "report/layout/report.h"
#include "report/layout/reportunits.h"

// Qt
#include <QColor>
#include <QFont>

// std
#include <cmath>
#include <cstdint>
#include <string_view>
#include <vector>

namespace mirume {

namespace {

// The report's property lines say NOMENU (in any letter case) to list luxury foods only.
bool HasNoMenuLine(const std::vector<std::string> &lines)
{
    for (const std::string &line : lines)
        if (AsciiLowerCopy(line) == "nomenu") return true;
    return false;
}

QFont SheetFont(int points, bool bold)
{
    QFont font(QString::fromUtf8(TResultSheetDay::FontFamily));
    font.setPointSize(points);
    font.setBold(bold);
    return font;
}

std::unique_ptr<TEMRBarRatioChart> BarChart(const TResultSheetContent &content)
{
    auto chart = std::make_unique<TEMRBarRatioChart>();
    chart->SetTitleFont(SheetFont(10, true));
    chart->SetTitleColor(QColor(0, 0, 255));
    chart->SetValueFont(SheetFont(10, false));
    chart->SetNameTitle("栄養成分");
    chart->SetValueTitle("摂取");
    chart->SetTargetTitle("理想");
    chart->SetBarHeight(Currency::FromRaw(6000));
    for (const TSheetBarRow &row : content.Bars()) {
        TEMRBarRatioChartElement &element = chart->AddElement();
        element.SetName(row.Name);
        element.SetUnitName(row.UnitName);
        element.SetDecimals(row.Decimals);
        element.SetValue(row.Value);
        element.SetTarget(row.Target);
        element.SetColorTarget(ColorFromRef(row.ColorTarget));
        element.SetColorStart(ColorFromRef(row.ColorStart));
        element.SetColorEnd(ColorFromRef(row.ColorEnd));
    }
    return chart;
}

} // namespace

void TSectionDay::DeclareFields(TPxFieldBinder &binder)
{
    binder.Field("chartKoma", chartKoma);
    binder.Field("chartGraph", chartGraph);
    binder.Field("PxImage3", PxImage3);
}

TPxElmText *TSectionDay::SetElementText(const std::string &name, const std::string &text,
                                        std::optional<std::size_t> maxBytes)
{
    auto *element = Report() ? dynamic_cast<TPxElmText *>(Report()->FindElement(name)) : nullptr;
    if (!element) return nullptr;
    element->SetCaption(maxBytes ? CutCp932Bytes(text, *maxBytes) : text);
    // An empty caption always fits; laying it out would only cost time.
    if (!element->Caption().empty() || !element->FlowText().empty()) element->FitFontToBounds();
    return element;
}

int TSectionDay::Fill(TPXSCustomPapyrexSet &document)
{
    auto *sheet = dynamic_cast<TResultSheetDay *>(&document);
    if (!sheet || !sheet->Source()) throw Exception("結果シートに印刷する内容が設定されていません。");
    TResultSheetInput input = *sheet->Source();
    input.NoMenu = Report() && HasNoMenuLine(Report()->Properties());
    const TResultSheetContent content(input);

    for (const TSheetText &t : content.Texts())
        SetElementText(t.Name, t.Text);
    // A wrapped advice box drops the lines below its bottom; the counsellor is told before
    // printing. The layout is the one the font was fitted on.
    if (auto *advice = Report() ? dynamic_cast<TPxElmText *>(Report()->FindElement("txtAdvice")) : nullptr;
        advice && !advice->NextText())
        sheet->NoteAdviceCut(advice->Layout(ScreenDpi()).Overflow);
    // As many menu lines as the template has, the last saying what is left out when the menu
    // is longer; the template's unused lines are emptied.
    std::size_t capacity = 0;
    while (Report() && dynamic_cast<TPxElmText *>(Report()->FindElement("txtCook" + std::to_string(capacity + 1))))
        ++capacity;
    int k = 1;
    for (const std::string &line : content.CookLinesFor(capacity, CookLineFit()))
        SetElementText("txtCook" + std::to_string(k++), line);
    while (SetElementText("txtCook" + std::to_string(k), std::string()))
        ++k;

    if (chartKoma) {
        auto entity = std::make_unique<TBalanceXChartEntity>();
        entity->SetFont(SheetFont(content.Chart().FontSize(), false));   // the sheet's face for its numbers
        entity->BalanceX().Assign(content.Chart());
        FPoolBalanceX = entity.get();
        chartKoma->SetChart(std::move(entity));
    }
    if (PxImage3) PxImage3->SetGraphic(RenderBalancePicture(content.Picture()));
    if (chartGraph) chartGraph->SetChart(BarChart(content));
    return 0;
}

TResultSheetContent::TCookLineFit TSectionDay::CookLineFit() const
{
    auto *probe = Report() ? dynamic_cast<TPxElmText *>(Report()->FindElement("txtCook1")) : nullptr;
    if (!probe || probe->Width() <= 0) return {};
    // A line may shrink, as fitting to the box does, to three quarters of the template's size
    // in whole points; a longer one would print too small to read and is broken where the box
    // is full at the template's size.
    const std::int32_t size = probe->Font().Size;
    const auto ratio = [probe](std::string_view text) {
        probe->SetCaption(std::string(text));
        const int screen = ScreenDpi();
        const double ppi = probe->Owner() ? probe->Owner()->PixelsPerInch() : screen;
        return ppi * probe->Layout(screen).Width / screen / probe->Width();
    };
    return [ratio, size](std::string_view line) -> std::size_t {
        if (const double r = ratio(line); r <= 1.0 || 4 * std::trunc(size / r) >= 3 * size) return line.size();
        std::vector<std::size_t> ends;   // after each whole character
        for (std::size_t i = 1; i <= line.size(); ++i)
            if (i == line.size() || (static_cast<unsigned char>(line[i]) & 0xC0) != 0x80) ends.push_back(i);
        std::size_t low = 0, high = ends.size();   // ends[low - 1] fits, ends[high] does not
        while (low < high) {
            const std::size_t mid = (low + high + 1) / 2;
            if (ratio(line.substr(0, ends[mid - 1])) <= 1.0) low = mid;
            else high = mid - 1;
        }
        return low == 0 ? 0 : ends[low - 1];
    };
}

void TSectionDay::EmptyReport(TPXSCustomPapyrexSet &)
{
}

} // namespace mirume
