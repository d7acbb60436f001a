// own
#include "media/xlsx/xmlpart.h"
#include "media/xlsx/xlsxerror.h"

// std
#include <cstdio>
#include <sstream>

namespace mirume {

namespace {

// Turns the bytes of a package part into a pugixml document and back, and offers lookups that
// ignore namespace prefixes. Parsing throws EXlsxError with the part's location, so a caller gets
// either a tree with a root element or an exception. Element lookups compare only what follows the
// colon, while the relationship id lookup resolves its prefix through the enclosing xmlns
// declarations. Encoding and decoding of Office strings share one test for the _xHHHH_ form, so
// both recognise the same escapes.
bool IsHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// An escape takes seven characters from i, so the length is tested first to keep the later
// indexing in bounds. The x must be lower case; the four digits may be either case.
bool IsEscapeAt(std::string_view text, std::size_t i)
{
    if (i + 7 > text.size() || text[i] != '_' || text[i + 1] != 'x' || text[i + 6] != '_') return false;
    for (std::size_t k = i + 2; k < i + 6; ++k)
        if (!IsHex(text[k])) return false;
    return true;
}

// The caller passes four hex digits, at most 0xFFFF, so three bytes suffice. For 0xE9 the second
// branch gives 0xC0 | 3 = 0xC3, then 0x80 | 0x29 = 0xA9.
void AppendUtf8(std::string &out, unsigned code)
{
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// The nearest declaration of the prefix decides, even when it binds another URI, because an inner
// xmlns hides an outer one.
bool NamespaceBound(pugi::xml_node node, const std::string &prefix, const char *uri)
{
    const std::string attr = "xmlns:" + prefix;
    for (; node; node = node.parent())
        if (const pugi::xml_attribute a = node.attribute(attr.c_str())) return std::string_view(a.value()) == uri;
    return false;
}

} // namespace

void ParseXmlPart(pugi::xml_document &doc, const std::string &bytes, const std::string &where)
{
    // Whitespace-only text is kept where it is an element's only content: a cell text of one
    // blank is a blank, not an empty cell.
    const unsigned flags = pugi::parse_default | pugi::parse_declaration | pugi::parse_doctype | pugi::parse_ws_pcdata_single;
    const pugi::xml_parse_result result = doc.load_buffer(bytes.data(), bytes.size(), flags, pugi::encoding_auto);
    if (!result)
        throw EXlsxError(where + " のXMLが壊れています (" + std::to_string(result.offset) + "バイト目: " +
                         result.description() + ")。");
    // pugixml drops a DOCTYPE silently unless parse_doctype is set, so this check depends on that
    // flag.
    for (const pugi::xml_node child : doc.children())
        if (child.type() == pugi::node_doctype)
            throw EXlsxError(where + " に文書型宣言 (DOCTYPE) があります。実体宣言を含むXMLは読み込みません。");
    if (!doc.document_element()) throw EXlsxError(where + " にXMLの要素がありません。");
}

std::string SaveXmlPart(const pugi::xml_document &doc)
{
    std::ostringstream out;
    // Without format_no_declaration pugixml would add its own declaration to a tree that has none,
    // and the insert below would make a second.
    doc.save(out, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
    std::string text = out.str();
    // The declaration node, when the part had one, is written by save itself; a part without
    // one gets the standard declaration.
    if (!doc.first_child() || doc.first_child().type() != pugi::node_declaration)
        text.insert(0, "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n");
    return text;
}

// The view points into the node's stored name, so it must not outlive the document.
std::string_view LocalName(const pugi::xml_node &node)
{
    const std::string_view name = node.name();
    const std::size_t colon = name.find(':');
    return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

pugi::xml_node FirstChild(const pugi::xml_node &parent, std::string_view localName)
{
    for (pugi::xml_node child = parent.first_child(); child; child = child.next_sibling())
        if (child.type() == pugi::node_element && LocalName(child) == localName) return child;
    return {};
}

std::vector<pugi::xml_node> Children(const pugi::xml_node &parent, std::string_view localName)
{
    std::vector<pugi::xml_node> nodes;
    for (pugi::xml_node child = parent.first_child(); child; child = child.next_sibling())
        if (child.type() == pugi::node_element && LocalName(child) == localName) nodes.push_back(child);
    return nodes;
}

pugi::xml_attribute RelationshipIdAttribute(const pugi::xml_node &node)
{
    for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute()) {
        const std::string_view name = a.name();
        const std::size_t colon = name.find(':');
        // An unprefixed id is an ordinary attribute and is passed over.
        if (colon == std::string_view::npos || name.substr(colon + 1) != "id") continue;
        const std::string prefix(name.substr(0, colon));
        if (NamespaceBound(node, prefix, RelationshipsNs) || NamespaceBound(node, prefix, StrictRelationshipsNs)) return a;
    }
    return {};
}

std::string PrefixOf(const pugi::xml_node &node)
{
    const std::string_view name = node.name();
    const std::size_t colon = name.find(':');
    return colon == std::string_view::npos ? std::string() : std::string(name.substr(0, colon + 1));
}

std::string DecodeXString(std::string_view text)
{
    if (text.find("_x") == std::string_view::npos) return std::string(text);
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        if (IsEscapeAt(text, i)) {
            AppendUtf8(out, static_cast<unsigned>(std::stoul(std::string(text.substr(i + 2, 4)), nullptr, 16)));
            // Skipping the closing underscore too keeps it from opening another escape:
            // "_x005F_x000D_" yields "_" and then the plain text "x000D_".
            i += 7;
        } else {
            out += text[i++];
        }
    }
    return out;
}

std::string EncodeXString(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Unsigned, so that UTF-8 bytes from 0x80 up don't turn negative and pass for control
        // characters.
        const auto c = static_cast<unsigned char>(text[i]);
        // The underscore is still appended at the end of the loop and closes the escape: "_x000D_"
        // becomes "_x005F_x000D_".
        if (IsEscapeAt(text, i)) {
            out += "_x005F";   // the underscore itself escaped, so the rest reads literally
        } else if (c < 0x20 && c != '\t' && c != '\n') {   // a CR would be read back as LF
            // Seven characters and the terminating null; a CR gives "_x000D_".
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "_x%04X_", c);
            out += escaped;
            continue;
        }
        out += text[i];
    }
    return out;
}

} // namespace mirume
