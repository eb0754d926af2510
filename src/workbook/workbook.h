#pragma once
// The .xlsx layer: opens an Office Open XML workbook (a zip of XML parts), finds a
// worksheet by name through the workbook part and its relationships, and serves its
// rows and cells with their kinds. It knows nothing about the model kept in them.
//
// Broken or hostile files never crash it: every problem is reported by throwing
// OpenError (the file is not a readable zip; its text is the cause) or SheetError (the workbook structure,
// the sheet or its XML cannot be read), both carrying a plain description.

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace workbook {

struct OpenError : std::runtime_error {
    using std::runtime_error::runtime_error;
};
struct SheetError : std::runtime_error {
    using std::runtime_error::runtime_error;
};
// The workbook is readable but has no sheet of the name asked for.
struct MissingSheetError : SheetError {
    MissingSheetError(const std::string& what, std::vector<std::string> found)
        : SheetError(what), sheets(std::move(found)) {}
    std::vector<std::string> sheets;  // the names of the sheets the workbook has
};

enum class CellKind : std::uint8_t { Empty, Text, Integer, Decimal, Boolean, Error };

// One stored cell. A numeric cell is Decimal when its stored text holds a '.' or an
// exponent, Integer otherwise; Integer cells carry their value read as a signed 64-bit
// integer (widened to double).
struct Cell {
    std::uint32_t column = 0;
    CellKind kind = CellKind::Empty;
    union {
        double number;          // Integer, Decimal, Boolean (0 or 1)
        std::uint32_t text;     // Text, Error: index into the sheet's string pool
    };
    Cell() : number(0) {}
};

// What one workbook may cost to read. Compressed XML inflates a thousandfold and its
// parsed forms take several times the XML, so each stage has a bound of its own and
// the whole read stays under 1 GiB; a 20,000-step run needs about a fifth of each.
struct Limits {
    std::uint64_t part_bytes = 384ull << 20;   // any part, inflated
    std::uint64_t tree_bytes = 256ull << 20;   // the parsed tree of a part other than the sheet
    std::uint64_t sheet_bytes = 256ull << 20;  // the sheet's stored cells and strings
};

constexpr std::uint32_t kMaxRow = 1048576;   // Excel's limits; beyond them a reference is absurd
constexpr std::uint32_t kMaxColumn = 16384;  // XFD

class Sheet {
public:
    // Last row number present (0 for a sheet without rows).
    std::uint32_t RowCount() const;
    // Number of cells stored in a row (0 when the row is absent).
    std::uint32_t CellCount(std::uint32_t row) const;
    // The stored cell, or nullptr when it is absent.
    const Cell* Find(std::uint32_t row, std::uint32_t column) const;
    // The cells of a row, columns ascending (empty when the row is absent).
    std::pair<const Cell*, const Cell*> RowCells(std::uint32_t row) const;
    // Text of a Text or Error cell.
    std::string_view Text(const Cell& cell) const;
    // Any cell as text: numbers in their shortest exact form, booleans TRUE/FALSE.
    std::string AsString(const Cell& cell) const;

    // Parses worksheet XML. `shared` are the workbook's shared strings; they are moved
    // into the sheet's string pool. Throws SheetError when the cells and strings would
    // take more than `memory_limit` bytes.
    static std::shared_ptr<Sheet> Parse(std::string_view xml, std::vector<std::string> shared,
                                        std::uint64_t memory_limit = Limits().sheet_bytes);

    // The XML of a part while another thread inflates it: its bytes stay where they are.
    class GrowingText {
    public:
        virtual ~GrowingText() = default;
        // Waits until more than `seen` bytes are there or the part is whole; returns all
        // the bytes so far, and sets `whole` when they are the whole part. Throws
        // SheetError when inflating failed.
        virtual std::string_view Wait(std::size_t seen, bool& whole) = 0;
    };
    // As Parse, scanning the XML while it is inflated, whole rows at a time; `expected`
    // is the part's size as its header gives it (for reserving).
    static std::shared_ptr<Sheet> Parse(GrowingText& xml, std::size_t expected, std::vector<std::string> shared,
                                        std::uint64_t memory_limit = Limits().sheet_bytes);

private:
    std::vector<std::uint32_t> row_numbers;  // ascending
    std::vector<std::uint32_t> row_begin;    // index of a row's first cell; one extra end entry
    std::vector<Cell> cells;                 // per row, columns ascending
    std::vector<std::string> strings;
    friend class SheetBuilder;
};

class Document {
public:
    explicit Document(Limits limits = Limits());
    ~Document();
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

    // Throws OpenError when the file is not a readable zip archive.
    void Open(const std::string& path);
    void Close();
    bool IsOpen() const;

    // The worksheet with exactly this name. Throws SheetError when the workbook has no
    // such sheet or any part needed to read it is missing, too large or malformed.
    std::shared_ptr<Sheet> Worksheet(const std::string& name);
    // The sheets' names in the workbook's order (at most 64); throws SheetError as
    // Worksheet does when the workbook part cannot be read.
    std::vector<std::string> SheetNames();

    // A part's bytes, inflated; throws SheetError when absent or over the limit.
    std::string ReadPart(const std::string& name);
    bool HasPart(const std::string& name);

private:
    std::unique_ptr<char[]> ReadPartBytes(const std::string& name, std::size_t& size);
    // Name of the workbook part, from the package relationships.
    std::string WorkbookPart();

    struct Impl;
    std::unique_ptr<Impl> impl;
};

// XML helpers shared by the parsers (exposed for tests).
namespace xml {
// Refuses a part that carries a DOCTYPE; strips a UTF-8 byte-order mark.
std::string_view Prepare(std::string_view bytes);
// Decodes the five predefined entities and character references; throws SheetError.
void AppendDecoded(std::string& out, std::string_view text);
}  // namespace xml

// Parses a stored numeric text. Returns false when it is not a number.
bool ParseNumber(std::string_view text, CellKind& kind, double& value);

}  // namespace workbook
