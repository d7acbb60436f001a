// own
#include "report/layout/custompapyrex.h"
#include "report/layout/pxelmtext.h"
#include "report/layout/pxrepexceptions.h"
#include "report/layout/report.h"
#include "report/layout/reportunits.h"
#include "report/output/pxscustompapyrexset.h"
#include "report/output/printerutil.h"
#include "report/output/pxscustomsection.h"

// lower layers
#include "core/logger.h"
#include "core/tests/messageof.h"

// Qt
#include <QPageLayout>
#include <QPrinter>
#include <QProcess>
#include <QTemporaryDir>

// std
#include <deque>
#include <map>

#include <gtest/gtest.h>

using namespace mirume;

namespace {

// Page building and printing of a report set are checked with a set whose sections play back
// prepared fill results. BuildPages asks CreateSection for a section, its Fill takes the next
// result from the set's script under the section's name, and Placement turns the finished pages
// into one string to compare. Scripts, page requests and fill counts live in the set, so they
// carry over from page to page and must be in place before BuildPages. Print output goes into a
// PDF file in a temporary directory and is read back with the pdftotext program, which must be
// installed.
class TScriptedSet;

// Fill answers from the script of its section's name (0 when the script is used up); padding
// rows mark themselves.
class TScriptedSection : public TPXSCustomSection
{
public:
    // The section keeps a plain reference, not a copy, so that its fills use up the set's own
    // script. The set therefore has to outlive it.
    TScriptedSection(TPXSPrintPage *page, const TPXSSection &section, TScriptedSet &set)
        : TPXSCustomSection(page, section), FSet(set)
    {
    }
    int Fill(TPXSCustomPapyrexSet &document) override;
    // A padding row is not filled from the script, so it uses up no result. The override is also
    // needed for the build to succeed: a section without one ends it with an exception, as the
    // PlainPadding test shows.
    void EmptyReport(TPXSCustomPapyrexSet &) override { Padding = true; }
    bool Padding = false;

private:
    TScriptedSet &FSet;
};

class TScriptedSet : public TPXSCustomPapyrexSet
{
public:
    // A result of 1 places the row and fills the same section again, 0 places it and moves on to
    // the next section, 2 moves on without placing anything. {1, 1, 1, 0} thus gives four rows.
    std::map<std::string, std::deque<int>> Results;
    std::map<std::string, int> NewPageRequests;   // ask once, at that fill
    // Counted per section name over the whole build, not per page.
    std::map<std::string, int> Fills;
    // Makes CreateSection return null, to provoke the build's own error.
    bool NoSections = false;
    // Hands out the base class's sections, which do not implement EmptyReport.
    bool PlainPadding = false;

    // Pages as "name@top" (padding rows as "name~@top"), pages separated by " | ".
    std::string Placement() const
    {
        std::string out;
        for (int p = 0; p < PageCount(); ++p) {
            if (p) out += " | ";
            const TPXSPrintPage &page = Pages(p);
            for (std::size_t s = 0; s < page.SectionCount(); ++s) {
                const TPXSCustomSection *placed = page.Section(s);
                // Sections made under PlainPadding are not scripted ones; the cast then gives null
                // and no "~" is written.
                const auto *scripted = dynamic_cast<const TScriptedSection *>(placed);
                if (s) out += " ";
                out += placed->Section()->SectionName() + (scripted && scripted->Padding ? "~" : "") + "@"
                       + std::to_string(placed->Top());
            }
        }
        return out;
    }

protected:
    std::unique_ptr<TPXSCustomSection> CreateSection(TPXSPrintPage *page, const TPXSSection &section) override
    {
        if (NoSections) return nullptr;
        if (PlainPadding) return TPXSCustomPapyrexSet::CreateSection(page, section);
        return std::make_unique<TScriptedSection>(page, section, *this);
    }
};

// Defined after TScriptedSet because it reaches into that class's members. The order matters: the
// fill is counted first, so the first fill is number 1, and a page request does not stop the
// script from giving its result for the same fill.
int TScriptedSection::Fill(TPXSCustomPapyrexSet &document)
{
    const std::string &name = Section()->SectionName();
    const int fill = ++FSet.Fills[name];
    // count() comes first so that looking up a name without a request does not insert one. As the
    // fill count only goes up, the comparison holds for a single fill; a section that asked at
    // each fill would never let the sequence get past it.
    if (FSet.NewPageRequests.count(name) && FSet.NewPageRequests[name] == fill) document.RequestNewPage();
    // A name without a script gets an empty queue here and so answers 0: placed once, then on to
    // the next section.
    std::deque<int> &script = FSet.Results[name];
    if (script.empty()) return 0;
    const int result = script.front();
    script.pop_front();
    return result;
}

struct TSectionSpec
{
    const char *Name;
    TPXSSectionType Type;
    int Height;   // template units at 100 dpi
    // Null leaves the section without any element, which is enough where only positions are
    // compared.
    const char *Caption = nullptr;
};

// A template of 1000 × 1000 units at 100 dpi.
std::unique_ptr<TPxReportSet> Template(const std::vector<TSectionSpec> &sections, double ratio = 1.0)
{
    auto set = std::make_unique<TPxReportSet>();
    set->SetPixelsPerInch(100);
    set->SetPageSize(1000, 1000);
    // Scales the height of the sections but not the page: with 0.5 a section of 400 units takes up
    // 200.
    set->SetDefaultRatio(ratio);
    for (const TSectionSpec &spec : sections) {
        auto section = std::make_unique<TPXSSection>();
        section->SetSectionName(spec.Name);
        section->SetSectionType(spec.Type);
        // The section's report has a resolution of its own. It is set to the template's 100 dpi so
        // that spec.Height counts in the same units as the page height of 1000.
        section->Report()->SetPixelsPerInch(100);
        section->Report()->SetPageSize(1000, spec.Height);
        if (spec.Caption) {
            TPxElmText *text = section->Report()->Add<TPxElmText>();
            // The caption's box reaches down to 80, so a section with a caption should be at least
            // that high.
            text->SetBounds(100, 20, 900, 80);
            text->SetCaption(spec.Caption);
        }
        set->AddSection(std::move(section));
    }
    return set;
}

constexpr TPXSSectionType Header = TPXSSectionType::PageHeader;
constexpr TPXSSectionType Body = TPXSSectionType::Body;
constexpr TPXSSectionType Footer = TPXSSectionType::PageFooter;

// Records what reaches the logger chain.
class TCapturingLogger : public TLogger
{
public:
    // The global logger is given the bare address of this object, so the destructor has to take it
    // out again before the object goes. Declare an instance in the scope whose messages are
    // wanted.
    TCapturingLogger() : TLogger(std::string()) { GlobalLogger().AddLogger(this); }
    ~TCapturingLogger() override { GlobalLogger().RemoveLogger(this); }
    void Output(std::int32_t level, const std::string &message) override { Lines.push_back(std::to_string(level) + " " + message); }
    std::vector<std::string> Lines;
};

// The text of each page of a PDF as pdftotext reads it.
std::vector<std::string> PdfPages(const QString &path)
{
    // If the program cannot be started or does not finish within 30 seconds there is no complete
    // text to split, and the comparison with the expected pages fails rather than the helper.
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"), path, QStringLiteral("-")});
    process.waitForFinished(30000);
    const std::string text = process.readAllStandardOutput().toStdString();
    std::vector<std::string> pages;
    std::size_t start = 0;
    // pdftotext closes a page with a form feed, so the pages are the pieces before each one and
    // whatever follows the last is dropped. "ページ1\n\fページ2\n\f" gives two entries, "ページ1" and
    // "ページ2".
    for (std::size_t ff = text.find('\f'); ff != std::string::npos; ff = text.find('\f', start)) {
        std::string page = text.substr(start, ff - start);
        // Line breaks and blanks depend on how pdftotext lays the text out. Removing single bytes
        // does not harm the Japanese text, since the bytes of a multi-byte UTF-8 character are all
        // 0x80 or above.
        std::erase_if(page, [](char c) { return c == '\n' || c == ' '; });
        pages.push_back(page);
        start = ff + 1;
    }
    return pages;
}

} // namespace

TEST(BuildPages, SectionsArePlacedHeadersBodiesFootersAndPadding)
{
    struct Case
    {
        const char *why;
        std::vector<TSectionSpec> sections;
        std::map<std::string, std::deque<int>> results;
        double ratio;
        std::string placement;
    };
    // In the third case the footer of 150 leaves the rows the space down to 850. Four bodies end
    // at 500 and padding rows follow at 500, 600 and 700; another would end at 900, so the footer
    // comes directly after them at 800. In the fourth case a body at 700 would also end at 900, so
    // the fourth body goes to the next page. Without a footer no padding is added.
    const Case cases[] = {
        {"one body of half the page", {{"B", Body, 500}}, {}, 1.0, "B@0"},
        {"bodies alone: each once, in order, no padding", {{"B1", Body, 300}, {"B2", Body, 300}}, {}, 1.0, "B1@0 B2@300"},
        {"a body filled four times, then padding until the footer area", {{"H", Header, 100}, {"B", Body, 100}, {"F", Footer, 150}},
         {{"B", {1, 1, 1, 0}}}, 1.0, "H@0 B@100 B@200 B@300 B@400 B~@500 B~@600 B~@700 F@800"},
        {"a full page ends with the footers and goes on under the headers",
         {{"H", Header, 100}, {"B", Body, 200}, {"F", Footer, 150}}, {{"B", {1, 1, 1, 1, 0}}}, 1.0,
         "H@0 B@100 B@300 B@500 F@700 | H@0 B@100 B@300 B~@500 F@700"},
        {"the default ratio halves every section but not the page", {{"B1", Body, 400}, {"B2", Body, 400}}, {}, 0.5,
         "B1@0 B2@200"},
        {"a fill of 2 leaves no trace and keeps the place", {{"B1", Body, 300}, {"B2", Body, 300}}, {{"B1", {2}}}, 1.0,
         "B2@0"},
        {"a footer filled twice is placed twice; the footer area counts it once", {{"B", Body, 100}, {"F", Footer, 100}},
         {{"F", {1, 0}}}, 1.0, "B@0 B~@100 B~@200 B~@300 B~@400 B~@500 B~@600 B~@700 B~@800 F@900 F@1000"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        // A fresh set for each case, because used-up scripts and fill counts would otherwise carry
        // over into the next one.
        TScriptedSet set;
        set.SetReportSet(Template(c.sections, c.ratio));
        set.Results = c.results;
        int built = 0;
        // Must be set before BuildPages. The count shows that the event comes once per build, also
        // when the build gives two pages.
        set.OnBuilt = [&](TPXSCustomPapyrexSet &) { ++built; };
        set.BuildPages();
        EXPECT_EQ(set.Placement(), c.placement);
        EXPECT_EQ(built, 1);
    }
}

TEST(BuildPages, ANewPageRequestStartsTheSequenceAgain)
{
    TScriptedSet set;
    set.SetReportSet(Template({{"B1", Body, 300}, {"B2", Body, 300}}));
    // B1 asks during its first fill. It still keeps its place on page one, but B2 is not reached
    // there: page two begins with B1 again, whose second fill asks for nothing, and B2 follows at
    // 300.
    set.NewPageRequests["B1"] = 1;
    set.BuildPages();
    EXPECT_EQ(set.Placement(), "B1@0 | B1@0 B2@300");
}

TEST(BuildPages, SectionsThatCannotBePlacedFailWithAMessage)
{
    TScriptedSet missing;
    missing.SetReportSet(Template({{"明細", Body, 300}}));
    missing.NoSections = true;
    EXPECT_EQ(MessageOf([&] { missing.BuildPages(); }), "明細セクションのインスタンス生成に失敗しました");

    TScriptedSet plain;
    // The footer is what makes this fail: the body ends at 300 and the footer area starts at 900,
    // so padding rows are needed and the base class's EmptyReport gets called.
    plain.SetReportSet(Template({{"B", Body, 300}, {"F", Footer, 100}}));
    plain.PlainPadding = true;
    EXPECT_EQ(MessageOf([&] { plain.BuildPages(); }), "EmptyReportメソッドが実装されていません。");

    TScriptedSet tall;
    // Header and body need 100 + 950 = 1050 of the page's 1000 units, so the body would not fit on
    // a new page either.
    tall.SetReportSet(Template({{"H", Header, 100}, {"B", Body, 950}}));
    EXPECT_EQ(MessageOf([&] { tall.BuildPages(); }), "セクション B が用紙に収まりません。");

    TScriptedSet endless;
    endless.SetReportSet(Template({{"B", Body, 500}}));
    // Two bodies fit on a page, so 30000 results of 1 ask for about 15000 pages and run into the
    // limit of 10000.
    endless.Results["B"] = std::deque<int>(30000, 1);
    EXPECT_NE(MessageOf([&] { endless.BuildPages(); }).find("ページ数が 10000 を超えました"), std::string::npos);
}

TEST(Printing, CopiesAndCollationGiveThePageOrderAndTheLogLines)
{
    struct Case
    {
        const char *why;
        bool collate;
        std::vector<std::string> pages;
        std::vector<std::string> log;
    };
    // TCapturingLogger puts the level number and a blank before the message, so the expected lines
    // start the same way.
    const std::string level = std::to_string(TLogLevel::Config) + " ";
    // The page numbers in the log are those of the document, not of the printed range, and copies
    // count from 1. Pages 2 to 3 in two copies come out as 2, 3, 2, 3 when collated and as 2, 2,
    // 3, 3 when not.
    const Case cases[] = {
        {"collated", true, {"食事ページ2～", "食事ページ3～", "食事ページ2～", "食事ページ3～"},
         {level + "Collate print.", level + "Print (Page=[2], copyIdx=[1])", level + "Print (Page=[3], copyIdx=[1])",
          level + "Print (Page=[2], copyIdx=[2])", level + "Print (Page=[3], copyIdx=[2])"}},
        {"not collated", false, {"食事ページ2～", "食事ページ2～", "食事ページ3～", "食事ページ3～"},
         {level + "Not collate print.", level + "Print (Page=[2], copyIdx=[1])", level + "Print (Page=[2], copyIdx=[2])",
          level + "Print (Page=[3], copyIdx=[1])", level + "Print (Page=[3], copyIdx=[2])"}},
    };
    // Declared outside the loop so that the directory outlasts the sets printing into it. Both
    // cases write the same file name, so a case has to read its PDF before the next one prints.
    QTemporaryDir dir;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        TScriptedSet set;
        // 食 and ～ share their glyphs with look-alikes (⾷, 〜): printing into a PDF file goes
        // through the text repair as saving one does.
        set.SetReportSet(Template({{"P1", Body, 1000, "食事ページ1～"}, {"P2", Body, 1000, "食事ページ2～"},
                                   {"P3", Body, 1000, "食事ページ3～"}}));
        set.BuildPages();
        // Stops here if the three page-high bodies did not give three pages, since the range 2 to
        // 3 would then mean something else.
        ASSERT_EQ(set.PageCount(), 3);
        const QString path = dir.filePath(QStringLiteral("print.pdf"));
        set.Printer().setOutputFormat(QPrinter::PdfFormat);
        set.Printer().setOutputFileName(path);
        // Created after BuildPages, just before printing, because the lines are compared as a
        // whole and messages from the build would not match.
        TCapturingLogger log;
        set.Print(2, 3, c.collate, 2);
        EXPECT_EQ(log.Lines, c.log);
        EXPECT_EQ(PdfPages(path), c.pages);
        EXPECT_EQ(set.Printer().docName(), QStringLiteral("<Papyrex>"));
    }

    TScriptedSet set;
    set.SetReportSet(Template({{"P1", Body, 1000, "ページ1"}}));
    set.BuildPages();
    set.Printer().setOutputFormat(QPrinter::PdfFormat);
    set.Printer().setOutputFileName(dir.filePath(QStringLiteral("range.pdf")));
    EXPECT_EQ(MessageOf([&] { set.Print(1, 2, true, 1); }), "印刷するページの範囲 1～2 が正しくありません (全 1 ページ)。");
    // The range 1 to 1 is valid for this one-page document, so what gets reported is the missing
    // output file.
    set.Printer().setOutputFileName(QString());
    EXPECT_EQ(MessageOf([&] { set.Print(1, 1, true, 1); }), "印刷を開始できません。出力先の PDF ファイルが指定されていません。");
}

TEST(Printing, PaperCodesMapToPageSizesAndAMissingPrinterIsLeftAlone)
{
    struct Case { int code; QPageSize::PageSizeId size; QSizeF mm; };
    const Case cases[] = {
        {0, QPageSize::Postcard, {100, 148}}, {1, QPageSize::A3, {297, 420}},    {2, QPageSize::A4, {210, 297}},
        {3, QPageSize::JisB4, {257, 364}},    {4, QPageSize::A5, {148, 210}},    {5, QPageSize::JisB5, {182, 257}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(PaperOfType(c.code).id(), c.size);
        // The measurements are checked besides the id because the JIS sizes are easily confused
        // with the ISO sizes of the same letter.
        EXPECT_EQ(PaperOfType(c.code).size(QPageSize::Millimeter), c.mm);
        EXPECT_EQ(PaperTypeOf(QPageSize(c.size)), c.code) << "the table read the other way";
    }
    struct Paper { const char *why; QPageSize size; int code; };
    // Sizes are matched with a small tolerance and in either orientation: 182.3 × 256.8 mm is
    // within 0.3 mm of JIS B5, and 364 × 257 is JIS B4 turned. ISO B5, 176 × 250 mm, is 6 and 7 mm
    // away and falls back to the A4 code 2, as do other unmatched sizes.
    const Paper papers[] = {
        {"an unknown code is A4", PaperOfType(9), 2},
        {"a negative code is A4", PaperOfType(-1), 2},
        {"a driver's own JIS B5, a little off", QPageSize(QSizeF(182.3, 256.8), QPageSize::Millimeter, QStringLiteral("B5 (JIS)")), 5},
        {"JIS B4 given landscape", QPageSize(QSizeF(364, 257), QPageSize::Millimeter), 3},
        {"ISO B5 is no Japanese B5", QPageSize(QPageSize::B5), 2},
        {"letter is no code of ours", QPageSize(QPageSize::Letter), 2},
        {"no paper at all", QPageSize(), 2},
    };
    for (const Paper &p : papers) {
        SCOPED_TRACE(p.why);
        EXPECT_EQ(PaperTypeOf(p.size), p.code);
    }

    TScriptedSet set;
    set.SetReportSet(Template({{"B", Body, 500}}));
    set.BuildPages();
    // On a machine with printers the resolution and paper depend on its default printer, so these
    // values can be expected only where none is installed.
    if (TPrinterUtil::GetPrinterNames().empty()) {
        // Without any printer the document prints to PDF on A4 at 600 dpi, and setting a
        // printer up changes nothing.
        EXPECT_TRUE(set.PrinterIsPdfOutput());
        EXPECT_EQ(set.Printer().resolution(), 600);
        EXPECT_EQ(set.Printer().pageLayout().pageSize().id(), QPageSize::A4);
        EXPECT_TRUE(set.SetupPrinter("もう無いプリンタ").empty());
        EXPECT_EQ(set.Printer().pageLayout().pageSize().id(), QPageSize::A4);
    }
}

TEST(Printing, PrintAllSendsEveryPageOnceAndAStandaloneReportPrintsPageByPage)
{
    QTemporaryDir dir;
    TScriptedSet set;
    set.SetReportSet(Template({{"P1", Body, 1000, "ページ1"}, {"P2", Body, 1000, "ページ2"}}));
    set.BuildPages();
    const QString path = dir.filePath(QStringLiteral("all.pdf"));
    set.Printer().setOutputFormat(QPrinter::PdfFormat);
    set.Printer().setOutputFileName(path);
    set.PrintAll();
    EXPECT_EQ(PdfPages(path), (std::vector<std::string>{"ページ1", "ページ2"}));

    // One report, its caption changed before each page, while OnNextPage says so.
    struct TOwnReport : TCustomPapyrex
    {
        using TCustomPapyrex::TCustomPapyrex;
        void CreateReport() override
        {
            auto made = std::make_unique<TReport>();
            made->SetPixelsPerInch(100);
            made->SetPageSize(1000, 1000);
            TPxElmText *text = made->Add<TPxElmText>();
            // The name is the key by which DeclareFields finds the element; both strings have to
            // stay the same.
            text->SetName("eedTitle");
            text->SetBounds(100, 100, 900, 200);
            SetOwnedReport(std::move(made));
        }
        void DeclareFields(TPxFieldBinder &binder) override { binder.Field("eedTitle", eedTitle); }
        // Points into the report handed to SetOwnedReport and is null until BindFields has run.
        TPxElmText *eedTitle = nullptr;
    } standalone(nullptr);
    // Binding before CreateReport has nothing to look the fields up in and throws, so the order of
    // the next calls matters.
    EXPECT_EQ(MessageOf<EPxRepNotReadyException>([&] { standalone.BindFields(); }), "レポートの準備が完了していません");
    standalone.CreateReport();
    int page = 0;
    // Runs before each page. The fields are bound before the caption is set, as eedTitle is null
    // the first time.
    standalone.OnReport = [&](TCustomPapyrex &) {
        standalone.BindFields();
        standalone.eedTitle->SetCaption(std::string("シート").append(std::to_string(++page)));
    };
    // Asked after a page is done: with page at 1 and 2 the answer is true, at 3 it is false, which
    // makes three pages.
    standalone.OnNextPage = [&](TCustomPapyrex &) { return page < 3; };
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString standalonePath = dir.filePath(QStringLiteral("standalone.pdf"));
    printer.setOutputFileName(standalonePath);
    standalone.Print(printer);
    EXPECT_EQ(PdfPages(standalonePath), (std::vector<std::string>{"シート1", "シート2", "シート3"}));
}

TEST(Printing, MonochromePrintingGivesTheTextColoursBack)
{
    QTemporaryDir dir;
    TScriptedSet set;
    set.SetReportSet(Template({{"P1", Body, 1000, "ページ1"}}));
    set.BuildPages();
    // The caption is the section's only element, hence index 0. The colour is changed on the built
    // page, not in the template, as that is the element which gets printed and checked afterwards.
    TPxElmText *text = dynamic_cast<TPxElmText *>(set.Pages(0).Section(0)->Report()->Element(0));
    ASSERT_NE(text, nullptr);
    text->SetFontColor(0x000000FF);
    set.SetMonochrome(true);
    set.Printer().setOutputFormat(QPrinter::PdfFormat);
    set.Printer().setColorMode(QPrinter::GrayScale);
    set.Printer().setOutputFileName(dir.filePath(QStringLiteral("grey.pdf")));
    set.PrintAll();
    // Printing in monochrome may change the colour for the device, but the element must have its
    // own colour back afterwards, or a later drawing of the same page would lose it.
    EXPECT_EQ(text->Font().Color, 0x000000FF);
    EXPECT_EQ(PdfPages(dir.filePath(QStringLiteral("grey.pdf"))), (std::vector<std::string>{"ページ1"}));
}
