#include "line_read.h"

#include <algorithm>
#include <limits>
#include <memory>

namespace pimlai {

namespace {

// What the repair and the screen make of each byte, looked up rather than tested: a long line is
// passed over byte by byte.
enum ByteKind : unsigned char { kText = 1, kSpace = 2, kMark = 4, kColumn = 8 };

struct ByteKinds {
    unsigned char kind[256] {};
    ByteKinds()
    {
        for (unsigned b = 0x20; b < 256; ++b) {
            const auto byte = static_cast<unsigned char>(b);
            kind[b] = static_cast<unsigned char>(kText | (byte == ' ' ? kSpace : 0)
                | (IsThaiMark(byte) ? kMark : 0) | (takesNoColumn(byte) ? 0 : kColumn));
        }
    }
};

const ByteKinds kByteKinds;

} // namespace

void appendTextBytes(std::string_view raw, std::string& out)
{
    for (const char c : raw) {
        if (static_cast<unsigned char>(c) >= 0x20)
            out.push_back(c);
    }
}

std::string readSpan(ReportFile& file, ByteOffset begin, ByteOffset end)
{
    std::string bytes;
    if (end <= begin)
        return bytes;
    bytes.resize(static_cast<std::size_t>(end - begin));
    file.seek(begin);
    std::size_t got = 0;
    while (got < bytes.size()) {
        const std::size_t n = file.readRaw(bytes.data() + got, bytes.size() - got);
        if (n == 0)
            break;
        got += n;
    }
    bytes.resize(got);
    return bytes;
}

std::string readLineText(
    ReportFile& file, ByteOffset begin, ByteOffset end, std::size_t maxRawBytes)
{
    if (end > begin && static_cast<std::uint64_t>(end - begin) > maxRawBytes)
        end = begin + static_cast<ByteOffset>(maxRawBytes);
    const std::string raw = readSpan(file, begin, end);
    std::string text;
    text.reserve(raw.size());
    appendTextBytes(raw, text);
    return text;
}

bool takesNoColumn(unsigned char byte) noexcept
{
    return byte == 0xD1 || (byte >= 0xD4 && byte <= 0xDA) || (byte >= 0xE7 && byte <= 0xEE);
}

LongLine::LongLine(ByteOffset begin, ByteOffset end, CompensationWidth width) noexcept
    : begin_(begin)
    , end_(std::max(begin, end))
    , width_(width)
{
    checkpoints_.push_back({ begin_, 0, 0, 0, 0 });
}

void LongLine::extendTo(ReportFile& file, Unit unit, std::int64_t target)
{
    // Only where the repair stands is needed here, not its text: a pass over hundreds of
    // megabytes must stay well under a second.
    std::string raw(kCheckpointBytes, '\0');
    while (!complete_) {
        const Checkpoint& last = checkpoints_.back();
        if ((unit == Unit::Column ? last.column : last.cells) > target)
            return;
        const auto wanted = static_cast<std::size_t>(
            std::min(end_ - last.raw, static_cast<ByteOffset>(kCheckpointBytes)));
        file.seek(last.raw);
        std::size_t got = 0;
        while (got < wanted) {
            const std::size_t n = file.readRaw(raw.data() + got, wanted - got);
            if (n == 0)
                break;
            got += n;
        }
        Checkpoint next = last;
        std::size_t marks = last.marks;
        int run = last.run;
        std::int64_t column = next.column;
        std::int64_t cells = next.cells;
        for (std::size_t i = 0; i < got; ++i) {
            const unsigned kind = kByteKinds.kind[static_cast<unsigned char>(raw[i])];
            const bool text = kind & kText;
            const bool space = kind & kSpace;
            // Control bytes leave everything as it was; without branches the pass keeps up
            // with the unpredictable mix of letters and spaces.
            run = space ? run + 1 : (text ? 0 : run);
            marks += (kind >> 2) & 1;
            column += text;
            cells += (kind >> 3) & 1;
            if (run == width_) {
                column += static_cast<std::int64_t>(marks);
                cells += static_cast<std::int64_t>(marks);
                run = 0;
                marks = 0;
            }
        }
        next.column = column;
        next.cells = cells;
        next.raw = last.raw + static_cast<ByteOffset>(got);
        next.run = run;
        next.marks = marks;
        // A short read means the file shrank: the line ends where the bytes end.
        complete_ = next.raw >= end_ || got < wanted;
        checkpoints_.push_back(next);
    }
}

LongLine::Window LongLine::window(
    ReportFile& file, Unit unit, std::int64_t target, std::size_t count)
{
    extendTo(file, unit, target);
    const auto value
        = [unit](const Checkpoint& c) { return unit == Unit::Column ? c.column : c.cells; };
    // The last checkpoint at or before the target; the repair starts again from its state.
    auto at = std::upper_bound(checkpoints_.begin(), checkpoints_.end(), target,
        [&](std::int64_t t, const Checkpoint& c) { return t < value(c); });
    if (at != checkpoints_.begin())
        --at;
    Checkpoint state = *at;
    Window result;
    bool started = false;
    std::string text;
    std::string repaired;
    while (state.raw < end_ && result.text.size() < count) {
        const ByteOffset stop
            = std::min(end_, state.raw + static_cast<ByteOffset>(kCheckpointBytes));
        const auto wanted = static_cast<std::size_t>(stop - state.raw);
        const std::string raw = readSpan(file, state.raw, stop);
        if (raw.empty())
            break;
        text.clear();
        appendTextBytes(raw, text);
        repaired.clear();
        Compensator compensator(width_, state.run, state.marks);
        compensator.feed(text, repaired);
        for (const char c : repaired) {
            const bool mark = takesNoColumn(static_cast<unsigned char>(c));
            if (!started) {
                const bool reached = unit == Unit::Column ? state.column >= target
                                                          : state.cells >= target && !mark;
                if (reached) {
                    started = true;
                    result.column = state.column;
                    result.cells = state.cells;
                }
            }
            if (started) {
                if (result.text.size() >= count)
                    break;
                result.text.push_back(c);
            }
            ++state.column;
            if (!mark)
                ++state.cells;
        }
        state.raw += static_cast<ByteOffset>(raw.size());
        state.run = compensator.run();
        state.marks = compensator.marks();
        if (raw.size() < wanted)
            break;
    }
    if (!started) {
        result.column = state.column;
        result.cells = state.cells;
    }
    return result;
}

LongLine::Window LongLine::fromColumn(ReportFile& file, std::int64_t column, std::size_t count)
{
    return window(file, Unit::Column, column, count);
}

LongLine::Window LongLine::fromCell(ReportFile& file, std::int64_t cell, std::size_t count)
{
    return window(file, Unit::Cell, cell, count);
}

std::int64_t LongLine::length(ReportFile& file)
{
    extendTo(file, Unit::Column, std::numeric_limits<std::int64_t>::max());
    return checkpoints_.back().column;
}

} // namespace pimlai
