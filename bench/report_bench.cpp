// Timing of the report engine on a one-page template like a result sheet: A4 at 600 dpi, one
// body section with forty text elements (a third of them wrapped), frames, rules, a 496 × 496
// picture and a chart box. Loading the template, building its pages and writing the PDF, each
// alone and all three together.
//
//   QT_QPA_PLATFORM=offscreen bench_report

// lower layers
#include "core/fileutils.h"
#include "report/layout/pxelmchart.h"
#include "report/layout/pxelmimage.h"
#include "report/layout/pxelmline.h"
#include "report/layout/pxelmshape.h"
#include "report/layout/pxelmtext.h"
#include "report/layout/report.h"
#include "report/output/pagefiles.h"
#include "report/output/pxscustompapyrexset.h"

// Qt
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

// std
#include <string>

#include <benchmark/benchmark.h>

using namespace mirume;

namespace {

// Builds one report template in memory and times the stages it passes through: loading from bytes,
// building pages, then writing a PDF or drawing a page bitmap. The stages depend on each other in
// that order, so a benchmark of a later stage runs the earlier ones before its loop, while the
// combined one repeats them all inside it. The template bytes are made once and shared. The
// long-text benchmark stands apart and lays out a single text element without a document.
std::string OnePageTemplate()
{
    TPxReportSet set;
    set.SetName("ベンチマーク");
    set.SetPixelsPerInch(600);
    // A4 is 210 × 297 mm; at 600 dpi, 210 / 25.4 × 600 gives 4961 pixels and 297 / 25.4 × 600
    // gives 7016.
    set.SetPageSize(4961, 7016);
    auto section = std::make_unique<TPXSSection>();
    // report points into the section, which is filled completely before its ownership moves to the
    // set.
    TReport *report = section->Report();
    report->SetPixelsPerInch(600);
    report->SetPageSize(4961, 7016);
    for (int i = 0; i < 40; ++i) {
        TPxElmText *text = report->Add<TPxElmText>();
        text->SetAutoSize(false);
        // Rows are 160 apart, so the last one starts at 300 + 39 × 160 = 6540 and its frame ends
        // at 6690, still inside the page height of 7016.
        const int top = 300 + i * 160;
        // True for 0, 3, … 39, which makes 14 of the 40 texts wrapped.
        if (i % 3 == 0) {
            text->SetBounds(300, top, 2400, top + 150);
            text->SetWordwrap(true);
            text->SetCaption("主食・副菜・主菜をそろえ、牛乳・乳製品と果物も毎日とりましょう。塩分は控えめに。");
        } else {
            text->SetBounds(300, top, 2400, top + 120);
            text->SetCaption("エネルギー 1850 kcal　たんぱく質 72.5 g");
        }
        TPxElmShape *frame = report->Add<TPxElmShape>();
        // Each frame runs from top - 10 to top + 150, exactly one row, so neighbouring frames
        // share an edge.
        frame->SetBounds(280, top - 10, 2420, top + 150);
        frame->SetTransparent(true);
    }
    QImage picture(496, 496, QImage::Format_RGB888);
    picture.fill(QColor(250, 220, 160));
    TPxElmImage *image = report->Add<TPxElmImage>();
    // The box is 1800 × 1800, square like the picture.
    image->SetBounds(2800, 300, 4600, 2100);
    image->SetSaveRatio(true);
    image->SetGraphic(picture);
    report->Add<TPxElmChart>()->SetBounds(2800, 2300, 4600, 4100);
    // Top and bottom are equal, so these are horizontal rules, at heights 4300 to 5200.
    for (int i = 0; i < 10; ++i) report->Add<TPxElmLine>()->SetBounds(2800, 4300 + i * 100, 4600, 4300 + i * 100);
    set.AddSection(std::move(section));
    return set.SaveToBytes();
}

const std::string &TemplateBytes()
{
    // Kept for the whole run, so the benchmarks all load identical bytes.
    static const std::string bytes = OnePageTemplate();
    return bytes;
}

// One fixed name in the temporary folder, so repeated writes do not pile up files.
std::string PdfPath()
{
    return QDir::temp().filePath(QStringLiteral("mirume_bench_report.pdf")).toStdString();
}

void BM_LoadTemplate(benchmark::State &state)
{
    for (auto _ : state) {
        // A new document in each iteration, so a load never meets the contents of the one before;
        // its construction and destruction count in the time.
        TPXSCustomPapyrexSet document;
        document.LoadFromBytes(TemplateBytes());
        benchmark::DoNotOptimize(document.ReportSet());
    }
}
BENCHMARK(BM_LoadTemplate)->Unit(benchmark::kMillisecond);

void BM_BuildPages(benchmark::State &state)
{
    TPXSCustomPapyrexSet document;
    document.LoadFromBytes(TemplateBytes());
    for (auto _ : state) {
        // The same loaded document builds its pages again each time, which keeps the loading out
        // of the figure.
        document.BuildPages();
        benchmark::DoNotOptimize(document.PageCount());
    }
}
BENCHMARK(BM_BuildPages)->Unit(benchmark::kMillisecond);

void BM_WritePdf(benchmark::State &state)
{
    TPXSCustomPapyrexSet document;
    document.LoadFromBytes(TemplateBytes());
    // The pages must exist before SavePdf; building them ahead of the loop leaves only the writing
    // to be timed.
    document.BuildPages();
    for (auto _ : state) document.SavePdf(PdfPath());
}
BENCHMARK(BM_WritePdf)->Unit(benchmark::kMillisecond);

void BM_LoadBuildAndWritePdf(benchmark::State &state)
{
    for (auto _ : state) {
        TPXSCustomPapyrexSet document;
        document.LoadFromBytes(TemplateBytes());
        document.BuildPages();
        document.SavePdf(PdfPath());
    }
}
BENCHMARK(BM_LoadBuildAndWritePdf)->Unit(benchmark::kMillisecond);

void BM_PreviewPageAt100(benchmark::State &state)
{
    TPXSCustomPapyrexSet document;
    document.LoadFromBytes(TemplateBytes());
    document.BuildPages();
    // Page indexes start at 0, so this draws the only page of the template.
    for (auto _ : state) benchmark::DoNotOptimize(RenderPageBitmap(document, 0));
}
BENCHMARK(BM_PreviewPageAt100)->Unit(benchmark::kMillisecond);

// A long advice text: layout must grow with its length, not with its square.
void BM_LayoutLongText(benchmark::State &state)
{
    TReport report;
    report.SetPixelsPerInch(600);
    TPxElmText *text = report.Add<TPxElmText>();
    text->SetAutoSize(false);
    text->SetBounds(0, 0, 4000, 7000);
    // The second argument is a flag: 1 wraps the text at the width of the box, 0 leaves it
    // unwrapped.
    text->SetWordwrap(state.range(1) != 0);
    std::string caption;
    // The first argument counts characters, not bytes: in UTF-8 this one takes three, so 10000 of
    // them make a caption of 30000 bytes.
    for (std::int64_t i = 0; i < state.range(0); ++i) caption += "栄";
    text->SetCaption(caption);
    for (auto _ : state) benchmark::DoNotOptimize(text->Layout(600).Chars.size());
}
// Of the two wrapped runs the second is ten times as long: linear layout takes about 10 times the
// time, quadratic about 100 times. The third run shows the long text without wrapping.
BENCHMARK(BM_LayoutLongText)->Args({1000, 1})->Args({10000, 1})->Args({10000, 0})->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // Fonts need an application; no display is involved.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Must live until the benchmarks have finished, which is why main is written out here instead
    // of using BENCHMARK_MAIN.
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
