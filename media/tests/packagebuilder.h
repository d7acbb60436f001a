// media/tests/packagebuilder.h — small workbooks for tests, written as real zip packages with
// libzip from XML texts, so every case names exactly the XML it is about.
#pragma once

// std
#include <map>
#include <string>
#include <zip.h>

namespace mirume::test {

using TParts = std::map<std::string, std::string>;

// A zip of the parts, deflated (stored when store is set).
inline std::string BuildZip(const TParts &parts, bool store = false)
{
    zip_error_t error;
    zip_error_init(&error);
    // An empty source in memory that libzip grows as it writes, so no file on disk is needed.
    zip_source_t *buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    // ZIP_TRUNCATE starts a new archive and ignores the source's present content, which is empty
    // and no zip.
    zip_t *archive = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
    // The opened archive owns the source and releases it on closing. The extra reference keeps the
    // buffer alive, so the finished bytes can still be read after zip_close.
    zip_source_keep(buffer);
    for (const auto &[name, data] : parts) {
        // The last argument 0 means libzip neither copies nor frees the data. It is read only in
        // zip_close, so the strings must live until then; the loop therefore binds to the map's
        // own entries by reference.
        zip_source_t *s = zip_source_buffer(archive, data.data(), data.size(), 0);
        const zip_int64_t index = zip_file_add(archive, name.c_str(), s, ZIP_FL_ENC_UTF_8);
        zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), store ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 1);
    }
    // Compression and writing happen here; until now the entries were only registered.
    zip_close(archive);
    zip_stat_t st;
    // The size of the finished archive, needed to allocate the result before reading it in one go.
    zip_source_stat(buffer, &st);
    std::string out(static_cast<std::size_t>(st.size), '\0');
    zip_source_open(buffer);
    zip_source_read(buffer, out.data(), out.size());
    zip_source_close(buffer);
    // Gives back the reference taken by zip_source_keep.
    zip_source_free(buffer);
    zip_error_fini(&error);
    return out;
}

inline const char *XmlHead() { return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"; }

// The parts of a workbook around the given sheets (XML of each worksheet element's content
// or the whole element when it starts with "<worksheet"), shared strings and styles.
inline TParts WorkbookParts(const std::map<int, std::string> &sheets, const std::string &sharedStrings = "",
                            const std::string &styles = "", int activeTab = -1)
{
    TParts parts;
    // The content types, the workbook and its relationships grow side by side, and each stays open
    // until the optional parts have been added.
    std::string types = std::string(XmlHead()) +
        "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
        "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
        "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
        "<Override PartName=\"/xl/workbook.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>";
    std::string book = std::string(XmlHead()) +
        "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
        "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">";
    // The index counts from 0, and a negative one leaves the element out. It has to come before
    // the sheets, as the schema fixes the order of the workbook's children.
    if (activeTab >= 0) book += "<bookViews><workbookView activeTab=\"" + std::to_string(activeTab) + "\"/></bookViews>";
    book += "<sheets>";
    std::string rels = std::string(XmlHead()) + "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
    // The map key ties everything together: key 2 gives the name Sheet2, sheetId 2, relationship
    // rId2 and the part xl/worksheets/sheet2.xml. Sheets appear in ascending key order.
    for (const auto &[n, xml] : sheets) {
        const std::string id = std::to_string(n);
        book += "<sheet name=\"Sheet" + id + "\" sheetId=\"" + id + "\" r:id=\"rId" + id + "\"/>";
        // The target is relative to the folder of xl/workbook.xml, while the part names in the
        // content types start from the package root.
        rels += "<Relationship Id=\"rId" + id + "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" Target=\"worksheets/sheet" + id + ".xml\"/>";
        types += "<Override PartName=\"/xl/worksheets/sheet" + id + ".xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>";
        // rfind with position 0 is a test for the beginning only. A whole element is taken as it
        // is, so a test can supply its own attributes and namespaces; anything else is wrapped.
        parts["xl/worksheets/sheet" + id + ".xml"] = xml.rfind("<worksheet", 0) == 0 ? std::string(XmlHead()) + xml :
            std::string(XmlHead()) + "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
            "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">" + xml + "</worksheet>";
    }
    book += "</sheets></workbook>";
    // An empty text leaves out the part together with its relationship and content type, so the
    // package stays consistent. The same goes for the styles below.
    if (!sharedStrings.empty()) {
        // Sheet keys must avoid 100 and 101, since those relationship ids are taken by the shared
        // strings and the styles.
        rels += "<Relationship Id=\"rId100\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings\" Target=\"sharedStrings.xml\"/>";
        types += "<Override PartName=\"/xl/sharedStrings.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml\"/>";
        parts["xl/sharedStrings.xml"] = std::string(XmlHead()) +
            "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">" + sharedStrings + "</sst>";
    }
    if (!styles.empty()) {
        rels += "<Relationship Id=\"rId101\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" Target=\"styles.xml\"/>";
        types += "<Override PartName=\"/xl/styles.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>";
        parts["xl/styles.xml"] = std::string(XmlHead()) +
            "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">" + styles + "</styleSheet>";
    }
    rels += "</Relationships>";
    types += "</Types>";
    parts["[Content_Types].xml"] = types;
    // The package's entry point: a reader follows this relationship to the workbook, and from
    // there the workbook's own relationships to the sheets.
    parts["_rels/.rels"] = std::string(XmlHead()) +
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" Target=\"xl/workbook.xml\"/>"
        "</Relationships>";
    parts["xl/workbook.xml"] = book;
    parts["xl/_rels/workbook.xml.rels"] = rels;
    return parts;
}

} // namespace mirume::test
