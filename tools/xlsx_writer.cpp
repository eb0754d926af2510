/*
 * Turns rows of cells into the XML parts of an .xlsx workbook and packs them into a zip archive.
 * BuildParts works purely in memory and returns the parts by name; WriteZip stores such a list on
 * disk. Between the two a caller can use FindPart to get at one part and change its data. Cell
 * text is kept as strings throughout, so a number reaches the sheet with exactly the digits it was
 * given.
 */
#include "xlsx_writer.h"

#include <zip.h>

#include <map>

namespace xlsxw {

// The text goes into the sheet unescaped and unchecked, so it must already be a number as XML
// spells it.
CellSpec Num(std::uint32_t column, std::string text) { return {column, CellSpec::Number, std::move(text)}; }
CellSpec Str(std::uint32_t column, std::string text) { return {column, CellSpec::Text, std::move(text)}; }

// Columns count from 1, and the letters have no zero digit, hence the column - 1 in both steps.
// Column 26 gives Z; column 28 gives remainder 1 (B), then 27 / 26 = 1, which gives A in front:
// AB. Column 0 gives an empty name.
std::string ColumnName(std::uint32_t column) {
    std::string name;
    while (column > 0) {
        std::uint32_t rem = (column - 1) % 26;
        name.insert(name.begin(), static_cast<char>('A' + rem));
        column = (column - 1) / 26;
    }
    return name;
}

// Works character by character, so the ampersands it inserts are not escaped again. The quote is
// covered because sheet names land inside attributes. UTF-8 sequences pass unchanged, as none of
// their bytes equals these ASCII characters.
std::string Escape(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '&': out += "&amp;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

std::vector<Part> BuildParts(const std::vector<RowSpec>& rows, const BookOptions& options) {
    const char* main_ns = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
    const char* rel_ns = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
    // The data sheet comes last, after the extra ones. With one extra sheet, sheet1.xml is empty
    // and sheet2.xml holds the rows.
    std::vector<std::string> sheet_names = options.extra_sheets;
    sheet_names.push_back(options.sheet_name);

    std::string types =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
        "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
        "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
        "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
        "<Override PartName=\"/xl/workbook.xml\" "
        "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>";
    for (std::size_t i = 0; i < sheet_names.size(); ++i)
        types += "<Override PartName=\"/xl/worksheets/sheet" + std::to_string(i + 1) +
                 ".xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>";
    // The shared string table needs three things that must agree: this content type, a
    // relationship in the workbook and the part itself. All three hang on the same option.
    if (options.shared_strings)
        types += "<Override PartName=\"/xl/sharedStrings.xml\" "
                 "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml\"/>";
    types += "</Types>";

    std::string root_rels =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
        "officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>";

    std::string book = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<workbook xmlns=\"" +
                       std::string(main_ns) + "\" xmlns:r=\"" + rel_ns + "\"><sheets>";
    std::string book_rels =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
    for (std::size_t i = 0; i < sheet_names.size(); ++i) {
        // The same number links the sheet's name, its relationship id and its file name; if they
        // diverged, a name would open another sheet's data.
        std::string n = std::to_string(i + 1);
        book += "<sheet name=\"" + Escape(sheet_names[i]) + "\" sheetId=\"" + n + "\" r:id=\"rId" + n + "\"/>";
        book_rels += "<Relationship Id=\"rId" + n +
                     "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
                     "Target=\"worksheets/sheet" + n + ".xml\"/>";
    }
    book += "</sheets></workbook>";
    // The id rIdS cannot clash with the sheets' ids, which end in digits.
    if (options.shared_strings)
        book_rels += "<Relationship Id=\"rIdS\" "
                     "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings\" "
                     "Target=\"sharedStrings.xml\"/>";
    book_rels += "</Relationships>";

    // Maps each distinct text to its index, while strings lists the same texts in index order. The
    // pointers refer to the map's own keys, which stay put as a std::map grows.
    std::map<std::string, std::size_t> string_index;
    std::vector<const std::string*> strings;
    std::string sheet;
    sheet.reserve(rows.size() * 64);
    sheet += "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<worksheet xmlns=\"" +
             std::string(main_ns) + "\" xmlns:r=\"" + rel_ns + "\"><sheetData>";
    // Rows and cells are written in the order given, without sorting, and numbers come from the
    // row itself, so gaps between rows survive.
    for (const RowSpec& row : rows) {
        std::string rn = std::to_string(row.number);
        sheet += "<row r=\"" + rn + "\">";
        for (const CellSpec& cell : row.cells) {
            std::string ref = ColumnName(cell.column) + rn;
            switch (cell.kind) {
            case CellSpec::Number:
                sheet += "<c r=\"" + ref + "\"><v>" + cell.text + "</v></c>";
                break;
            case CellSpec::Text:
                if (options.shared_strings) {
                    auto it = string_index.find(cell.text);
                    if (it == string_index.end()) {
                        // The index is the list's size before the push, so it equals the text's
                        // position. Texts a, b, a give 0, 1, 0 and two entries.
                        it = string_index.emplace(cell.text, strings.size()).first;
                        strings.push_back(&it->first);
                    }
                    sheet += "<c r=\"" + ref + "\" t=\"s\"><v>" + std::to_string(it->second) + "</v></c>";
                } else {
                    // Without the preserve attribute a reader may drop leading and trailing
                    // spaces.
                    sheet += "<c r=\"" + ref + "\" t=\"inlineStr\"><is><t xml:space=\"preserve\">" +
                             Escape(cell.text) + "</t></is></c>";
                }
                break;
            case CellSpec::Bool:
                sheet += "<c r=\"" + ref + "\" t=\"b\"><v>" + cell.text + "</v></c>";
                break;
            case CellSpec::Error:
                sheet += "<c r=\"" + ref + "\" t=\"e\"><v>" + Escape(cell.text) + "</v></c>";
                break;
            case CellSpec::Blank:
                // The cell exists but has no value, which a reader can tell apart from a cell left
                // out.
                sheet += "<c r=\"" + ref + "\"/>";
                break;
            }
        }
        sheet += "</row>";
    }
    sheet += "</sheetData></worksheet>";

    std::vector<Part> parts = {{"[Content_Types].xml", types},
                               {"_rels/.rels", root_rels},
                               {"xl/workbook.xml", book},
                               {"xl/_rels/workbook.xml.rels", book_rels}};
    const std::string empty_sheet = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<worksheet xmlns=\"" +
                                    std::string(main_ns) + "\"><sheetData/></worksheet>";
    // Stops one short of the end, since the last name belongs to the data sheet added next.
    for (std::size_t i = 0; i + 1 < sheet_names.size(); ++i)
        parts.push_back({"xl/worksheets/sheet" + std::to_string(i + 1) + ".xml", empty_sheet});
    parts.push_back({"xl/worksheets/sheet" + std::to_string(sheet_names.size()) + ".xml", std::move(sheet)});
    if (options.shared_strings) {
        std::string sst = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<sst xmlns=\"" +
                          std::string(main_ns) + "\" count=\"" + std::to_string(strings.size()) +
                          "\" uniqueCount=\"" + std::to_string(strings.size()) + "\">";
        // Cells refer to these entries by position, so the order must stay that of the list.
        for (const std::string* s : strings) sst += "<si><t xml:space=\"preserve\">" + Escape(*s) + "</t></si>";
        sst += "</sst>";
        parts.push_back({"xl/sharedStrings.xml", std::move(sst)});
    }
    return parts;
}

bool WriteZip(const std::string& path, const std::vector<Part>& parts) {
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive) return false;
    for (const Part& part : parts) {
        // The final 0 tells libzip not to free the buffer. It does not copy it either, so parts
        // must stay alive and unchanged until zip_close.
        zip_source_t* source = zip_source_buffer(archive, part.data.data(), part.data.size(), 0);
        if (!source || zip_file_add(archive, part.name.c_str(), source, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8) < 0) {
            // The archive owns a source only once it has been added; after a failed add it must be
            // freed here.
            if (source) zip_source_free(source);
            zip_discard(archive);
            return false;
        }
    }
    // libzip writes the file at this point, so most disk errors surface only here.
    return zip_close(archive) == 0;
}

// Returns the first match, or null when there is none. The pointer leads into the vector and
// becomes invalid once parts are added or removed in a way that moves them.
Part* FindPart(std::vector<Part>& parts, const std::string& name) {
    for (Part& part : parts)
        if (part.name == name) return &part;
    return nullptr;
}

}  // namespace xlsxw
