#pragma once

#include "encoding.h"
#include "repair_rule.h"
#include "report_file.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pimlai {

// Where the repair of a line stands after some of its raw bytes: repaired characters, the screen
// cells they take, spaces in a row and marks not yet paid for by a gap.
struct RepairState {
    std::int64_t column = 0;
    std::int64_t cells = 0;
    MarkDebt debt;
};

// Moves the state past raw bytes as repairing their text bytes would, without making the text.
void advanceRepair(std::string_view raw, CompensationWidth width, RepairState& state);

// A line too long to be read, repaired and laid out whole. It is seen through a window: the
// repaired text from a given column or screen cell on, a screenful at a time. Repair needs the
// marks met before the window, so the state of the repair is kept at checkpoints along the line,
// found by one pass up to the farthest point asked for so far; a window then costs a read from
// the checkpoint before it.
//
// In UTF-8 a column is a UTF-16 unit of the repaired text, as in the decoded lines of the view:
// one for each character (a bad sequence being one), two for a character past U+FFFF. A
// checkpoint never falls inside a character, nor inside a bad sequence that more bytes would
// have made longer, so a window decodes as the same stretch of the whole line does.
//
// The pass over a line of hundreds of megabytes takes a while, so it can run on another thread
// (build(), with a file handle of its own) while windows are asked for: the try... members
// return nothing for a window the checkpoints do not reach yet instead of passing over the line.
class LongLine {
public:
    LongLine(ByteOffset begin, ByteOffset end, CompensationWidth width,
        ReportEncoding encoding = ReportEncoding::Cp874) noexcept;

    struct Window {
        std::int64_t column = 0; // repaired column of text's first character
        std::int64_t cells = 0; // screen cells before it
        // Repaired bytes in the line's encoding: in code page 874 one character each.
        std::string text;
    };
    // At most `count` repaired columns from the column on (fewer at the end of the line).
    Window fromColumn(ReportFile& file, std::int64_t column, std::size_t count);
    // The same from the character that starts screen cell `cell`.
    Window fromCell(ReportFile& file, std::int64_t cell, std::size_t count);
    // Repaired characters in the whole line; the first call passes over all of it.
    std::int64_t length(ReportFile& file);

    // The same windows, finding at most `steps` more checkpoints (kCheckpointBytes each) on the
    // way: nothing when they do not reach that far.
    std::optional<Window> tryFromColumn(
        ReportFile& file, std::int64_t column, std::size_t count, std::size_t steps);
    std::optional<Window> tryFromCell(
        ReportFile& file, std::int64_t cell, std::size_t count, std::size_t steps);
    // Finds the checkpoints up to the end of the line; returns false when `keepGoing` said stop
    // (asked between two checkpoints).
    bool build(ReportFile& file, const std::function<bool()>& keepGoing);
    // True once the checkpoints reach the end of the line; its length is known then.
    bool complete() const;
    // The repaired characters the checkpoints reach: all of them once complete.
    std::int64_t knownColumns() const;

    ByteOffset begin() const noexcept { return begin_; }
    ByteOffset end() const noexcept { return end_; }

    static constexpr std::size_t kCheckpointBytes = 64 * 1024;

private:
    struct Checkpoint {
        ByteOffset raw;
        RepairState state;
    };
    enum class Unit { Column, Cell };
    Window window(ReportFile& file, Unit unit, std::int64_t target, std::size_t count);
    template <class Steps>
    Window windowBy(ReportFile& file, Unit unit, std::int64_t target, std::size_t count);
    // Adds checkpoints until one lies past target or the line ends, at most `steps` of them, and
    // stops when `keepGoing` says so. True when the target is reached.
    bool extendTo(ReportFile& file, Unit unit, std::int64_t target, std::size_t steps,
        const std::function<bool()>& keepGoing = {});

    ByteOffset begin_;
    ByteOffset end_;
    CompensationWidth width_;
    ReportEncoding encoding_;
    // Held only to read or add checkpoints, never while the file is read.
    mutable std::mutex mutex_;
    std::vector<Checkpoint> checkpoints_;
    bool complete_ = false;
};

} // namespace pimlai
