// own
#include "media/xlsx/workbook.h"
#include "media/xlsx/opcpart.h"
#include "media/xlsx/worksheet.h"
#include "media/xlsx/xlsxerror.h"
#include "media/xlsx/xmlpart.h"
#include "media/xlsx/zippackage.h"

// lower layers
#include "core/exceptions.h"
#include "core/fileutils.h"

// std
#include <cerrno>
#include <fstream>
#include <pugixml.hpp>
#include <sys/stat.h>

namespace mirume {

namespace {

// Opens a workbook package, finds its parts by following relationships, and writes it back. The
// constructor goes from the package's relationships to the workbook part, and from there to the
// sheets, shared strings and styles; the active sheet itself is parsed only when ActiveSheet is
// first called. Edits gather in that one TWorksheet, which shares the package and content types
// with the workbook. SaveToBytes then commits the sheet, cleans up after removed formulas, commits
// the content types and saves the package, in that order.
constexpr const char *OfficeDocumentType = "/officeDocument";

std::string FileNameOf(const std::string &path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Shared strings keep rich-text runs as one text; the reading runs (rPh) are not shown.
std::vector<std::string> ReadSharedStrings(const std::string &xml, const std::string &where)
{
    pugi::xml_document doc;
    ParseXmlPart(doc, xml, where);
    std::vector<std::string> strings;
    // One string is stored per si element, even an empty one, because cells refer to these strings
    // by position; skipping one would shift those after it.
    for (const pugi::xml_node si : Children(doc.document_element(), "si")) {
        std::string text;
        for (pugi::xml_node child = si.first_child(); child; child = child.next_sibling()) {
            if (child.type() != pugi::node_element) continue;
            if (LocalName(child) == "t")
                text += child.text().get();
            else if (LocalName(child) == "r")
                if (const pugi::xml_node t = FirstChild(child, "t")) text += t.text().get();
        }
        strings.push_back(DecodeXString(text));
    }
    return strings;
}

} // namespace

std::unique_ptr<TWorkbook> TWorkbook::Open(const std::string &path)
{
    struct stat st;
    // errno is read right after the failed stat, before another call can change it.
    if (::stat(path.c_str(), &st) != 0) throw EInOutError::CannotOpen(path, errno);
    // Checked before ReadFileBytes so that an oversized file is turned away without being loaded
    // into memory. The shift by 20 turns bytes into megabytes for the message.
    if (static_cast<unsigned long long>(st.st_size) > TZipPackage::MaxPackageBytes)
        throw EXlsxError("「" + FileNameOf(path) + "」は大きすぎます (上限 " + std::to_string(TZipPackage::MaxPackageBytes >> 20) + "MB)。");
    return std::make_unique<TWorkbook>(ReadFileBytes(path), FileNameOf(path));
}

TWorkbook::TWorkbook(std::string bytes, std::string displayName)
    : FPackage(std::make_unique<TZipPackage>(std::move(bytes), displayName))
{
    const std::string file = "「" + displayName + "」";
    // Tested before TContentTypes is built, since that reads the part at once; this way the user
    // is told the file is no Excel workbook.
    if (!FPackage->Contains("[Content_Types].xml"))
        throw EXlsxError(file + "はExcelブックではありません ([Content_Types].xml がありません)。");
    FContentTypes = std::make_unique<TContentTypes>(*FPackage);
    const TRelationships packageRels(*FPackage, "");
    const std::optional<TRelationship> office = packageRels.FindByType(OfficeDocumentType);
    // A package without the relationship may still have its workbook in the usual place, so that
    // name is tried before giving up.
    FWorkbookPart = office ? office->Target : "xl/workbook.xml";
    if (!FPackage->Contains(FWorkbookPart))
        throw EXlsxError(file + "はExcelブックではありません (" + FWorkbookPart + " がありません)。");

    pugi::xml_document workbook;
    ParseXmlPart(workbook, FPackage->Read(FWorkbookPart), file + "の " + FWorkbookPart);
    const pugi::xml_node root = workbook.document_element();
    const TRelationships rels(*FPackage, FWorkbookPart);
    // FSheetNames and FSheetParts grow together, one entry each per sheet, so FActiveIndex is a
    // valid index into both.
    for (const pugi::xml_node sheet : Children(FirstChild(root, "sheets"), "sheet")) {
        const std::string name = sheet.attribute("name").value();
        const std::optional<TRelationship> r = rels.FindById(RelationshipIdAttribute(sheet).value());
        FSheetNames.push_back(name);
        // A chart sheet or a dangling reference has no part to fill; it cannot be the one used.
        FSheetParts.push_back(r && !r->External && r->Type.ends_with("/worksheet") ? r->Target : std::string());
    }
    if (FSheetNames.empty()) throw EXlsxError(file + "にシートがありません。");
    if (const pugi::xml_node view = FirstChild(FirstChild(root, "bookViews"), "workbookView")) {
        const int active = view.attribute("activeTab").as_int(0);
        // An activeTab outside the list, such as 3 in a workbook of three sheets, is ignored and
        // the index stays 0.
        if (active >= 0 && active < static_cast<int>(FSheetNames.size())) FActiveIndex = active;
    }
    // Shared strings and styles are optional: without the relationship or the part, the members
    // keep their empty or default state and opening goes on.
    if (const std::optional<TRelationship> shared = rels.FindByType("/sharedStrings"); shared && !shared->External)
        if (const std::optional<std::string> xml = FPackage->TryRead(shared->Target))
            FSharedStrings = ReadSharedStrings(*xml, file + "の " + shared->Target);
    if (const std::optional<TRelationship> styles = rels.FindByType("/styles"); styles && !styles->External)
        if (const std::optional<std::string> xml = FPackage->TryRead(styles->Target))
            FStyles.Load(*xml, file + "の " + styles->Target);
}

TWorkbook::~TWorkbook() = default;

TWorksheet &TWorkbook::ActiveSheet()
{
    // Later calls return the same object, so edits made through earlier references are still there
    // when SaveToBytes commits it.
    if (!FActive) {
        const std::string &part = FSheetParts[static_cast<std::size_t>(FActiveIndex)];
        const std::string &name = FSheetNames[static_cast<std::size_t>(FActiveIndex)];
        if (part.empty() || !FPackage->Contains(part))
            throw EXlsxError("「" + FPackage->DisplayName() + "」のシート「" + name + "」はワークシートとして読めません。");
        FActive = std::make_unique<TWorksheet>(*FPackage, *FContentTypes, part, name, FSharedStrings, FStyles);
    }
    return *FActive;
}

std::string TWorkbook::SaveToBytes()
{
    // A sheet that was never asked for has no changes to commit. Commit returns true once a
    // formula has been removed, and keeps doing so on later saves; by then the chain is gone and
    // the lookup below finds nothing.
    if (FActive && FActive->Commit()) {
        // The calculation chain lists formula cells; one that lost its formula would make the
        // spreadsheet program repair the file, so the chain goes and is rebuilt on load.
        TRelationships rels(*FPackage, FWorkbookPart);
        // The part, its content-type entry and its relationship go together, as an entry left
        // behind would point at a part that no longer exists.
        if (const std::optional<TRelationship> chain = rels.FindByType("/calcChain")) {
            FPackage->Remove(chain->Target);
            FContentTypes->RemoveOverride(chain->Target);
            rels.RemoveByType("/calcChain");
            rels.Commit();
        }
    }
    // Comes after the sheet's work because new drawings, pictures and the chain's removal may all
    // have changed the content types.
    FContentTypes->Commit();
    return FPackage->Save();
}

void TWorkbook::SaveAs(const std::string &path)
{
    // The bytes are complete before the file is touched, so an exception from SaveToBytes leaves
    // an existing file alone.
    WriteFileAtomic(path, SaveToBytes());
}

} // namespace mirume
