// own
#include "media/xlsx/cellstyles.h"
#include "media/xlsx/xmlpart.h"

// lower layers
#include "core/numberformat.h"

// std
#include <optional>
#include <pugixml.hpp>

namespace mirume {

namespace {

// The built-in numeric formats every producer may refer to by number alone.
std::string BuiltinCode(int id)
{
    switch (id) {
    case 1: return "0";
    case 2: return "0.00";
    case 3: return "#,##0";
    case 4: return "#,##0.00";
    case 9: return "0%";
    case 10: return "0.00%";
    default: return "General";
    }
}

struct TPlainFormat
{
    int Decimals = 0;
    bool Thousands = false;
    bool Percent = false;
};

// Formats made only of digit placeholders, a point, separators and a percent sign; dates,
// texts and colours stay with the general form.
std::optional<TPlainFormat> PlainFormat(std::string code)
{
    // Only the first section, the one for positive numbers, is looked at: "0.00;[Red]-0.00" counts
    // as "0.00".
    code = code.substr(0, code.find(';'));
    if (code.empty() || code == "General" || code == "@") return std::nullopt;
    TPlainFormat format;
    bool afterPoint = false;
    // "#,##0.00" gives two decimals with thousands separators. A second point, like any other
    // character, rejects the whole format instead of being skipped.
    for (const char c : code) {
        if (c == '0' || c == '#') {
            if (afterPoint) ++format.Decimals;
        } else if (c == '.' && !afterPoint) {
            afterPoint = true;
        } else if (c == ',') {
            format.Thousands = true;
        } else if (c == '%') {
            format.Percent = true;
        } else {
            return std::nullopt;
        }
    }
    return format;
}

std::string WithThousands(const std::string &number)
{
    const std::size_t start = !number.empty() && number[0] == '-' ? 1 : 0;
    std::size_t end = number.find('.');
    if (end == std::string::npos) end = number.size();
    std::string out = number.substr(0, start);
    for (std::size_t i = start; i < end; ++i) {
        // A comma goes before a digit when a multiple of three digits remains up to the point:
        // 1234.50 becomes 1,234.50. The test for i > start keeps 123 and -123 from starting with
        // one.
        if (i > start && (end - i) % 3 == 0) out += ',';
        out += number[i];
    }
    return out + number.substr(end);
}

} // namespace

// A cell's style index is the position of its xf entry, so the order of reading matters. Entries
// are appended, so one object serves one styles part.
void TCellStyles::Load(const std::string &xml, const std::string &where)
{
    pugi::xml_document doc;
    ParseXmlPart(doc, xml, where);
    const pugi::xml_node root = doc.document_element();
    if (const pugi::xml_node numFmts = FirstChild(root, "numFmts"))
        for (const pugi::xml_node f : Children(numFmts, "numFmt"))
            FCodes[f.attribute("numFmtId").as_int()] = f.attribute("formatCode").value();
    if (const pugi::xml_node xfs = FirstChild(root, "cellXfs"))
        for (const pugi::xml_node xf : Children(xfs, "xf")) FFormatOfStyle.push_back(xf.attribute("numFmtId").as_int());
}

std::string TCellStyles::DisplayNumber(const std::string &value, int styleIndex) const
{
    const std::optional<double> number = TryParseReal(value);
    if (!number) return value;
    int formatId = 0;
    // An index outside the table leaves format 0, which is the general form.
    if (styleIndex >= 0 && styleIndex < static_cast<int>(FFormatOfStyle.size())) formatId = FFormatOfStyle[styleIndex];
    const auto custom = FCodes.find(formatId);
    // A code from the file wins over the built-in one with the same number. A format PlainFormat
    // cannot express ends in ShortestDecimal on the next line.
    const std::optional<TPlainFormat> format = PlainFormat(custom != FCodes.end() ? custom->second : BuiltinCode(formatId));
    if (!format) return ShortestDecimal(*number);
    std::string text = FormatFixed(format->Percent ? *number * 100 : *number, format->Decimals);
    if (format->Thousands) text = WithThousands(text);
    return format->Percent ? text + "%" : text;
}

} // namespace mirume
