// The workbook layer: how real writers' XML reads, and how broken or hostile files fail.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <zip.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>

#include "event_log.h"
#include "fixture.h"
#include "workbook.h"
#include "phase_colors.h"
#include "run_loader.h"
#include "run_generator.h"

using workbook::CellKind;

namespace {

// The namespace of ordinary workbooks; the strict variant has a case of its own in WritersDiffer.
const char* kMain = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";

// The smallest book the tests start from: one row with one text cell. A test then swaps in the
// part it is about and leaves the rest well-formed.
std::vector<xlsxw::Part> MinimalParts() {
    return xlsxw::BuildParts({{1, {xlsxw::Str(1, "ID")}}});
}

std::string Repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

std::string SheetPart() { return "xl/worksheets/sheet1.xml"; }

// Replaces the data in place when the part exists and appends a part otherwise, so the archive
// does not get two entries of one name.
void SetPart(std::vector<xlsxw::Part>& parts, const std::string& name, const std::string& data) {
    if (xlsxw::Part* p = xlsxw::FindPart(parts, name)) p->data = data;
    else parts.push_back({name, data});
}

void DropPart(std::vector<xlsxw::Part>& parts, const std::string& name) {
    for (auto it = parts.begin(); it != parts.end(); ++it)
        if (it->name == name) {
            // Erasing invalidates the iterator, hence the return straight after it. A name that is
            // not there leaves the list as it was.
            parts.erase(it);
            return;
        }
}

// The Document ends with this function while the sheet goes on to the caller, so the sheet has to
// stay usable without it. Errors pass through, which the EXPECT_THROW checks rely on.
std::shared_ptr<workbook::Sheet> ReadSheet(const std::string& path, std::uint64_t part_limit = workbook::Limits().part_bytes) {
    workbook::Limits limits;
    limits.part_bytes = part_limit;
    workbook::Document doc(limits);
    doc.Open(path);
    return doc.Worksheet("RunSummary");
}

// Why the workbook layer refuses the RunSummary sheet of a file ("" when it reads).
std::string SheetFailure(const std::string& file, workbook::Limits limits = workbook::Limits()) {
    // Only a SheetError becomes text. An exception of another type leaves the function and fails
    // the test that called it.
    try {
        workbook::Document document(limits);
        document.Open(file);
        document.Worksheet("RunSummary");
    } catch (const workbook::SheetError& e) {
        return e.what();
    }
    return "";
}

struct Expect {
    // Both count from 1, as in cell references: B3 is row 3, column 2.
    std::uint32_t row, column;
    CellKind kind;
    std::string text;   // for Text cells
    double number = 0;  // for numeric and boolean cells
};

void Check(const workbook::Sheet& sheet, const Expect& e) {
    SCOPED_TRACE("row " + std::to_string(e.row) + " column " + std::to_string(e.column));
    const workbook::Cell* cell = sheet.Find(e.row, e.column);
    // An expected empty cell may be missing from the sheet or stored with the kind Empty; both
    // count as a match.
    if (e.kind == CellKind::Empty && !cell) return;
    // A failed ASSERT returns from this helper alone, so the caller's loop still checks the
    // remaining cells.
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(static_cast<int>(cell->kind), static_cast<int>(e.kind));
    if (e.kind == CellKind::Text) { EXPECT_EQ(sheet.Text(*cell), e.text); }
    if (e.kind == CellKind::Integer || e.kind == CellKind::Decimal || e.kind == CellKind::Boolean) {
        // Compared exactly, without a tolerance: the reader must give the very double that the
        // literal in the test stands for.
        EXPECT_EQ(cell->number, e.number);
    }
}

}  // namespace

// Sheets as different writers store them; each must read to the same cells.
TEST(WorkbookXml, WritersDiffer) {
    struct Case {
        const char* name;
        std::string sheet;
        std::string strings;  // shared strings part, "" keeps the writer's
        // The kind follows the spelling, not the value: 0 is Integer and 0.0 is Decimal.
        // 12345678901234567890 is Integer although it is past the signed 64-bit range, and abc
        // gives an Error cell without failing the sheet.
        std::vector<Expect> expect;
        // The number of the last row, not a count of row elements: a sheet whose single row has
        // r="3" gives 3.
        std::uint32_t rows;
    };
    const std::string ns = std::string("xmlns=\"") + kMain + "\"";
    // A row or cell without a reference takes the place after the one before it: the cell after C5
    // is D5, and the row after row 5 is row 6. The dimension A1:Z9 in that case claims nine rows,
    // yet RowCount() must be 6, from the rows themselves. Phonetic text (rPh) must stay out of a
    // cell's text, as "Melts Run Mode" without PHON shows.
    std::vector<Case> cases = {
        {"prefixed names",
         "<?xml version=\"1.0\"?><x:worksheet xmlns:x=\"" + std::string(kMain) +
             "\"><x:sheetData><x:row r=\"1\"><x:c r=\"A1\" t=\"s\"><x:v>0</x:v></x:c><x:c r=\"B1\"><x:v>2.5</x:v></x:c>"
             "</x:row></x:sheetData></x:worksheet>",
         "<sst xmlns=\"" + std::string(kMain) + "\"><si><t>ID</t></si></sst>",
         {{1, 1, CellKind::Text, "ID"}, {1, 2, CellKind::Decimal, "", 2.5}},
         1},
        {"strict namespace and BOM",
         "\xEF\xBB\xBF<worksheet xmlns=\"http://purl.oclc.org/ooxml/spreadsheetml/main\"><dimension ref=\"A1:B1\"/>"
         "<sheetData><row r=\"3\"><c r=\"B3\"><v>7</v></c></row></sheetData></worksheet>",
         "",
         {{3, 2, CellKind::Integer, "", 7}},
         3},
        {"empty values",
         "<worksheet " + ns + "><sheetData><row r=\"1\"><c r=\"A1\" t=\"s\"/><c r=\"B1\"><v></v></c>"
         "<c r=\"C1\" t=\"str\"><f>A1</f></c><c r=\"D1\"/></row></sheetData></worksheet>",
         "",
         {{1, 1, CellKind::Empty, ""}, {1, 2, CellKind::Empty, ""}, {1, 3, CellKind::Empty, ""},
          {1, 4, CellKind::Empty, ""}},
         1},
        {"rich text and phonetic runs",
         "<worksheet " + ns + "><sheetData><row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"s\"><v>1</v></c>"
         "</row></sheetData></worksheet>",
         "<sst " + ns + "><si><r><rPr><b/></rPr><t>Melts </t></r><r><t xml:space=\"preserve\">Run </t></r>"
         "<r><t>Mode</t></r><rPh sb=\"0\" eb=\"1\"><t>PHON</t></rPh></si><si><t xml:space=\"preserve\">  </t></si></sst>",
         {{1, 1, CellKind::Text, "Melts Run Mode"}, {1, 2, CellKind::Text, "  "}},
         1},
        // Runs nested 200,000 deep in a 3 MB part: read without one stack frame per level.
        {"deeply nested rich text",
         "<worksheet " + ns + "><sheetData><row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row></sheetData></worksheet>",
         "<sst " + ns + "><si>" + Repeat("<r>", 200000) + "<t>deep</t>" + Repeat("</r>", 200000) + "</si></sst>",
         {{1, 1, CellKind::Text, "deep"}},
         1},
        {"cells and rows without references",
         "<worksheet " + ns + "><dimension ref=\"A1:Z9\"/><sheetData><row><c><v>1</v></c><c><v>2</v></c></row>"
         "<row r=\"5\"><c r=\"C5\"><v>3</v></c><c><v>4</v></c></row><row><c><v>5</v></c></row></sheetData></worksheet>",
         "",
         {{1, 1, CellKind::Integer, "", 1}, {1, 2, CellKind::Integer, "", 2}, {5, 3, CellKind::Integer, "", 3},
          {5, 4, CellKind::Integer, "", 4}, {6, 1, CellKind::Integer, "", 5}},
         6},
        {"inline, formula, boolean and error cells",
         "<worksheet " + ns + "><sheetData><row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><r><t>a &amp; </t></r>"
         "<r><t>b</t></r><rPh><t>x</t></rPh></is></c><c r=\"B1\" t=\"str\"><f>X</f><v>FC</v></c>"
         "<c r=\"C1\" t=\"b\"><v>1</v></c><c r=\"D1\" t=\"e\"><v>#N/A</v></c>"
         "<c r=\"E1\" t=\"inlineStr\"><is><t><![CDATA[<x>]]>&#233;&#x41;</t></is></c></row></sheetData></worksheet>",
         "",
         {{1, 1, CellKind::Text, "a & b"}, {1, 2, CellKind::Text, "FC"}, {1, 3, CellKind::Boolean, "", 1},
          {1, 4, CellKind::Error, ""}, {1, 5, CellKind::Text, "<x>\xC3\xA9" "A"}},
         1},
        {"numbers",
         "<worksheet " + ns + "><sheetData><row r=\"1\"><c r=\"A1\"><v>-5</v></c><c r=\"B1\"><v>1E-05</v></c>"
         "<c r=\"C1\"><v>2E+20</v></c><c r=\"D1\"><v>0</v></c><c r=\"E1\"><v>0.0</v></c>"
         "<c r=\"F1\"><v>12345678901234567890</v></c><c r=\"G1\"><v>abc</v></c></row></sheetData></worksheet>",
         "",
         {{1, 1, CellKind::Integer, "", -5}, {1, 2, CellKind::Decimal, "", 1e-05}, {1, 3, CellKind::Decimal, "", 2e20},
          {1, 4, CellKind::Integer, "", 0}, {1, 5, CellKind::Decimal, "", 0},
          {1, 6, CellKind::Integer, "", 12345678901234567890.0}, {1, 7, CellKind::Error, ""}},
         1},
    };
    fixture::TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto parts = MinimalParts();
        SetPart(parts, SheetPart(), c.sheet);
        // Without strings of its own a case keeps the one shared string of MinimalParts(), "ID".
        if (!c.strings.empty()) SetPart(parts, "xl/sharedStrings.xml", c.strings);
        std::string file = dir.File("case.xlsx");
        ASSERT_TRUE(xlsxw::WriteZip(file, parts));
        auto sheet = ReadSheet(file);
        EXPECT_EQ(sheet->RowCount(), c.rows);
        for (const Expect& e : c.expect) Check(*sheet, e);
    }
}

TEST(WorkbookXml, CellCountIsStoredCells) {
    fixture::TempDir dir;
    auto parts = MinimalParts();
    SetPart(parts, SheetPart(),
            std::string("<worksheet xmlns=\"") + kMain +
                "\"><sheetData><row r=\"1\"><c r=\"A1\"><v>1</v></c><c r=\"D1\"/><c r=\"F1\"><v>2</v></c></row>"
                "</sheetData></worksheet>");
    ASSERT_TRUE(xlsxw::WriteZip(dir.File("a.xlsx"), parts));
    auto sheet = ReadSheet(dir.File("a.xlsx"));
    // A1, D1 and F1 are stored, so 3 and not 6: the gaps B, C and E do not count, while D1 does
    // although it has no value. Row 2 lies past the last row and gives 0, not an error.
    EXPECT_EQ(sheet->CellCount(1), 3u);
    EXPECT_EQ(sheet->CellCount(2), 0u);
}

// Numbers are correctly rounded and independent of the process locale.
TEST(WorkbookXml, NumbersRoundOnce) {
    struct Case {
        const char* text;
        double value;
    };
    // 9007199254740993 is 2^53 + 1, halfway between two doubles, and goes to the even one, ending
    // in 992. 2.2250738585072011e-308 lies at the border between subnormal and normal doubles,
    // where rounding is easy to get wrong.
    const Case cases[] = {
        {"0.1", 0.1},
        {"1.00000000000000011102230246251565404236316680908203125", 1.0},  // halfway: ties to even
        // Just above halfway: reading through long double first would round twice and give 1.0.
        {"1.0000000000000001110223024625156540423631668090820312500001", 1.0000000000000002},
        {"2.2250738585072011e-308", 2.2250738585072011e-308},
        {"9007199254740993", 9007199254740992.0},
        {"-0.5", -0.5},
        {"+3.25", 3.25},
    };
    for (const Case& c : cases) {
        CellKind kind;
        double v = 0;
        ASSERT_TRUE(workbook::ParseNumber(c.text, kind, v)) << c.text;
        EXPECT_EQ(v, c.value) << c.text;
    }
    // The text must be a number from end to end. The C library's strtod would take 0x10, inf and
    // nan, and would read the front of 1e, 1.2.3 and 1,5, so a parser built on it needs checks of
    // its own.
    for (const char* bad : {"", "-", "1e", "1.2.3", "0x10", "inf", "nan", "1,5", "--1"}) {
        CellKind kind;
        double v = 0;
        EXPECT_FALSE(workbook::ParseNumber(bad, kind, v)) << bad;
    }
}

TEST(WorkbookXml, SheetFoundByNameThroughRelationships) {
    fixture::TempDir dir;
    xlsxw::BookOptions options;
    // With Notes in the book, the run's data are in sheet2.xml, so a reader that took the first
    // sheet part would not find the 42.
    options.extra_sheets = {"Notes"};
    auto parts = xlsxw::BuildParts({{1, {xlsxw::Num(1, "42")}}}, options);
    // The sheet part moved and its target written absolute.
    xlsxw::Part* sheet2 = xlsxw::FindPart(parts, "xl/worksheets/sheet2.xml");
    ASSERT_NE(sheet2, nullptr);
    // The part's name and the relationship's target have to change together; the sheet is found
    // through the target alone.
    sheet2->name = "xl/data/run.xml";
    xlsxw::Part* rels = xlsxw::FindPart(parts, "xl/_rels/workbook.xml.rels");
    // A reference into the parts, used again for the second file below. It holds as long as no
    // part is added or removed in between.
    std::string& r = rels->data;
    // If the old target were not there, find() would give npos and replace() would throw, so the
    // test cannot go on with an unchanged book.
    r.replace(r.find("worksheets/sheet2.xml"), std::string("worksheets/sheet2.xml").size(), "/xl/data/run.xml");
    ASSERT_TRUE(xlsxw::WriteZip(dir.File("a.xlsx"), parts));
    auto sheet = ReadSheet(dir.File("a.xlsx"));
    ASSERT_NE(sheet->Find(1, 1), nullptr);
    EXPECT_EQ(sheet->Find(1, 1)->number, 42);

    // A relative target with "..": worksheets/../data/run.xml.
    r.replace(r.find("/xl/data/run.xml"), std::string("/xl/data/run.xml").size(), "worksheets/../data/run.xml");
    ASSERT_TRUE(xlsxw::WriteZip(dir.File("b.xlsx"), parts));
    EXPECT_EQ(ReadSheet(dir.File("b.xlsx"))->Find(1, 1)->number, 42);
}

TEST(WorkbookXml, PartLimitIsCheckedWhileInflating) {
    fixture::TempDir dir;
    auto parts = MinimalParts();
    // Two MiB of spaces between tags is valid XML and deflates to very little. The file is small,
    // but its inflated part lies between the 1 MiB and 4 MiB limits used below.
    std::string big = std::string("<worksheet xmlns=\"") + kMain + "\"><sheetData/>" + std::string(2 << 20, ' ') +
                      "</worksheet>";
    SetPart(parts, SheetPart(), big);
    ASSERT_TRUE(xlsxw::WriteZip(dir.File("bomb.xlsx"), parts));
    EXPECT_THROW(ReadSheet(dir.File("bomb.xlsx"), 1 << 20), workbook::SheetError);
    // The same file reads under the larger limit, so it was the limit that refused it above and
    // not a defect in the XML.
    EXPECT_NO_THROW(ReadSheet(dir.File("bomb.xlsx"), 4 << 20));

    // The header's size claims a tiny part; the inflated bytes still count.
    std::ifstream in(dir.File("bomb.xlsx"), std::ios::binary);
    std::string zip((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string name = SheetPart();
    // The name stands in the part's local header and again in the central directory, so the search
    // goes on after a hit. The tests on the offset keep the subtraction from wrapping below zero,
    // and the signature tells which kind of header precedes the name.
    for (std::size_t at = zip.find(name); at != std::string::npos; at = zip.find(name, at + 1)) {
        // Local header: size fields sit 26 - 4 and 26 - 8 bytes before the name's 30-byte offset;
        // central directory: 46 - 24. Patch whichever header this name belongs to.
        if (at >= 30 && zip.compare(at - 30, 4, "PK\x03\x04") == 0) zip.replace(at - 30 + 22, 4, "\x10\0\0\0", 4);
        // Offset 24 of a central entry holds the uncompressed size, as offset 22 does in a local
        // header. The new value is 16, little-endian; its length is passed because the literal
        // contains zero bytes.
        if (at >= 46 && zip.compare(at - 46, 4, "PK\x01\x02") == 0) zip.replace(at - 46 + 24, 4, "\x10\0\0\0", 4);
    }
    // The temporary stream closes at the end of the statement, so the bytes are on disk before the
    // file is read.
    std::ofstream(dir.File("liar.xlsx"), std::ios::binary) << zip;
    // Accepts any runtime_error: the test does not settle whether the false size or the limit
    // stops the read.
    EXPECT_THROW(ReadSheet(dir.File("liar.xlsx"), 1 << 20), std::runtime_error);
}

// Inputs whose parsed forms would dwarf their XML: each stage stops at its own bound and
// says which one, while the same file reads under a roomier bound.
TEST(WorkbookXml, EachStageHasAMemoryBound) {
    fixture::TempDir dir;
    const std::string sheet_head = std::string("<worksheet xmlns=\"") + kMain + "\"><sheetData><row r=\"1\">";
    struct Case {
        const char* name;
        std::function<void(std::vector<xlsxw::Part>&)> edit;
        workbook::Limits tight;
        const char* message;
    };
    // Each of the two tightens one bound to 1 MiB and leaves the others at their defaults, so the
    // message shows which stage stopped.
    workbook::Limits tree, cells;
    tree.tree_bytes = 1 << 20;
    cells.sheet_bytes = 1 << 20;
    const std::vector<Case> cases = {
        {"empty shared strings", [](auto& p) {
             // 40,000 elements of 5 bytes make 200,000 bytes of XML, far below 1 MiB. The bound is
             // passed only because an element takes more than about 26 bytes once parsed.
             SetPart(p, "xl/sharedStrings.xml", "<sst>" + Repeat("<si/>", 40000) + "</sst>");
         }, tree, "workbook part xl/sharedStrings.xml has too many elements to read within 1 MiB"},
        {"elements in the workbook part", [](auto& p) {
             for (auto& part : p)
                 if (part.name == "xl/workbook.xml") part.data.insert(part.data.rfind("</workbook>"), Repeat("<x a=\"1\"/>", 20000));
         }, tree, "workbook part xl/workbook.xml has too many elements to read within 1 MiB"},
        {"empty cells", [&](auto& p) {
             // 16,000 cells stay below the 16,384 columns a row may have, so the column check does
             // not fire first. Five such rows give 80,000 cells, and 1 MiB leaves about 13 bytes
             // for each.
             std::string rows = sheet_head + Repeat("<c/>", 16000) + "</row>";
             for (int r = 0; r < 4; ++r) rows += "<row>" + Repeat("<c/>", 16000) + "</row>";
             SetPart(p, SheetPart(), rows + "</sheetData></worksheet>");
         }, cells, "the sheet holds more cells and text than fit in 1 MiB"},
        {"inline strings", [&](auto& p) {
             // 32,000 string cells, half with one letter and half with no text, so the cost of a
             // string must count even when it is empty.
             SetPart(p, SheetPart(), sheet_head + Repeat("<c t=\"inlineStr\"><is><t>x</t></is></c>", 16000) +
                                         "</row><row>" + Repeat("<c t=\"inlineStr\"><is/></c>", 16000) +
                                         "</row></sheetData></worksheet>");
         }, cells, "the sheet holds more cells and text than fit in 1 MiB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto parts = xlsxw::BuildParts({fixture::Header()});
        c.edit(parts);
        const std::string file = dir.File("amplified.xlsx");
        ASSERT_TRUE(xlsxw::WriteZip(file, parts));
        EXPECT_EQ(SheetFailure(file, c.tight), c.message);
        // Default limits: the file must read here, which shows that it is well-formed and that the
        // tight bound alone refused it.
        workbook::Document roomy;
        roomy.Open(file);
        EXPECT_NO_THROW(roomy.Worksheet("RunSummary"));
    }
}

// Broken and hostile files: each fails the load with the file or sheet message.
TEST(WorkbookXml, BrokenFilesFailTheLoad) {
    fixture::TempDir dir;
    const std::string good_sheet = std::string("<worksheet xmlns=\"") + kMain + "\"><sheetData>";
    struct Case {
        const char* name;
        std::function<void(std::vector<xlsxw::Part>&)> edit;
        const char* stage;  // "open" or "sheet"
    };
    // The inner lambda copies the body, since the parameter is gone by the time the case runs. A
    // body brings its own closing tags, so a case can leave them out or misplace them.
    auto sheet_is = [&](std::string body) {
        return [=](std::vector<xlsxw::Part>& p) { SetPart(p, SheetPart(), good_sheet + body); };
    };
    // The range cases go one step past the edge: XFE is column 16,385 where XFD, 16,384, is the
    // last, and row 1,048,577 follows the last row, 1,048,576. Rows must rise, a cell may occur
    // once, and a cell's reference must agree with its row.
    std::vector<Case> cases = {
        {"no workbook part", [](auto& p) { DropPart(p, "xl/workbook.xml"); }, "sheet"},
        {"no workbook relationships", [](auto& p) { DropPart(p, "xl/_rels/workbook.xml.rels"); }, "sheet"},
        {"no sheet part", [](auto& p) { DropPart(p, SheetPart()); }, "sheet"},
        {"malformed workbook", [](auto& p) { SetPart(p, "xl/workbook.xml", "<workbook><sheets>"); }, "sheet"},
        {"malformed shared strings", [](auto& p) { SetPart(p, "xl/sharedStrings.xml", "<sst><si><t>a</si>"); }, "sheet"},
        {"malformed sheet", sheet_is("<row r=\"1\"><c r=\"A1\"><v>1</v></row></sheetData></worksheet>"), "sheet"},
        {"truncated sheet", sheet_is("<row r=\"1\"><c r=\"A1\"><v>1"), "sheet"},
        {"doctype", [](auto& p) {
             SetPart(p, SheetPart(), "<?xml version=\"1.0\"?><!DOCTYPE x [<!ENTITY a \"aaaa\">]><worksheet/>");
         }, "sheet"},
        {"doctype in shared strings", [](auto& p) {
             SetPart(p, "xl/sharedStrings.xml", "<!DOCTYPE sst [<!ENTITY a \"b\">]><sst><si><t>&a;</t></si></sst>");
         }, "sheet"},
        {"unknown entity", sheet_is("<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>&a;</t></is></c></row></sheetData></worksheet>"), "sheet"},
        {"shared string out of range", sheet_is("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>9999</v></c></row></sheetData></worksheet>"), "sheet"},
        {"column beyond XFD", sheet_is("<row r=\"1\"><c r=\"XFE1\"><v>1</v></c></row></sheetData></worksheet>"), "sheet"},
        {"row 0", sheet_is("<row r=\"0\"><c r=\"A0\"><v>1</v></c></row></sheetData></worksheet>"), "sheet"},
        {"row beyond the last", sheet_is("<row r=\"1048577\"/></sheetData></worksheet>"), "sheet"},
        {"rows out of order", sheet_is("<row r=\"2\"/><row r=\"1\"/></sheetData></worksheet>"), "sheet"},
        {"duplicate cells", sheet_is("<row r=\"1\"><c r=\"A1\"><v>1</v></c><c r=\"A1\"><v>2</v></c></row></sheetData></worksheet>"), "sheet"},
        {"cell in the wrong row", sheet_is("<row r=\"1\"><c r=\"A2\"><v>1</v></c></row></sheetData></worksheet>"), "sheet"},
        {"deep nesting", sheet_is(Repeat("<a>", 1000)), "sheet"},
        {"not a worksheet", [](auto& p) { SetPart(p, SheetPart(), "<chartsheet/>"); }, "sheet"},
    };
    // One reader takes the files in turn, so a failed load must also leave it fit for the next
    // one, with a single message and not a growing log.
    fixture::Model reader;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto parts = xlsxw::BuildParts({fixture::Header()});
        c.edit(parts);
        std::string file = dir.File("broken.xlsx");
        ASSERT_TRUE(xlsxw::WriteZip(file, parts));
        EXPECT_FALSE(reader.Load(file));
        EXPECT_FALSE(reader.run.Loaded());
        auto log = reader.Texts();
        ASSERT_EQ(log.size(), 1u);
        // The message gives the reason the workbook layer found, not a missing sheet.
        const std::string reason = SheetFailure(file);
        // An empty reason would mean that the workbook layer could read the file, so the case
        // would no longer be a broken one.
        ASSERT_FALSE(reason.empty());
        EXPECT_EQ(log[0], "File: " + file + "\ncould not read the Worksheet RunSummary: " + reason + ".");
        EXPECT_EQ(reader.messages.back().severity, CriticalError);
    }

    // Files that are not zip archives at all.
    std::ofstream(dir.File("text.xlsx")) << "ID;Melts Run Mode\n1;isobaric\n";
    ASSERT_TRUE(xlsxw::WriteZip(dir.File("whole.xlsx"), xlsxw::BuildParts({fixture::Header()})));
    std::ifstream in(dir.File("whole.xlsx"), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The first half keeps the zip signature at the start but loses the central directory, which
    // stands at the end of an archive. That is how a cut file can be told from one that was never
    // a zip.
    std::ofstream(dir.File("truncated.xlsx"), std::ios::binary) << bytes.substr(0, bytes.size() / 2);
    std::ofstream(dir.File("empty.xlsx"), std::ios::binary);
    std::filesystem::create_directories(dir.File("folder.xlsx"));
    // Opening a pipe to read it normally blocks until a writer comes, so the loader has to look at
    // the file's type first or this test would hang.
    ASSERT_EQ(mkfifo(dir.File("pipe.xlsx").c_str(), 0644), 0);
    // The link leads to a device that yields bytes without end, so the type that matters is the
    // target's, not the link's.
    std::filesystem::create_symlink("/dev/zero", dir.File("zero.xlsx"));
    const std::pair<const char*, const char*> unreadable[] = {
        {"text.xlsx", "(Not a zip archive)"},
        {"truncated.xlsx", "(it is cut short: it begins as a workbook but its end is missing)"},
        {"empty.xlsx", "(Not a zip archive)"},
        {"folder.xlsx", "(it is a folder)"},
        {"pipe.xlsx", "(it is not a regular file)"},
        {"zero.xlsx", "(it is not a regular file)"},
    };
    for (const auto& [name, cause] : unreadable) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(reader.Load(dir.File(name)));
        auto log = reader.Texts();
        ASSERT_EQ(log.size(), 1u);
        // Here the file itself could not be opened, which gives another message than the worksheet
        // failures above.
        EXPECT_EQ(log[0], "\nFile not opened: " + dir.File(name) + "\n" + cause);
    }
}

namespace {
// A part that arrives `step` bytes at a time, as a thread inflating it hands it over.
class Trickle : public workbook::Sheet::GrowingText {
public:
    // The step must be above zero, or Wait() would hand over nothing new and a reader would wait
    // for ever.
    Trickle(std::string text, std::size_t bytes_per_wait) : data(std::move(text)), step(bytes_per_wait) {}
    std::string_view Wait(std::size_t seen, bool& whole) override {
        // Grows past both what was given and what the caller has seen, and stops at the end: 20
        // bytes with a step of 7 arrive as 7, 14 and 20, and whole turns true with the last.
        given = std::min(data.size(), std::max(given, seen) + step);
        whole = given == data.size();
        // The view points into data, which stays unchanged, so views handed out earlier remain
        // valid as more is given.
        return std::string_view(data.data(), given);
    }

private:
    std::string data;
    std::size_t step, given = 0;
};

// Every stored cell of a sheet, as text, row by row.
std::string Cells(const workbook::Sheet& sheet) {
    std::string out;
    // The inner loop ends at column 120; cells further right would be left out of the comparison.
    for (std::uint32_t r = 1; r <= sheet.RowCount(); ++r)
        for (std::uint32_t c = 1; c <= 120; ++c)
            if (const workbook::Cell* cell = sheet.Find(r, c))
                out += std::to_string(r) + "," + std::to_string(c) + ":" + std::to_string(static_cast<int>(cell->kind)) +
                       ":" + std::to_string(cell->number) + ":" + std::string(sheet.Text(*cell)) + "\n";
    return out;
}
}  // namespace

// Scanned while it is inflated, a sheet reads to the same cells as scanned whole, however
// its bytes arrive; a "</row>" inside a comment or CDATA does not cut a token.
TEST(WorkbookXml, ScanningWhileInflatingReadsTheSameCells) {
    xlsxw::BookOptions inline_strings;
    // Keeps the texts inside the sheet part, because Parse() gets that part without the rest of
    // the book.
    inline_strings.shared_strings = false;
    std::vector<xlsxw::Part> parts = xlsxw::BuildParts(gen::GenerateRun(30), inline_strings);
    const std::string generated = xlsxw::FindPart(parts, SheetPart())->data;
    const std::string ns = std::string("xmlns=\"") + kMain + "\"";
    const std::string odd = "<worksheet " + ns + "><sheetData><row r=\"1\"><c r=\"A1\"><v>1</v></c><!-- </row> -->"
                            "<c r=\"B1\" t=\"inlineStr\"><is><t><![CDATA[a</row>b]]></t></is></c></row>"
                            "<row r=\"2\"><c r=\"A2\"><v>2</v></c></row></sheetData></worksheet>";
    for (const std::string& sheet : {generated, odd}) {
        const std::string whole = Cells(*workbook::Sheet::Parse(sheet, {}));
        // Two empty results would be equal as well, so the comparison below needs proof that cells
        // were read.
        ASSERT_FALSE(whole.empty());
        // One byte at a time cuts inside the tags, 7 cuts them at shifting places, and 1 MiB hands
        // the odd sheet over in one piece.
        for (std::size_t step : {1u, 7u, 4096u, 1u << 20}) {
            // A new source for each step size, since one that has given its whole text does not
            // start again.
            Trickle source(sheet, step);
            EXPECT_EQ(Cells(*workbook::Sheet::Parse(source, sheet.size(), {})), whole) << "step " << step;
        }
    }
    // Broken XML fails as it does scanned whole.
    Trickle broken("<worksheet " + ns + "><sheetData><row r=\"1\"><c r=\"A1\"><v>1</v></row></sheetData></worksheet>", 5);
    EXPECT_THROW(workbook::Sheet::Parse(broken, 0, {}), workbook::SheetError);
}
