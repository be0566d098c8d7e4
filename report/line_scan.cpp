#include "line_scan.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#elif defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace pimlai {

namespace {

bool anyText(const char* begin, const char* end) noexcept
{
    return std::any_of(begin, end, [](char c) { return static_cast<unsigned char>(c) >= 0x20; });
}

// Counts the lines completed in a block and notes the marked ones. Lines are short and many:
// a 64-byte chunk whose line feeds complete no marked line costs a population count and nothing
// more, so that counting keeps up with reading.
class Lines {
public:
    Lines(ByteOffset blockAt, ByteOffset pending, std::int64_t count, LineMark last,
        std::vector<LineMark>& marks) noexcept
        : at_(blockAt)
        , pending_(pending)
        , count_(count)
        , last_(last)
        , marks_(marks)
    {
    }

    // The line feeds of the 64 bytes at block offset `chunk`, one bit each.
    void lineFeeds(std::size_t chunk, std::uint64_t mask)
    {
        if (mask == 0)
            return;
        const auto found = static_cast<std::int64_t>(std::popcount(mask));
        const ByteOffset chunkEnd = at_ + static_cast<ByteOffset>(chunk) + 64;
        // Every line completed here starts at or before the chunk's end.
        if (count_ + found - 1 - last_.line < kMarkEvery && chunkEnd - last_.offset <= kMarkGap) {
            count_ += found;
            pending_ = chunkEnd - std::countl_zero(mask);
            found_ = true;
            return;
        }
        for (; mask != 0; mask &= mask - 1)
            lineFeed(chunk + static_cast<std::size_t>(std::countr_zero(mask)));
    }
    // The same for the 256 bytes at block offset `group`, in four masks: lines are counted a
    // group at a time while no marked line ends in it.
    void lineFeedGroup(std::size_t group, const std::uint64_t (&masks)[4])
    {
        const auto found = static_cast<std::int64_t>(std::popcount(masks[0])
            + std::popcount(masks[1]) + std::popcount(masks[2]) + std::popcount(masks[3]));
        if (found == 0)
            return;
        const ByteOffset groupAt = at_ + static_cast<ByteOffset>(group);
        if (count_ + found - 1 - last_.line < kMarkEvery
            && groupAt + 256 - last_.offset <= kMarkGap) {
            count_ += found;
            int k = 3;
            while (masks[k] == 0)
                --k;
            pending_ = groupAt + 64 * k + 64 - std::countl_zero(masks[k]);
            found_ = true;
            return;
        }
        for (std::size_t k = 0; k < 4; ++k)
            lineFeeds(group + 64 * k, masks[k]);
    }
    void lineFeed(std::size_t at)
    {
        if (count_ - last_.line >= kMarkEvery || pending_ - last_.offset > kMarkGap) {
            last_ = { count_, pending_ };
            marks_.push_back(last_);
        }
        ++count_;
        pending_ = at_ + static_cast<ByteOffset>(at) + 1;
        found_ = true;
    }
    // The start of the line not yet ended, and whether any line feed was met.
    ByteOffset pending() const noexcept { return pending_; }
    bool found() const noexcept { return found_; }
    std::int64_t count() const noexcept { return count_; }
    LineMark last() const noexcept { return last_; }

private:
    ByteOffset at_;
    ByteOffset pending_;
    std::int64_t count_;
    LineMark last_;
    std::vector<LineMark>& marks_;
    bool found_ = false;
};

// The lines of [begin, begin + size) up to the first form feed, whose block offset is returned
// (size when there is none). One pass compares a whole vector of bytes against both the line
// feed and the form feed at a time: the pass over a page must cost little more than reading it.
std::size_t scanTail(const char* begin, std::size_t from, std::size_t size, Lines& lines)
{
    for (std::size_t i = from; i < size; ++i) {
        if (begin[i] == '\f')
            return i;
        if (begin[i] == '\n')
            lines.lineFeed(i);
    }
    return size;
}

// The bits below the first form feed of a chunk that has one.
inline std::uint64_t beforeFirst(std::uint64_t formFeeds) noexcept
{
    return (formFeeds & (~formFeeds + 1)) - 1;
}

std::size_t scanPortable(const char* begin, std::size_t size, Lines& lines)
{
    std::size_t i = 0;
#if defined(__SSE2__)
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i ff = _mm_set1_epi8('\f');
    for (; size - i >= 64; i += 64) {
        std::uint64_t lineFeeds = 0;
        std::uint64_t formFeeds = 0;
        for (int k = 0; k < 4; ++k) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(begin + i + 16 * k));
            lineFeeds |= static_cast<std::uint64_t>(
                             static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, lf))))
                << (16 * k);
            formFeeds |= static_cast<std::uint64_t>(
                             static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, ff))))
                << (16 * k);
        }
        if (formFeeds != 0) {
            lines.lineFeeds(i, lineFeeds & beforeFirst(formFeeds));
            return i + static_cast<std::size_t>(std::countr_zero(formFeeds));
        }
        if (lineFeeds != 0)
            lines.lineFeeds(i, lineFeeds);
    }
#endif
    return scanTail(begin, i, size, lines);
}

#if defined(__x86_64__) && defined(__GNUC__)
__attribute__((target("avx2"))) inline std::uint64_t bits(__m256i v) noexcept
{
    return static_cast<std::uint32_t>(_mm256_movemask_epi8(v));
}

__attribute__((target("avx2"))) std::size_t scanAvx2(
    const char* begin, std::size_t size, Lines& lines)
{
    const __m256i lf = _mm256_set1_epi8('\n');
    const __m256i ff = _mm256_set1_epi8('\f');
    std::size_t i = 0;
    // A group of 256 bytes at a time while there is no form feed; the chunks of 64 find it.
    for (; size - i >= 256; i += 256) {
        __m256i v[8];
        __m256i anyFormFeed = _mm256_setzero_si256();
        for (std::size_t k = 0; k < 8; ++k) {
            v[k] = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(begin + i + 32 * k));
            anyFormFeed = _mm256_or_si256(anyFormFeed, _mm256_cmpeq_epi8(v[k], ff));
        }
        if (!_mm256_testz_si256(anyFormFeed, anyFormFeed))
            break;
        std::uint64_t masks[4];
        for (std::size_t k = 0; k < 4; ++k)
            masks[k] = bits(_mm256_cmpeq_epi8(v[2 * k], lf))
                | bits(_mm256_cmpeq_epi8(v[2 * k + 1], lf)) << 32;
        lines.lineFeedGroup(i, masks);
    }
    for (; size - i >= 64; i += 64) {
        const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(begin + i));
        const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(begin + i + 32));
        const std::uint64_t lineFeeds
            = bits(_mm256_cmpeq_epi8(a, lf)) | bits(_mm256_cmpeq_epi8(b, lf)) << 32;
        const __m256i anyFormFeed
            = _mm256_or_si256(_mm256_cmpeq_epi8(a, ff), _mm256_cmpeq_epi8(b, ff));
        if (!_mm256_testz_si256(anyFormFeed, anyFormFeed)) {
            const std::uint64_t formFeeds
                = bits(_mm256_cmpeq_epi8(a, ff)) | bits(_mm256_cmpeq_epi8(b, ff)) << 32;
            lines.lineFeeds(i, lineFeeds & beforeFirst(formFeeds));
            return i + static_cast<std::size_t>(std::countr_zero(formFeeds));
        }
        if (lineFeeds != 0)
            lines.lineFeeds(i, lineFeeds);
    }
    return scanTail(begin, i, size, lines);
}

__attribute__((target("avx512f,avx512bw"))) std::size_t scanAvx512(
    const char* begin, std::size_t size, Lines& lines)
{
    const __m512i lf = _mm512_set1_epi8('\n');
    const __m512i ff = _mm512_set1_epi8('\f');
    std::size_t i = 0;
    // A group of 256 bytes at a time while there is no form feed; the chunks of 64 find it.
    for (; size - i >= 256; i += 256) {
        __m512i v[4];
        std::uint64_t formFeeds = 0;
        for (std::size_t k = 0; k < 4; ++k) {
            v[k] = _mm512_loadu_si512(begin + i + 64 * k);
            formFeeds |= _mm512_cmpeq_epi8_mask(v[k], ff);
        }
        if (formFeeds != 0)
            break;
        const std::uint64_t masks[4]
            = { _mm512_cmpeq_epi8_mask(v[0], lf), _mm512_cmpeq_epi8_mask(v[1], lf),
                  _mm512_cmpeq_epi8_mask(v[2], lf), _mm512_cmpeq_epi8_mask(v[3], lf) };
        lines.lineFeedGroup(i, masks);
    }
    for (; size - i >= 64; i += 64) {
        const __m512i v = _mm512_loadu_si512(begin + i);
        const std::uint64_t lineFeeds = _mm512_cmpeq_epi8_mask(v, lf);
        const std::uint64_t formFeeds = _mm512_cmpeq_epi8_mask(v, ff);
        if (formFeeds != 0) {
            lines.lineFeeds(i, lineFeeds & beforeFirst(formFeeds));
            return i + static_cast<std::size_t>(std::countr_zero(formFeeds));
        }
        if (lineFeeds != 0)
            lines.lineFeeds(i, lineFeeds);
    }
    return scanTail(begin, i, size, lines);
}

const bool kHasAvx2 = __builtin_cpu_supports("avx2");
const bool kHasAvx512 = __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512f");
#endif

std::size_t scanBlock(const char* begin, std::size_t size, Lines& lines)
{
#if defined(__x86_64__) && defined(__GNUC__)
    if (kHasAvx512)
        return scanAvx512(begin, size, lines);
    if (kHasAvx2)
        return scanAvx2(begin, size, lines);
#endif
    return scanPortable(begin, size, lines);
}

} // namespace

bool PageLineScanner::feed(std::string_view bytes, std::vector<LineMark>& marks)
{
    if (done_ || bytes.empty())
        return done_;
    const char* const base = bytes.data();
    Lines lines(position_, pending_, lines_, lastMark_, marks);
    const std::size_t limit = scanBlock(base, bytes.size(), lines);
    lines_ = lines.count();
    lastMark_ = lines.last();
    // Only the last line feed of the block matters to the state; the others just end lines.
    const char* tail = base;
    if (lines.found()) {
        pending_ = lines.pending();
        end_ = pending_;
        tail = base + (pending_ - position_);
        pendingHasText_ = false;
    }
    if (!pendingHasText_)
        pendingHasText_ = anyText(tail, base + limit);
    if (limit < bytes.size()) {
        const ByteOffset at = position_ + static_cast<ByteOffset>(limit);
        if (pendingHasText_) {
            complete(marks);
            end_ = at;
        }
        position_ = at + 1;
        done_ = true;
        return true;
    }
    position_ += static_cast<ByteOffset>(bytes.size());
    return false;
}

void PageLineScanner::complete(std::vector<LineMark>& marks)
{
    if (lines_ - lastMark_.line >= kMarkEvery || pending_ - lastMark_.offset > kMarkGap) {
        lastMark_ = { lines_, pending_ };
        marks.push_back(lastMark_);
    }
    ++lines_;
}

void PageLineScanner::finish(std::vector<LineMark>& marks)
{
    if (done_)
        return;
    // After a line feed at the very end nothing more is read; a page with nothing at all to read
    // still shows one empty line.
    if (pending_ < position_ || lines_ == 0) {
        complete(marks);
        end_ = position_;
    }
    done_ = true;
}

void LineMarks::append(const std::vector<LineMark>& marks)
{
    for (const LineMark& mark : marks) {
        lines_.push_back(mark.line);
        offsets_.push_back(mark.offset);
    }
}

void LineMarks::clear() noexcept
{
    lines_.clear();
    offsets_.clear();
}

std::size_t LineMarks::markOf(std::int64_t line) const
{
    const std::size_t count = lines_.countAtOrBelow(line);
    return count == 0 ? 0 : count - 1;
}

std::vector<ByteOffset> lineStartsFrom(ReportFile& file, LineMark mark, std::size_t count)
{
    std::vector<ByteOffset> starts;
    if (count == 0)
        return starts;
    starts.reserve(count);
    starts.push_back(mark.offset);
    // The lines after a mark start within kMarkGap of it, so this reads little: a read the size
    // of a few short lines first, more only when they are longer. A file rewritten under the
    // index may hold no more line feeds there; nothing past kMarkGap can be a start.
    std::string block(4096, '\0');
    ByteOffset at = mark.offset;
    file.seek(at);
    while (starts.size() < count && at - mark.offset <= kMarkGap) {
        const std::size_t n = file.readRaw(block.data(), block.size());
        if (n == 0)
            break;
        for (const char* p = block.data(); starts.size() < count;) {
            p = static_cast<const char*>(
                std::memchr(p, '\n', n - static_cast<std::size_t>(p - block.data())));
            if (!p)
                break;
            ++p;
            starts.push_back(at + (p - block.data()));
        }
        at += static_cast<ByteOffset>(n);
        if (block.size() < 64 * 1024)
            block.resize(block.size() * 4);
    }
    return starts;
}

PageLineMarks scanPageLines(ReportFile& file, ByteOffset pageStart)
{
    PageLineScanner scanner(pageStart);
    PageLineMarks page;
    scanPageLines(file, scanner, page.marks, [] { return true; });
    page.lines = scanner.lines();
    page.lastLineEnd = scanner.lastLineEnd();
    return page;
}

} // namespace pimlai
