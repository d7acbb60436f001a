// own
#include "media/xlsx/opcpart.h"
#include "media/xlsx/xlsxerror.h"
#include "media/xlsx/xmlpart.h"
#include "media/xlsx/zippackage.h"

// std
#include <pugixml.hpp>
#include <set>

namespace mirume {

namespace {

// Converts between part names and relationship targets, and edits the two kinds of XML index a
// package keeps: relationship parts and [Content_Types].xml. Both classes parse their part into
// FDoc when built, change that copy in memory and hand it to the package only in Commit, so a
// change without Commit is lost. TRelationships also keeps FItems, a list whose internal targets
// are resolved to part names; Add and RemoveByType must change it together with FDoc. The package
// is held by reference and has to outlive both classes.
std::string FolderOf(const std::string &part)
{
    const std::size_t slash = part.rfind('/');
    return slash == std::string::npos ? std::string() : part.substr(0, slash);
}

// Lowers A to Z and leaves other bytes alone, so UTF-8 text stays intact. The content-type lookups
// compare through it because part names and extensions match without regard to ASCII case.
std::string LowerAscii(std::string text)
{
    for (char &c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// The size test comes first: for a text shorter than the suffix the subtraction would wrap round
// to a huge position.
bool EndsWith(const std::string &text, const std::string &suffix)
{
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

} // namespace

std::string RelationshipsPartOf(const std::string &partName)
{
    const std::string folder = FolderOf(partName);
    // The + 1 skips the slash after the folder; a part in the package root has no folder and no
    // slash, so its name starts at 0.
    const std::string name = partName.substr(folder.empty() ? 0 : folder.size() + 1);
    return (folder.empty() ? std::string() : folder + "/") + "_rels/" + name + ".rels";
}

std::string ResolveTarget(const std::string &sourcePart, const std::string &target)
{
    // For a source in the package root the folder is "" and the path begins with a slash; the loop
    // below drops the empty segment this makes.
    std::string path = !target.empty() && target[0] == '/' ? target.substr(1) : FolderOf(sourcePart) + "/" + target;
    std::vector<std::string> segments;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t slash = path.find('/', start);
        if (slash == std::string::npos) slash = path.size();
        const std::string segment = path.substr(start, slash - start);
        // "xl/worksheets/../drawings/drawing1.xml" pops "worksheets" here and ends as
        // "xl/drawings/drawing1.xml". A ".." with nothing left to pop is ignored, so the result
        // cannot climb above the package root.
        if (segment == "..") {
            if (!segments.empty()) segments.pop_back();
        } else if (!segment.empty() && segment != ".") {
            segments.push_back(segment);
        }
        start = slash + 1;
    }
    std::string joined;
    for (const std::string &s : segments) joined += (joined.empty() ? "" : "/") + s;
    return joined;
}

std::string RelativeTarget(const std::string &sourcePart, const std::string &targetPart)
{
    const std::string from = FolderOf(sourcePart);
    std::string common = from;
    std::string ups;
    // Climbs from the source's folder until it also contains the target, one "../" per step. From
    // "xl/worksheets" to "xl/drawings/drawing1.xml" it climbs once to "xl" and gives
    // "../drawings/drawing1.xml".
    while (!common.empty() && targetPart.rfind(common + "/", 0) != 0) {
        common = FolderOf(common);
        ups += "../";
    }
    return ups + targetPart.substr(common.empty() ? 0 : common.size() + 1);
}

TRelationships::TRelationships(TZipPackage &package, std::string sourcePart)
    : FPackage(package), FSourcePart(std::move(sourcePart)), FDoc(std::make_unique<pugi::xml_document>())
{
    const std::string part = RelationshipsPartOf(FSourcePart);
    const std::optional<std::string> bytes = FPackage.TryRead(part);
    // A part without relationships is normal. An empty root is built for Add to append to, and as
    // FChanged stays false, Commit writes nothing unless one is added.
    if (!bytes) {
        pugi::xml_node root = FDoc->append_child("Relationships");
        root.append_attribute("xmlns") = "http://schemas.openxmlformats.org/package/2006/relationships";
        return;
    }
    ParseXmlPart(*FDoc, *bytes, "「" + FPackage.DisplayName() + "」の " + part);
    for (const pugi::xml_node rel : Children(FDoc->document_element(), "Relationship")) {
        TRelationship item;
        item.Id = rel.attribute("Id").value();
        item.Type = rel.attribute("Type").value();
        // An external target is an address outside the package, so it is kept as written;
        // resolving it as a path would garble it.
        item.External = std::string_view(rel.attribute("TargetMode").value()) == "External";
        item.Target = item.External ? rel.attribute("Target").value() : ResolveTarget(FSourcePart, rel.attribute("Target").value());
        FItems.push_back(std::move(item));
    }
}

TRelationships::~TRelationships() = default;

std::optional<TRelationship> TRelationships::FindById(const std::string &id) const
{
    for (const TRelationship &r : FItems)
        if (r.Id == id) return r;
    return std::nullopt;
}

std::optional<TRelationship> TRelationships::FindByType(const std::string &typeSuffix) const
{
    for (const TRelationship &r : FItems)
        if (EndsWith(r.Type, typeSuffix)) return r;
    return std::nullopt;
}

// Does not look for an equal relationship first: calling it twice with the same arguments gives
// two entries with different ids.
std::string TRelationships::Add(const std::string &type, const std::string &targetPart)
{
    std::set<std::string> ids;
    for (const TRelationship &r : FItems) ids.insert(r.Id);
    // With rId1 and rId3 taken, the new id is rId2.
    int n = 1;
    while (ids.count("rId" + std::to_string(n))) ++n;
    const std::string id = "rId" + std::to_string(n);
    pugi::xml_node root = FDoc->document_element();
    pugi::xml_node rel = root.append_child((PrefixOf(root) + "Relationship").c_str());
    rel.append_attribute("Id") = id.c_str();
    rel.append_attribute("Type") = type.c_str();
    // The XML gets the relative form while FItems gets the part name, the same form the
    // constructor would produce on reading this entry back.
    rel.append_attribute("Target") = RelativeTarget(FSourcePart, targetPart).c_str();
    FItems.push_back({id, type, targetPart, false});
    FChanged = true;
    return id;
}

void TRelationships::RemoveByType(const std::string &typeSuffix)
{
    pugi::xml_node root = FDoc->document_element();
    for (const pugi::xml_node rel : Children(root, "Relationship"))
        if (EndsWith(rel.attribute("Type").value(), typeSuffix)) {
            root.remove_child(rel);
            FChanged = true;
        }
    // The same suffix test as for the XML, so FindByType stops finding the type at once, before
    // Commit.
    std::erase_if(FItems, [&](const TRelationship &r) { return EndsWith(r.Type, typeSuffix); });
}

void TRelationships::Commit()
{
    if (!FChanged) return;
    FPackage.Write(RelationshipsPartOf(FSourcePart), SaveXmlPart(*FDoc));
    FChanged = false;
}

TContentTypes::TContentTypes(TZipPackage &package) : FPackage(package), FDoc(std::make_unique<pugi::xml_document>())
{
    ParseXmlPart(*FDoc, FPackage.Read("[Content_Types].xml"), "「" + FPackage.DisplayName() + "」の [Content_Types].xml");
}

TContentTypes::~TContentTypes() = default;

void TContentTypes::EnsureDefault(const std::string &extension, const std::string &contentType)
{
    pugi::xml_node root = FDoc->document_element();
    // An existing entry for the extension wins even if its content type differs, and "PNG" counts
    // as "png".
    for (const pugi::xml_node d : Children(root, "Default"))
        if (LowerAscii(d.attribute("Extension").value()) == LowerAscii(extension)) return;
    pugi::xml_node d = root.prepend_child((PrefixOf(root) + "Default").c_str());
    d.append_attribute("Extension") = extension.c_str();
    d.append_attribute("ContentType") = contentType.c_str();
    FChanged = true;
}

void TContentTypes::EnsureOverride(const std::string &partName, const std::string &contentType)
{
    pugi::xml_node root = FDoc->document_element();
    // Overrides name parts with a leading slash, while the rest of the code uses part names
    // without one.
    const std::string name = "/" + partName;
    for (const pugi::xml_node o : Children(root, "Override"))
        if (LowerAscii(o.attribute("PartName").value()) == LowerAscii(name)) return;
    pugi::xml_node o = root.append_child((PrefixOf(root) + "Override").c_str());
    o.append_attribute("PartName") = name.c_str();
    o.append_attribute("ContentType") = contentType.c_str();
    FChanged = true;
}

void TContentTypes::RemoveOverride(const std::string &partName)
{
    pugi::xml_node root = FDoc->document_element();
    const std::string name = LowerAscii("/" + partName);
    for (const pugi::xml_node o : Children(root, "Override"))
        if (LowerAscii(o.attribute("PartName").value()) == name) {
            root.remove_child(o);
            FChanged = true;
        }
}

// Has to run after the last Ensure or Remove call and before the package is saved, the order
// TWorkbook::SaveToBytes keeps.
void TContentTypes::Commit()
{
    if (!FChanged) return;
    FPackage.Write("[Content_Types].xml", SaveXmlPart(*FDoc));
    FChanged = false;
}

} // namespace mirume
