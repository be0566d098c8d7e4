#include "line_read.h"

#include "utf8.h"

#include <algorithm>
#include <bit>
#include <limits>
#include <memory>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

void countBytes(const unsigned char* p, std::size_t n, CompensationWidth width, RepairState& s)
{
    std::size_t marks = s.marks;
    int run = s.run;
    std::int64_t column = s.column;
    std::int64_t cells = s.cells;
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned kind = kByteKinds.kind[p[i]];
        const bool text = kind & kText;
        const bool space = kind & kSpace;
        // Control bytes leave everything as it was; without branches the loop keeps up with the
        // unpredictable mix of letters and spaces.
        run = space ? run + 1 : (text ? 0 : run);
        marks += (kind >> 2) & 1;
        column += text;
        cells += (kind >> 3) & 1;
        if (run == width) {
            column += static_cast<std::int64_t>(marks);
            cells += static_cast<std::int64_t>(marks);
            run = 0;
            marks = 0;
        }
    }
    s = { column, cells, run, marks };
}

#if defined(__SSE2__)
// One bit for each of 64 bytes, for each kind of byte the repair and the screen tell apart.
struct ByteMasks {
    std::uint64_t control = 0;
    std::uint64_t space = 0;
    std::uint64_t mark = 0;
    std::uint64_t noColumn = 0;
};

ByteMasks masksOf(const unsigned char* p) noexcept
{
    const auto in = [](__m128i v, int low, int span) {
        const __m128i shifted = _mm_sub_epi8(v, _mm_set1_epi8(static_cast<char>(low)));
        const __m128i limit = _mm_set1_epi8(static_cast<char>(span));
        return _mm_cmpeq_epi8(_mm_min_epu8(shifted, limit), shifted);
    };
    const auto bits = [](__m128i v, int k) {
        return static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(v))) << (16 * k);
    };
    ByteMasks m;
    for (int k = 0; k < 4; ++k) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k));
        const __m128i d1 = _mm_cmpeq_epi8(v, _mm_set1_epi8(static_cast<char>(0xD1)));
        const __m128i above = in(v, 0xD4, 0xDA - 0xD4);
        const __m128i tones = in(v, 0xE7, 0xEE - 0xE7);
        const __m128i noColumn = _mm_or_si128(d1, _mm_or_si128(above, tones));
        const __m128i db = _mm_cmpeq_epi8(v, _mm_set1_epi8(static_cast<char>(0xDB)));
        m.control |= bits(in(v, 0, 0x1F), k);
        m.space |= bits(_mm_cmpeq_epi8(v, _mm_set1_epi8(' ')), k);
        m.noColumn |= bits(noColumn, k);
        m.mark |= bits(_mm_or_si128(noColumn, db), k);
    }
    return m;
}
#endif

// countBytes for a whole stretch, 64 bytes at a time where they hold no control byte: columns
// and cells are counted by population, and only the runs of spaces are walked, to find the last
// gap of `width` spaces, where the marks counted up to it are paid out. A long line is passed
// over whole before its far end can be shown, so this must run near the speed of reading.
void countStretch(const unsigned char* p, std::size_t n, CompensationWidth width, RepairState& s)
{
    std::size_t i = 0;
#if defined(__SSE2__)
    if (width != 0) {
        for (; n - i >= 64; i += 64) {
            const ByteMasks m = masksOf(p + i);
            if (m.control != 0) {
                countBytes(p + i, 64, width, s);
                continue;
            }
            s.column += 64;
            s.cells += 64 - std::popcount(m.noColumn);
            // What the run of spaces from `start` does: the byte that completes its last gap
            // (-1 for none) and the spaces in a row after it.
            const auto walk = [&](int start) -> std::pair<int, int> {
                const std::uint64_t rest = ~(m.space >> start);
                const int length = rest == 0 ? 64 - start : std::countr_zero(rest);
                const int before = start == 0 ? s.run : 0;
                const int total = before + length;
                if (width > 0 && total >= width) {
                    const int gaps = total / width;
                    return { start + gaps * width - before - 1, total - gaps * width };
                }
                return { -1, total };
            };
            const auto runStart = [&](std::uint64_t nonSpacesBelow) {
                return nonSpacesBelow == 0 ? 0 : 64 - std::countl_zero(nonSpacesBelow);
            };
            int lastGap = -1; // the byte that completes the last gap, if any
            if (width > 0 && width <= 8) {
                // Only the last run that holds a gap matters: the last one with `width` spaces
                // in a row, or else the first, which goes on from the chunk before.
                std::uint64_t windows = m.space;
                for (int j = 1; j < width; ++j)
                    windows &= m.space >> j;
                if (windows != 0) {
                    const int last = 63 - std::countl_zero(windows);
                    lastGap = walk(runStart(~m.space & ((std::uint64_t { 1 } << last) - 1))).first;
                } else if (m.space & 1) {
                    lastGap = walk(0).first;
                }
            } else {
                for (std::uint64_t spaces = m.space; spaces != 0;) {
                    const int start = std::countr_zero(spaces);
                    lastGap = std::max(lastGap, walk(start).first);
                    const std::uint64_t rest = ~(spaces >> start);
                    const int end = rest == 0 ? 64 : start + std::countr_zero(rest);
                    spaces = end >= 64 ? 0 : spaces & (~std::uint64_t { 0 } << end);
                }
            }
            const int run = (m.space >> 63) == 0 ? 0 : walk(runStart(~m.space)).second;
            s.run = run;
            if (lastGap >= 0) {
                const std::uint64_t paid = lastGap == 63
                    ? ~std::uint64_t { 0 }
                    : (std::uint64_t { 1 } << (lastGap + 1)) - 1;
                const auto inserted
                    = static_cast<std::int64_t>(s.marks) + std::popcount(m.mark & paid);
                s.column += inserted;
                s.cells += inserted;
                s.marks = static_cast<std::size_t>(std::popcount(m.mark & ~paid));
            } else {
                s.marks += static_cast<std::size_t>(std::popcount(m.mark));
            }
        }
    }
#endif
    countBytes(p + i, n - i, width, s);
}

// What a step of a UTF-8 line is to the repair and the screen.
struct Utf8Unit {
    bool space;
    bool mark;
    std::int64_t columns; // UTF-16 units: two for a character past U+FFFF
};

Utf8Unit utf8Unit(const Utf8Step& step) noexcept
{
    const bool character = step.character != kBadSequence;
    return { step.character == U' ', character && IsThaiMarkCharacter(step.character),
        character && step.character >= 0x10000 ? 2 : 1 };
}

// The marks by the last six bits of their UTF-8 form E0 B8 xx or E0 B9 xx: B8 B1, B8 B4 to
// B8 BA and B9 87 to B9 8E.
constexpr std::uint64_t kMarksAfterB8
    = (std::uint64_t { 1 } << 0x31) | (std::uint64_t { 0x7F } << 0x34);
constexpr std::uint64_t kMarksAfterB9 = std::uint64_t { 0xFF } << 0x07;

bool thaiMark(unsigned char second, unsigned char third) noexcept
{
    const std::uint64_t marks = second == 0xB8 ? kMarksAfterB8 : second == 0xB9 ? kMarksAfterB9 : 0;
    return ((marks >> (third & 0x3Fu)) & 1u) != 0;
}

// advanceRepair for a stretch of a UTF-8 line. Control bytes are dropped before the text is
// decoded, even inside a character. Unless the line ends with the stretch, a step that more
// bytes could have made longer (a character or bad sequence cut by the stretch's end rather than
// by the line's) is left for the next stretch; returns how many raw bytes were taken, all of them
// when not even one step is whole. A long line is passed over whole before its far end can be
// shown, so the letters and spaces of Thai text, nearly all of a report, take a short path.
std::size_t countUtf8(std::string_view raw, CompensationWidth width, bool lineEnds, RepairState& s)
{
    const auto* p = reinterpret_cast<const unsigned char*>(raw.data());
    const std::size_t n = raw.size();
    std::size_t i = 0;
    const auto step = [&](bool space, bool mark, std::int64_t columns) {
        if (space) {
            if (++s.run == width) {
                s.column += static_cast<std::int64_t>(s.marks);
                s.cells += static_cast<std::int64_t>(s.marks);
                s.run = 0;
                s.marks = 0;
            }
        } else {
            s.run = 0;
            s.marks += mark ? 1 : 0;
        }
        s.column += columns;
        s.cells += mark ? 0 : 1;
    };
    while (i < n) {
        const unsigned b = p[i];
        if (b >= 0x20 && b < 0x80) {
            step(b == ' ', false, 1);
            ++i;
            continue;
        }
        if (b == 0xE0 && n - i >= 3 && p[i + 1] >= 0xA0 && p[i + 1] <= 0xBF
            && (p[i + 2] & 0xC0u) == 0x80) {
            step(false, thaiMark(p[i + 1], p[i + 2]), 1);
            i += 3;
            continue;
        }
        if (b < 0x20) {
            ++i;
            continue;
        }
        // Anything else is decoded from its text bytes, the control bytes among them dropped.
        char text[4] {};
        std::size_t ends[4] {};
        std::size_t got = 0;
        for (std::size_t j = i; j < n && got < 4; ++j) {
            if (p[j] >= 0x20) {
                text[got] = static_cast<char>(p[j]);
                ends[got++] = j + 1;
            }
        }
        const Utf8Step next = nextUtf8(std::string_view(text, got));
        if (!lineEnds && next.size == got && got < 4
            && next.size < utf8_detail::kLeadForms.form[b].length) {
            if (i == 0)
                return countUtf8(raw, width, true, s);
            return i;
        }
        const Utf8Unit unit = utf8Unit(next);
        step(unit.space, unit.mark, unit.columns);
        i = ends[next.size - 1];
    }
    return n;
}

} // namespace

void advanceRepair(std::string_view raw, CompensationWidth width, RepairState& state)
{
    countStretch(reinterpret_cast<const unsigned char*>(raw.data()), raw.size(), width, state);
}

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

LongLine::LongLine(
    ByteOffset begin, ByteOffset end, CompensationWidth width, ReportEncoding encoding) noexcept
    : begin_(begin)
    , end_(std::max(begin, end))
    , width_(width)
    , encoding_(encoding)
{
    checkpoints_.push_back({ begin_, 0, 0, 0, 0 });
}

bool LongLine::extendTo(ReportFile& file, Unit unit, std::int64_t target, std::size_t steps,
    const std::function<bool()>& keepGoing)
{
    // Only where the repair stands is needed here, not its text: a pass over hundreds of
    // megabytes must stay well under a second.
    std::string raw;
    for (;;) {
        Checkpoint last {};
        {
            const std::lock_guard lock(mutex_);
            last = checkpoints_.back();
            if (complete_ || (unit == Unit::Column ? last.column : last.cells) > target)
                return true;
        }
        if (steps-- == 0 || (keepGoing && !keepGoing()))
            return false;
        const auto wanted = static_cast<std::size_t>(
            std::min(end_ - last.raw, static_cast<ByteOffset>(kCheckpointBytes)));
        raw.resize(wanted);
        file.seek(last.raw);
        std::size_t got = 0;
        while (got < wanted) {
            const std::size_t n = file.readRaw(raw.data() + got, wanted - got);
            if (n == 0)
                break;
            got += n;
        }
        RepairState state { last.column, last.cells, last.run, last.marks };
        // A short read means the file shrank: the line ends where the bytes end.
        const bool lineEnds = last.raw + static_cast<ByteOffset>(got) >= end_ || got < wanted;
        if (encoding_ == ReportEncoding::Utf8) {
            got = countUtf8(std::string_view(raw.data(), got), width_, lineEnds, state);
        } else {
            countStretch(reinterpret_cast<const unsigned char*>(raw.data()), got, width_, state);
        }
        const Checkpoint next { last.raw + static_cast<ByteOffset>(got), state.column, state.cells,
            state.run, state.marks };
        const std::lock_guard lock(mutex_);
        // Another thread may have found the same checkpoint meanwhile.
        if (checkpoints_.back().raw != last.raw)
            continue;
        complete_ = lineEnds;
        checkpoints_.push_back(next);
    }
}

LongLine::Window LongLine::window(
    ReportFile& file, Unit unit, std::int64_t target, std::size_t count)
{
    if (encoding_ == ReportEncoding::Utf8)
        return utf8Window(file, unit, target, count);
    const auto value
        = [unit](const Checkpoint& c) { return unit == Unit::Column ? c.column : c.cells; };
    // The last checkpoint at or before the target; the repair starts again from its state.
    Checkpoint state {};
    {
        const std::lock_guard lock(mutex_);
        auto at = std::upper_bound(checkpoints_.begin(), checkpoints_.end(), target,
            [&](std::int64_t t, const Checkpoint& c) { return t < value(c); });
        if (at != checkpoints_.begin())
            --at;
        state = *at;
    }
    Window result;
    bool started = false;
    std::string text;
    std::string repaired;
    while (state.raw < end_ && (!started || result.text.size() < count)) {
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

LongLine::Window LongLine::utf8Window(
    ReportFile& file, Unit unit, std::int64_t target, std::size_t count)
{
    const auto value
        = [unit](const Checkpoint& c) { return unit == Unit::Column ? c.column : c.cells; };
    Checkpoint state {};
    {
        const std::lock_guard lock(mutex_);
        auto at = std::upper_bound(checkpoints_.begin(), checkpoints_.end(), target,
            [&](std::int64_t t, const Checkpoint& c) { return t < value(c); });
        if (at != checkpoints_.begin())
            --at;
        state = *at;
    }
    Window result;
    bool started = false;
    std::int64_t columns = 0; // taken into result.text
    const auto take = [&](std::string_view bytes, const Utf8Unit& u) {
        if (!started) {
            const bool reached
                = unit == Unit::Column ? state.column >= target : state.cells >= target && !u.mark;
            if (reached) {
                started = true;
                result.column = state.column;
                result.cells = state.cells;
            }
        }
        if (started && columns < static_cast<std::int64_t>(count)) {
            result.text.append(bytes);
            columns += u.columns;
        }
        state.column += u.columns;
        state.cells += u.mark ? 0 : 1;
    };
    const Utf8Unit spaceUnit { true, false, 1 };
    std::string text;
    while (state.raw < end_ && columns < static_cast<std::int64_t>(count)) {
        const ByteOffset stop
            = std::min(end_, state.raw + static_cast<ByteOffset>(kCheckpointBytes));
        const auto wanted = static_cast<std::size_t>(stop - state.raw);
        const std::string raw = readSpan(file, state.raw, stop);
        if (raw.empty())
            break;
        // The same stretches as the checkpoints', so steps are cut where they were counted.
        const bool lineEnds = stop >= end_ || raw.size() < wanted;
        RepairState counted;
        const std::size_t used = countUtf8(raw, width_, lineEnds, counted);
        text.clear();
        appendTextBytes(std::string_view(raw).substr(0, used), text);
        for (std::size_t i = 0; i < text.size() && columns < static_cast<std::int64_t>(count);) {
            const Utf8Step step = nextUtf8(std::string_view(text).substr(i));
            const std::string_view bytes = std::string_view(text).substr(i, step.size);
            i += step.size;
            const Utf8Unit u = utf8Unit(step);
            if (u.space) {
                if (++state.run == width_) {
                    for (std::size_t k = 0; k < state.marks; ++k)
                        take(" ", spaceUnit);
                    state.run = 0;
                    state.marks = 0;
                }
            } else {
                state.run = 0;
                state.marks += u.mark ? 1 : 0;
            }
            take(bytes, u);
        }
        state.raw += static_cast<ByteOffset>(used);
        if (lineEnds)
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
    extendTo(file, Unit::Column, column, SIZE_MAX);
    return window(file, Unit::Column, column, count);
}

LongLine::Window LongLine::fromCell(ReportFile& file, std::int64_t cell, std::size_t count)
{
    extendTo(file, Unit::Cell, cell, SIZE_MAX);
    return window(file, Unit::Cell, cell, count);
}

std::optional<LongLine::Window> LongLine::tryFromColumn(
    ReportFile& file, std::int64_t column, std::size_t count, std::size_t steps)
{
    if (!extendTo(file, Unit::Column, column, steps))
        return std::nullopt;
    return window(file, Unit::Column, column, count);
}

std::optional<LongLine::Window> LongLine::tryFromCell(
    ReportFile& file, std::int64_t cell, std::size_t count, std::size_t steps)
{
    if (!extendTo(file, Unit::Cell, cell, steps))
        return std::nullopt;
    return window(file, Unit::Cell, cell, count);
}

std::int64_t LongLine::length(ReportFile& file)
{
    build(file, {});
    return knownColumns();
}

bool LongLine::build(ReportFile& file, const std::function<bool()>& keepGoing)
{
    return extendTo(
        file, Unit::Column, std::numeric_limits<std::int64_t>::max(), SIZE_MAX, keepGoing);
}

bool LongLine::complete() const
{
    const std::lock_guard lock(mutex_);
    return complete_;
}

std::int64_t LongLine::knownColumns() const
{
    const std::lock_guard lock(mutex_);
    return checkpoints_.back().column;
}

} // namespace pimlai
