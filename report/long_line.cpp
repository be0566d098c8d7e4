#include "long_line.h"

#include "line_bytes.h"
#include "utf8.h"

#include <algorithm>
#include <bit>
#include <limits>
#include <memory>
#include <type_traits>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace pimlai {

namespace {

// advanceRepair for a stretch of code page 874 bytes by the plain rule: control bytes are not
// text and leave the repair as it stands.
void countBytes(const unsigned char* p, std::size_t n, CompensationWidth width, RepairState& s)
{
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned char byte = p[i];
        if (byte < 0x20)
            continue;
        if (byte == ' ') {
            const auto paid = static_cast<std::int64_t>(s.debt.space(width));
            s.column += paid;
            s.cells += paid;
        } else {
            s.debt.other(IsThaiMark(byte));
        }
        ++s.column;
        s.cells += takesNoColumn(byte) ? 0 : 1;
    }
}

#if defined(__SSE2__)
// The ranges masksOf tests for, which must be the marks of IsThaiMark and takesNoColumn.
constexpr bool masksMatchTheMarks() noexcept
{
    for (unsigned b = 0; b < 256; ++b) {
        const bool noColumn = b == 0xD1 || (b >= 0xD4 && b <= 0xDA) || (b >= 0xE7 && b <= 0xEE);
        const auto byte = static_cast<unsigned char>(b);
        if (noColumn != takesNoColumn(byte) || (noColumn || b == 0xDB) != IsThaiMark(byte))
            return false;
    }
    return true;
}
static_assert(masksMatchTheMarks());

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
                const int before = start == 0 ? s.debt.run : 0;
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
            s.debt.run = run;
            if (lastGap >= 0) {
                const std::uint64_t paid = lastGap == 63
                    ? ~std::uint64_t { 0 }
                    : (std::uint64_t { 1 } << (lastGap + 1)) - 1;
                const auto inserted
                    = static_cast<std::int64_t>(s.debt.marks) + std::popcount(m.mark & paid);
                s.column += inserted;
                s.cells += inserted;
                s.debt.marks = static_cast<std::size_t>(std::popcount(m.mark & ~paid));
            } else {
                s.debt.marks += static_cast<std::size_t>(std::popcount(m.mark));
            }
        }
    }
#endif
    countBytes(p + i, n - i, width, s);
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
            const auto paid = static_cast<std::int64_t>(s.debt.space(width));
            s.column += paid;
            s.cells += paid;
        } else {
            s.debt.other(mark);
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
            step(false, isThaiMarkUtf8(p[i + 1], p[i + 2]), 1);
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
        const RepairStep unit = Utf8Steps::step(std::string_view(text, got));
        step(unit.space, unit.mark, unit.units);
        i = ends[next.size - 1];
    }
    return n;
}

} // namespace

void advanceRepair(std::string_view raw, CompensationWidth width, RepairState& state)
{
    countStretch(reinterpret_cast<const unsigned char*>(raw.data()), raw.size(), width, state);
}

LongLine::LongLine(
    ByteOffset begin, ByteOffset end, CompensationWidth width, ReportEncoding encoding) noexcept
    : begin_(begin)
    , end_(std::max(begin, end))
    , width_(width)
    , encoding_(encoding)
{
    checkpoints_.push_back({ begin_, {} });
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
            if (complete_ || (unit == Unit::Column ? last.state.column : last.state.cells) > target)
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
        RepairState state = last.state;
        // A short read means the file shrank: the line ends where the bytes end.
        const bool lineEnds = last.raw + static_cast<ByteOffset>(got) >= end_ || got < wanted;
        if (encoding_ == ReportEncoding::Utf8) {
            got = countUtf8(std::string_view(raw.data(), got), width_, lineEnds, state);
        } else {
            countStretch(reinterpret_cast<const unsigned char*>(raw.data()), got, width_, state);
        }
        const Checkpoint next { last.raw + static_cast<ByteOffset>(got), state };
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
        return windowBy<Utf8Steps>(file, unit, target, count);
    return windowBy<Cp874Steps>(file, unit, target, count);
}

template <class Steps>
LongLine::Window LongLine::windowBy(
    ReportFile& file, Unit unit, std::int64_t target, std::size_t count)
{
    const auto value = [unit](const Checkpoint& c) {
        return unit == Unit::Column ? c.state.column : c.state.cells;
    };
    // The last checkpoint at or before the target; the repair starts again from its state.
    Checkpoint at {};
    {
        const std::lock_guard lock(mutex_);
        auto found = std::upper_bound(checkpoints_.begin(), checkpoints_.end(), target,
            [&](std::int64_t t, const Checkpoint& c) { return t < value(c); });
        if (found != checkpoints_.begin())
            --found;
        at = *found;
    }
    RepairState& state = at.state;
    Window result;
    bool started = false;
    std::int64_t columns = 0; // taken into result.text
    const auto full = [&] { return started && columns >= static_cast<std::int64_t>(count); };
    // One repaired character: the window starts at the first that reaches the target, a mark
    // never, since it shares the screen cell of the character before it.
    const auto take = [&](std::string_view bytes, int units, bool noColumn) {
        if (!started) {
            const bool reached = unit == Unit::Column ? state.column >= target
                                                      : state.cells >= target && !noColumn;
            if (reached) {
                started = true;
                result.column = state.column;
                result.cells = state.cells;
            }
        }
        if (started && columns < static_cast<std::int64_t>(count)) {
            result.text.append(bytes);
            columns += units;
        }
        state.column += units;
        state.cells += noColumn ? 0 : 1;
    };
    std::string text;
    while (at.raw < end_ && !full()) {
        const ByteOffset stop = std::min(end_, at.raw + static_cast<ByteOffset>(kCheckpointBytes));
        const auto wanted = static_cast<std::size_t>(stop - at.raw);
        const std::string raw = readSpan(file, at.raw, stop);
        if (raw.empty())
            break;
        // The same stretches as the checkpoints', so steps are cut where they were counted.
        const bool lineEnds = stop >= end_ || raw.size() < wanted;
        std::size_t used = raw.size();
        if constexpr (std::is_same_v<Steps, Utf8Steps>) {
            RepairState counted;
            used = countUtf8(raw, width_, lineEnds, counted);
        }
        text.clear();
        appendTextBytes(std::string_view(raw).substr(0, used), text);
        walkRepair<Steps>(text, width_, state.debt,
            [&](std::size_t inserted, std::string_view bytes, const RepairStep& step) {
                if (full())
                    return false;
                for (std::size_t k = 0; k < inserted; ++k)
                    take(" ", 1, false);
                take(bytes, step.units, step.noColumn);
                return true;
            });
        at.raw += static_cast<ByteOffset>(used);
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
    return checkpoints_.back().state.column;
}

} // namespace pimlai
