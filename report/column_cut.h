#pragma once

#include "repair_rule.h"
#include "utf8.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace pimlai {

enum class ColumnType { Text, Number, Date };

// A column of a report: display columns first to last (1-based, inclusive) of the repaired line,
// where a Thai mark takes no column of its own.
struct ColumnRange {
    std::string name;
    std::int64_t first = 1;
    std::int64_t last = 1;
    ColumnType type = ColumnType::Text;
    bool operator==(const ColumnRange&) const = default;
};

// "text", "number" or "date".
std::optional<ColumnType> parseColumnType(std::string_view text);
const char* columnTypeName(ColumnType type) noexcept;

// What is wrong with a list of column ranges, told apart so that the message can be given in
// the user's language.
struct ColumnRangesError {
    enum class Kind {
        EmptyName, // subject: the item
        BadRange, // subject: the range; column: the name
        BadType, // subject: the type; column: the name
        NameTwice, // subject: the name
        Overlap, // subject and column: the two ranges, as "NAME" FROM-TO
    };
    Kind kind = Kind::EmptyName;
    std::string subject;
    std::string column;
    // The message in English.
    std::string message() const;
};

// Reads NAME:FROM-TO[:TYPE],... (TYPE text by default). On a mistake returns nothing and says
// what is wrong in error: an empty name or one given twice, a range that is not FROM-TO with
// 1 <= FROM <= TO, a type that is not text, number or date, two ranges that overlap.
std::optional<std::vector<ColumnRange>> parseColumnRanges(
    std::string_view text, ColumnRangesError& error);
// The same with the mistake as one line in English.
std::optional<std::vector<ColumnRange>> parseColumnRanges(
    std::string_view text, std::string& error);

// The display column of each character of a repaired line (UTF-8): one column each, except that
// a Thai mark takes the column of the character it stands on. Calls visit(bytes, column) for
// each character (a bad UTF-8 sequence being one), columns 1-based. Returns the columns the line
// takes.
template <class Visit> std::int64_t forEachDisplayColumn(std::string_view line, Visit&& visit);

// The display columns the line takes.
std::int64_t displayWidth(std::string_view line) noexcept;

// Cuts repaired lines into the cells of columns: each cell is what its range holds, without the
// spaces around it; a range past the end of a line gives an empty cell.
class ColumnCutter {
public:
    explicit ColumnCutter(std::span<const ColumnRange> columns);

    // cells gets one entry per column, in the order the columns were given.
    void cut(std::string_view line, std::vector<std::string>& cells) const;
    // The same as views into line, which must outlive them: nothing is copied.
    void cut(std::string_view line, std::vector<std::string_view>& cells) const;

private:
    // A cell is the characters after display column begin up to column end.
    struct Cut {
        std::int64_t begin;
        std::int64_t end;
        std::size_t cell;
    };
    template <class Put> void cutInto(std::string_view line, Put&& put) const;
    std::vector<Cut> cuts_; // in the order of the line
    std::size_t cells_ = 0;
};

template <class Visit> std::int64_t forEachDisplayColumn(std::string_view line, Visit&& visit)
{
    std::int64_t next = 1;
    std::size_t at = 0;
    while (at < line.size()) {
        std::size_t size = 1;
        std::int64_t column = next;
        const auto lead = static_cast<unsigned char>(line[at]);
        if (lead < 0x80) {
            ++next;
        } else {
            const Utf8Step step = nextUtf8(line.substr(at));
            size = step.size;
            if (step.character != kBadSequence && IsThaiMarkCharacter(step.character))
                column = next > 1 ? next - 1 : 1;
            else
                ++next;
        }
        visit(line.substr(at, size), column);
        at += size;
    }
    return next - 1;
}

} // namespace pimlai
