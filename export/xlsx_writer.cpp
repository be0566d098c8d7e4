/*
 * Writes export rows into an XLSX workbook through libxlsxwriter, cutting texts and sheet names to
 * what a spreadsheet takes. begin() keeps the columns and opens the first sheet, writeRow() fills
 * the row row_ stands at and opens another sheet once the current one is full, and finish() closes
 * the workbook, which creates the file. In constant-memory mode a row cannot be revisited after a
 * later one is started, so the header goes in first and row_ only grows within a sheet.
 */
#include "sheet_writer.h"

#include "report/io_error.h"
#include "report/repair_rule.h"
#include "report/utf8.h"

#include <xlsxwriter.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <strings.h>
#include <utility>

namespace pimlai {

namespace {

// Column widths are fitted to the header and this many rows of each sheet.
constexpr std::int64_t kFittedRows = 200;
constexpr double kNarrowest = 6;
// Caps widths fitted to cells only; a longer header still gets its full width.
constexpr double kWidest = 80;
// What the number format shows beyond the digits themselves: separators, decimals, a sign.
constexpr double kNumberExtra = 5;
// Ten characters of dd/mm/yyyy and one to spare.
constexpr double kDateWidth = 11;
constexpr std::size_t kSheetNameCharacters = 31;

std::size_t characterCount(std::string_view text)
{
    std::size_t count = 0;
    for (std::size_t at = 0; at < text.size(); ++count)
        at += nextUtf8(text.substr(at)).size;
    return count;
}

// At most `count` characters of valid UTF-8.
std::string_view firstCharacters(std::string_view text, std::size_t count)
{
    std::size_t at = 0;
    for (std::size_t n = 0; n < count && at < text.size(); ++n)
        at += nextUtf8(text.substr(at)).size;
    return text.substr(0, at);
}

} // namespace

// letter is the offset of the last character that is not a mark, which is where the cut falls when
// a mark is what no longer fits. With 32766 units used, a further letter takes the last one; if a
// mark follows it, the text is cut before that letter and keeps 32766 units.
std::string_view xlsxCellText(std::string_view text)
{
    const std::size_t units = kXlsxCellUnits;
    std::size_t at = 0;
    std::size_t used = 0;
    std::size_t letter = 0;
    while (at < text.size()) {
        const Utf8Step step = nextUtf8(text.substr(at));
        const bool mark = IsThaiMarkCharacter(step.character);
        // UTF-16 writes a character from U+10000 up as a surrogate pair; a bad sequence counts as
        // one unit.
        const std::size_t size
            = step.character != kBadSequence && step.character >= 0x10000 ? 2 : 1;
        if (used + size > units)
            return text.substr(0, mark ? letter : at);
        if (!mark)
            letter = at;
        used += size;
        at += step.size;
    }
    return text;
}

namespace {

class XlsxWriter final : public SheetWriter {
public:
    XlsxWriter(const std::string& path, std::string name, std::string_view sheetName)
        : name_(std::move(name))
        , sheetName_(sheetName)
    {
        lxw_workbook_options options {};
        options.constant_memory = LXW_TRUE;
        workbook_ = workbook_new_opt(path.c_str(), &options);
        // The destructor does not run when a constructor throws, but with a null workbook there is
        // nothing to free yet.
        if (!workbook_)
            throw IoError(name_, "cannot start the workbook");
        header_ = workbook_add_format(workbook_);
        format_set_bold(header_);
        number_ = workbook_add_format(workbook_);
        format_set_num_format(number_, "#,##0.00");
        date_ = workbook_add_format(workbook_);
        format_set_num_format(date_, "dd/mm/yyyy");
    }

    // Still holds a workbook only when finish() was not reached; freeing it then creates no output
    // file. The formats and sheets belong to the workbook and go with it.
    ~XlsxWriter() override
    {
        if (workbook_)
            lxw_workbook_free(workbook_);
    }

    void begin(std::span<const SheetColumn> columns) override
    {
        columns_.assign(columns.begin(), columns.end());
        startSheet();
    }

    void writeRow(std::span<const SheetCell> cells) override
    {
        // Row 0 is the header, so data rows run from 1 to 1048575 and the next one opens a new
        // sheet.
        if (row_ > kXlsxSheetRows)
            startSheet();
        const bool fitting = row_ <= kFittedRows;
        for (std::size_t c = 0; c < cells.size(); ++c) {
            const SheetCell& cell = cells[c];
            const auto column = static_cast<lxw_col_t>(c);
            const auto row = static_cast<lxw_row_t>(row_);
            lxw_error error = LXW_NO_ERROR;
            switch (cell.kind) {
            case SheetCell::Kind::Empty:
                // Skips the error check and the fitting too: an empty cell writes nothing.
                continue;
            case SheetCell::Kind::Number:
                error = worksheet_write_number(sheet_, row, column, cell.number, number_);
                break;
            case SheetCell::Kind::Date:
                error = worksheet_write_number(sheet_, row, column, cell.number, date_);
                break;
            case SheetCell::Kind::Text:
                error = writeText(row, column, cell.text, nullptr);
                break;
            }
            check(error);
            if (fitting)
                fit(c, cell);
        }
        // Widths are settled here once per sheet; a shorter sheet gets them from startSheet() or
        // finish().
        if (row_ == kFittedRows)
            setWidths();
        ++row_;
    }

    void finish() override
    {
        setWidths();
        // workbook_close() frees the workbook even when it fails, so the member is cleared first
        // to keep the destructor from freeing it again. sheet_ is dangling afterwards: no row may
        // follow.
        lxw_workbook* workbook = std::exchange(workbook_, nullptr);
        // Cleared so that a value found after a failed close comes from the close, not from an
        // earlier call; the system's reason, such as a full disk, is preferred to the library's
        // text.
        errno = 0;
        const lxw_error error = workbook_close(workbook);
        if (error != LXW_NO_ERROR) {
            const int reason = errno;
            throw IoError(
                name_, reason != 0 ? std::strerror(reason) : std::string(lxw_strerror(error)));
        }
    }

private:
    void check(lxw_error error) const
    {
        if (error != LXW_NO_ERROR)
            throw IoError(name_, lxw_strerror(error));
    }

    lxw_error writeText(lxw_row_t row, lxw_col_t column, std::string_view text, lxw_format* format)
    {
        text = xlsxCellText(text);
        // The library needs a terminated string, which a view does not promise; the buffer is
        // reused from cell to cell.
        scratch_.assign(text);
        return worksheet_write_string(sheet_, row, column, scratch_.c_str(), format);
    }

    void startSheet()
    {
        // Must come before sheet_ changes, or the widths gathered for the old sheet would be lost.
        if (sheet_)
            setWidths();
        ++sheets_;
        const std::string name = sheets_ == 1
            ? sheetNameOf(sheetName_)
            : sheetNameOf(sheetName_, " (" + std::to_string(sheets_) + ")");
        sheet_ = workbook_add_worksheet(workbook_, name.c_str());
        if (!sheet_)
            throw IoError(name_, "cannot add the sheet \"" + name + "\"");
        widths_.assign(columns_.size(), kNarrowest);
        widthsSet_ = false;
        for (std::size_t c = 0; c < columns_.size(); ++c) {
            check(writeText(0, static_cast<lxw_col_t>(c), columns_[c].name, header_));
            widths_[c]
                = std::max(widths_[c], static_cast<double>(displayWidth(columns_[c].name)) + 2);
        }
        worksheet_freeze_panes(sheet_, 1, 0);
        row_ = 1;
    }

    // widths_ has one entry per column given to begin(), so a row may not have more cells than
    // that.
    void fit(std::size_t column, const SheetCell& cell)
    {
        double width = 0;
        switch (cell.kind) {
        case SheetCell::Kind::Empty:
            return;
        case SheetCell::Kind::Number:
            // The text is the plain number: -1234.56 has 8 characters and gets 13, enough for
            // -1,234.56.
            width = static_cast<double>(cell.text.size()) + kNumberExtra;
            break;
        case SheetCell::Kind::Date:
            width = kDateWidth;
            break;
        case SheetCell::Kind::Text:
            width = static_cast<double>(displayWidth(cell.text)) + 2;
            break;
        }
        widths_[column] = std::max(widths_[column], std::min(width, kWidest));
    }

    void setWidths()
    {
        if (widthsSet_ || !sheet_)
            return;
        widthsSet_ = true;
        for (std::size_t c = 0; c < widths_.size(); ++c)
            worksheet_set_column(
                sheet_, static_cast<lxw_col_t>(c), static_cast<lxw_col_t>(c), widths_[c], nullptr);
    }

    std::string name_;
    std::string sheetName_;
    lxw_workbook* workbook_ = nullptr;
    lxw_worksheet* sheet_ = nullptr;
    lxw_format* header_ = nullptr;
    lxw_format* number_ = nullptr;
    lxw_format* date_ = nullptr;
    std::vector<SheetColumn> columns_;
    std::vector<double> widths_;
    bool widthsSet_ = false;
    int sheets_ = 0;
    // Zero-based index of the next row to write in the current sheet.
    std::int64_t row_ = 0;
    std::string scratch_;
};

} // namespace

std::unique_ptr<SheetWriter> makeXlsxWriter(
    const std::string& path, std::string name, std::string_view sheetName)
{
    return std::make_unique<XlsxWriter>(path, std::move(name), sheetName);
}

// Leading apostrophes go before the cut, so they take no room; trailing ones go after it, as the
// cut can expose one. Text with nothing left becomes "Sheet".
std::string sheetNameOf(std::string_view text, std::string_view suffix)
{
    std::string name;
    std::size_t at = 0;
    while (at < text.size()) {
        const Utf8Step step = nextUtf8(text.substr(at));
        const std::string_view bytes = text.substr(at, step.size);
        at += step.size;
        if (step.character == kBadSequence || step.character < 0x20)
            name += '_';
        else if (bytes.size() == 1 && std::strchr("[]:*?/\\", bytes[0]))
            name += '_';
        else
            name += bytes;
    }
    // A sheet name may not begin or end with an apostrophe.
    while (!name.empty() && name.front() == '\'')
        name.erase(0, 1);
    // The suffix is kept whole: " (2)" leaves 27 characters for the name. It may not exceed 31
    // characters, since the subtraction is unsigned.
    const std::size_t room = kSheetNameCharacters - characterCount(suffix);
    name = std::string(firstCharacters(name, room));
    while (!name.empty() && name.back() == '\'')
        name.pop_back();
    if (name.empty())
        name = "Sheet";
    // Excel keeps a sheet of this name for itself and refuses a workbook that has one.
    if (suffix.empty() && name.size() == 7 && strncasecmp(name.c_str(), "History", 7) == 0)
        name += '_';
    return name + std::string(suffix);
}

} // namespace pimlai
