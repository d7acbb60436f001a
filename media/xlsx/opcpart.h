// media/xlsx/opcpart.h — the packaging rules of Office Open XML that every part follows: where
// a part's relationships live, how a relationship target resolves to a part name, and the
// content-type entries new parts need. Qt-free.
#pragma once

// std
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace mirume {

class TZipPackage;
}
namespace pugi { class xml_document; }
namespace mirume {

struct TRelationship
{
    std::string Id;
    std::string Type;     // full URI
    std::string Target;   // part name, resolved against the source part
    bool External = false;
};

// "xl/worksheets/sheet1.xml" → "xl/worksheets/_rels/sheet1.xml.rels"; "" → "_rels/.rels".
std::string RelationshipsPartOf(const std::string &partName);
// A relative target against the folder of sourcePart ("../drawings/d.xml"), an absolute one
// ("/xl/x.xml") against the package root; "." and ".." segments resolved.
std::string ResolveTarget(const std::string &sourcePart, const std::string &target);
// The target as written in sourcePart's relationships: relative to its folder.
std::string RelativeTarget(const std::string &sourcePart, const std::string &targetPart);

// The relationships of one part, read on demand and written back when changed.
class TRelationships
{
public:
    // Reads the part's relationships when the package has them; where names the file.
    TRelationships(TZipPackage &package, std::string sourcePart);
    ~TRelationships();

    const std::vector<TRelationship> &Items() const { return FItems; }
    std::optional<TRelationship> FindById(const std::string &id) const;
    // The first relationship whose type ends with typeSuffix ("/worksheet").
    std::optional<TRelationship> FindByType(const std::string &typeSuffix) const;
    // A new relationship; its id ("rId" + the lowest free number).
    std::string Add(const std::string &type, const std::string &targetPart);
    void RemoveByType(const std::string &typeSuffix);
    // Writes the part when something changed.
    void Commit();

private:
    TZipPackage &FPackage;
    std::string FSourcePart;
    std::unique_ptr<pugi::xml_document> FDoc;
    std::vector<TRelationship> FItems;
    bool FChanged = false;
};

// [Content_Types].xml: a Default for an extension and an Override for a part, added when
// missing; an Override removed. Commit writes it when changed.
class TContentTypes
{
public:
    explicit TContentTypes(TZipPackage &package);
    ~TContentTypes();
    void EnsureDefault(const std::string &extension, const std::string &contentType);
    void EnsureOverride(const std::string &partName, const std::string &contentType);
    void RemoveOverride(const std::string &partName);
    void Commit();

private:
    TZipPackage &FPackage;
    std::unique_ptr<pugi::xml_document> FDoc;
    bool FChanged = false;
};

} // namespace mirume
