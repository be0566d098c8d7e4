#pragma once

#include "report/column_cut.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace pimlai {

struct SheetColumn {
    std::string name;
    ColumnType type = ColumnType::Text;
};

// One cell of a row. text is always set: the cell as the report printed it for Text, the plain
// number (-1234.56) for Number, yyyy-mm-dd for Date.
struct SheetCell {
    enum class Kind { Empty, Text, Number, Date };
    Kind kind = Kind::Empty;
    std::string_view text;
    double number = 0; // Number: the value; Date: the spreadsheet's day number
};

// Where the rows of an export go: the column names once, then the rows in order, then finish().
// Write failures throw IoError naming the output (or what the CSV sink throws).
class SheetWriter {
public:
    virtual ~SheetWriter() = default;
    virtual void begin(std::span<const SheetColumn> columns) = 0;
    virtual void writeRow(std::span<const SheetCell> cells) = 0;
    virtual void finish() = 0;
    // False for a writer that never reads SheetCell::number, which then need not be worked out.
    virtual bool wantsValues() const noexcept { return true; }
};

// What becomes of a CSV text cell a spreadsheet would take for a formula: one starting with =,
// +, -, @, a tab or a carriage return (=HYPERLINK(...), -2+3). Neutralised, it gets an apostrophe
// before it, so a spreadsheet opening the file shows the text instead of working it out; Raw
// keeps it as it is, for programs that read the CSV themselves. Number and date cells are never
// changed.
enum class CsvFormulas { Neutralised, Raw };

// RFC 4180 text: UTF-8 (with a byte order mark unless told not to, so spreadsheet programs read
// Thai), CR LF line ends, a field quoted when it holds a quote, a comma or a line end. The text
// goes to sink in pieces of a good size; what sink throws passes on.
std::unique_ptr<SheetWriter> makeCsvWriter(std::function<void(std::string_view)> sink,
    bool byteOrderMark, CsvFormulas formulas = CsvFormulas::Neutralised);

// The most rows below the header an XLSX sheet holds; the rows go on in another sheet.
inline constexpr std::int64_t kXlsxSheetRows = 1048575;

// An XLSX workbook written by libxlsxwriter in its constant-memory mode to the file path names
// (made when finish() is called). Sheets are named after sheetName ("NAME (2)" and on for the
// rows past kXlsxSheetRows); each has the header row, frozen; numbers show as #,##0.00, dates as
// dd/mm/yyyy; column widths fit the header and the first rows. name names the file in errors.
std::unique_ptr<SheetWriter> makeXlsxWriter(
    const std::string& path, std::string name, std::string_view sheetName);

// The most a spreadsheet cell holds, in UTF-16 units as spreadsheets count them (a character
// beyond U+FFFF takes two).
inline constexpr std::size_t kXlsxCellUnits = 32767;

// What an XLSX cell keeps of a text: the whole text, or at most kXlsxCellUnits of it cut before
// a letter, never between a letter and the Thai marks drawn on it.
std::string_view xlsxCellText(std::string_view text);

// A sheet name a spreadsheet takes, made of the text: the characters it refuses ([]:*?/\)
// replaced, at most 31 characters with room for suffix, never empty and never History, which
// Excel keeps for itself.
std::string sheetNameOf(std::string_view text, std::string_view suffix = {});

} // namespace pimlai
