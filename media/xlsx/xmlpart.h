// media/xlsx/xmlpart.h — the XML parts of a package: parsed with pugixml under the package's
// rules (no document type declarations, so no entity can expand), searched by local name
// whatever prefix a producer chose, and written back without reformatting.
#pragma once

// std
#include <pugixml.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace mirume {

// Throws EXlsxError naming where (file and part) for malformed XML or a DOCTYPE.
void ParseXmlPart(pugi::xml_document &doc, const std::string &bytes, const std::string &where);
std::string SaveXmlPart(const pugi::xml_document &doc);

// The name without its namespace prefix.
std::string_view LocalName(const pugi::xml_node &node);
pugi::xml_node FirstChild(const pugi::xml_node &parent, std::string_view localName);
std::vector<pugi::xml_node> Children(const pugi::xml_node &parent, std::string_view localName);
// The attribute of that local name (r:id and id differ only by prefix, so the prefix is given
// when it matters: "r:id" matches any prefix bound to the relationships namespace).
pugi::xml_attribute RelationshipIdAttribute(const pugi::xml_node &node);
// "x:" when the element is written with a prefix, else "".
std::string PrefixOf(const pugi::xml_node &node);

// Text of an Office string: "_x000D_" style escapes decoded.
std::string DecodeXString(std::string_view text);
// Characters XML 1.0 cannot carry, and a literal "_xHHHH_", escaped the Office way.
std::string EncodeXString(std::string_view text);

inline constexpr const char *RelationshipsNs = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
// The same namespace in workbooks saved in the strict form.
inline constexpr const char *StrictRelationshipsNs = "http://purl.oclc.org/ooxml/officeDocument/relationships";

} // namespace mirume
