// sheet/resultsheetday.h — the result sheet as a report-set document: a template of the
// resource folder, chosen by the layout setting, whose sections named "Section" are filled
// from the person, the menu, the settings and the result screen's tab at the moment the
// pages are built.
#pragma once

// own
#include "sheet/resultsheetcontent.h"

// lower layers
#include "report/output/pxscustompapyrexset.h"

// std
#include <memory>
#include <optional>
#include <string>

namespace mirume {

class TResultSheetDay : public TPXSCustomPapyrexSet
{
public:
    // The name every section template of a result sheet carries.
    static constexpr const char *SectionName = "Section";
    // The face of every text the shipped templates and the sheet's charts print.
    static constexpr const char *FontFamily = "Noto Sans CJK JP";

    // Loads "ResultSheet.pxs" (layout 0) or "ResultSheetH.pxs" (layout 1) from the folder.
    // Another layout throws Exception "不明な帳票種別です。" before any file is opened; a
    // missing or damaged template throws a message naming the file and saying to install
    // the program again (EInOutError where the file cannot be opened). Nothing is left
    // half-made.
    static std::unique_ptr<TResultSheetDay> Load(const std::string &resourceFolder, int layout);
    // Loads the template at path (the result screen knows the path of the chosen sheet).
    static std::unique_ptr<TResultSheetDay> LoadPath(const std::string &path);

public: // queries
    // What Fill reads; set before BuildPages. The input's NoMenu is each section's own.
    const std::optional<TResultSheetInput> &Source() const noexcept { return FSource; }
    // After BuildPages: what the sheet's advice box could not hold and does not print
    // (wrapped lines, each followed by CR LF); empty when all of the advice is printed.
    const std::string &AdviceCut() const noexcept { return FAdviceCut; }
    // The same as a message for the counsellor, naming where the printed advice stops; empty
    // when nothing is cut.
    std::string AdviceCutMessage() const;

public: // commands
    void SetSource(const TResultSheetInput &source)
    {
        FSource.emplace(source);
        FAdviceCut.clear();
    }
    // Fill's report of the advice box's overflow; text of blank lines only is nothing lost.
    void NoteAdviceCut(const std::string &overflow);

protected:
    // A TSectionDay for a template named "Section"; none otherwise, which fails the build.
    std::unique_ptr<TPXSCustomSection> CreateSection(TPXSPrintPage *page, const TPXSSection &sectionTemplate) override;

private:
    std::optional<TResultSheetInput> FSource;
    std::string FAdviceCut;
};

} // namespace mirume
