#include "line_scan.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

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

// Where the lines found in a block go. Lines are short and many, so the starts are gathered in
// a small local array and handed to the caller's vector in batches: the loop over a block keeps
// its count in a register instead of growing a vector line by line.
class Starts {
public:
    Starts(ByteOffset blockAt, ByteOffset pending, std::vector<ByteOffset>& out) noexcept
        : at_(blockAt)
        , pending_(pending)
        , out_(out)
    {
    }
    ~Starts() { flush(); }
    Starts(const Starts&) = delete;
    Starts& operator=(const Starts&) = delete;

    // The line feeds of the 64 bytes at block offset `chunk`, one bit each.
    void lineFeeds(std::size_t chunk, std::uint64_t mask)
    {
        if (count_ > kBatch - 64)
            flush();
        const ByteOffset base = at_ + static_cast<ByteOffset>(chunk) + 1;
        ByteOffset pending = pending_;
        std::size_t count = count_;
        while (mask != 0) {
            batch_[count++] = pending;
            pending = base + std::countr_zero(mask);
            mask &= mask - 1;
        }
        count_ = count;
        pending_ = pending;
        found_ = true;
    }
    void lineFeed(std::size_t at)
    {
        if (count_ == kBatch)
            flush();
        batch_[count_++] = pending_;
        pending_ = at_ + static_cast<ByteOffset>(at) + 1;
        found_ = true;
    }
    // The start of the line not yet ended, and whether any line feed was met.
    ByteOffset pending() const noexcept { return pending_; }
    bool found() const noexcept { return found_; }

private:
    static constexpr std::size_t kBatch = 1024;
    void flush()
    {
        out_.insert(out_.end(), batch_, batch_ + count_);
        count_ = 0;
    }

    ByteOffset at_;
    ByteOffset pending_;
    std::vector<ByteOffset>& out_;
    std::size_t count_ = 0;
    bool found_ = false;
    ByteOffset batch_[kBatch];
};

// The lines of [begin, begin + size) up to the first form feed, whose block offset is returned
// (size when there is none). One pass compares a whole vector of bytes against both the line
// feed and the form feed at a time: the pass over a page must cost little more than reading it.
std::size_t scanTail(const char* begin, std::size_t from, std::size_t size, Starts& starts)
{
    for (std::size_t i = from; i < size; ++i) {
        if (begin[i] == '\f')
            return i;
        if (begin[i] == '\n')
            starts.lineFeed(i);
    }
    return size;
}

// The bits below the first form feed of a chunk that has one.
inline std::uint64_t beforeFirst(std::uint64_t formFeeds) noexcept
{
    return (formFeeds & (~formFeeds + 1)) - 1;
}

std::size_t scanPortable(const char* begin, std::size_t size, Starts& starts)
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
            starts.lineFeeds(i, lineFeeds & beforeFirst(formFeeds));
            return i + static_cast<std::size_t>(std::countr_zero(formFeeds));
        }
        if (lineFeeds != 0)
            starts.lineFeeds(i, lineFeeds);
    }
#endif
    return scanTail(begin, i, size, starts);
}

#if defined(__x86_64__) && defined(__GNUC__)
__attribute__((target("avx2"))) inline std::uint64_t bits(__m256i v) noexcept
{
    return static_cast<std::uint32_t>(_mm256_movemask_epi8(v));
}

__attribute__((target("avx2"))) std::size_t scanAvx2(
    const char* begin, std::size_t size, Starts& starts)
{
    const __m256i lf = _mm256_set1_epi8('\n');
    const __m256i ff = _mm256_set1_epi8('\f');
    std::size_t i = 0;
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
            starts.lineFeeds(i, lineFeeds & beforeFirst(formFeeds));
            return i + static_cast<std::size_t>(std::countr_zero(formFeeds));
        }
        if (lineFeeds != 0)
            starts.lineFeeds(i, lineFeeds);
    }
    return scanTail(begin, i, size, starts);
}

__attribute__((target("avx512f,avx512bw"))) std::size_t scanAvx512(
    const char* begin, std::size_t size, Starts& starts)
{
    const __m512i lf = _mm512_set1_epi8('\n');
    const __m512i ff = _mm512_set1_epi8('\f');
    std::size_t i = 0;
    for (; size - i >= 64; i += 64) {
        const __m512i v = _mm512_loadu_si512(begin + i);
        const std::uint64_t lineFeeds = _mm512_cmpeq_epi8_mask(v, lf);
        const std::uint64_t formFeeds = _mm512_cmpeq_epi8_mask(v, ff);
        if (formFeeds != 0) {
            starts.lineFeeds(i, lineFeeds & beforeFirst(formFeeds));
            return i + static_cast<std::size_t>(std::countr_zero(formFeeds));
        }
        if (lineFeeds != 0)
            starts.lineFeeds(i, lineFeeds);
    }
    return scanTail(begin, i, size, starts);
}

const bool kHasAvx2 = __builtin_cpu_supports("avx2");
const bool kHasAvx512 = __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512f");
#endif

std::size_t scanBlock(const char* begin, std::size_t size, Starts& starts)
{
#if defined(__x86_64__) && defined(__GNUC__)
    if (kHasAvx512)
        return scanAvx512(begin, size, starts);
    if (kHasAvx2)
        return scanAvx2(begin, size, starts);
#endif
    return scanPortable(begin, size, starts);
}

} // namespace

bool PageLineScanner::feed(std::string_view bytes, std::vector<ByteOffset>& starts)
{
    if (done_ || bytes.empty())
        return done_;
    const char* const base = bytes.data();
    std::size_t limit = 0;
    ByteOffset pending = pending_;
    bool found = false;
    {
        Starts lines(position_, pending_, starts);
        limit = scanBlock(base, bytes.size(), lines);
        pending = lines.pending();
        found = lines.found();
    }
    // Only the last line feed of the block matters to the state; the others just start lines.
    const char* tail = base;
    if (found) {
        anyLine_ = true;
        pending_ = pending;
        end_ = pending;
        tail = base + (pending - position_);
        pendingHasText_ = false;
    }
    if (!pendingHasText_)
        pendingHasText_ = anyText(tail, base + limit);
    if (limit < bytes.size()) {
        const ByteOffset at = position_ + static_cast<ByteOffset>(limit);
        if (pendingHasText_) {
            starts.push_back(pending_);
            anyLine_ = true;
            end_ = at;
        }
        position_ = at + 1;
        done_ = true;
        return true;
    }
    position_ += static_cast<ByteOffset>(bytes.size());
    return false;
}

void PageLineScanner::finish(std::vector<ByteOffset>& starts)
{
    if (done_)
        return;
    // After a line feed at the very end nothing more is read; a page with nothing at all to read
    // still shows one empty line.
    if (pending_ < position_ || !anyLine_) {
        starts.push_back(pending_);
        end_ = position_;
    }
    done_ = true;
}

std::vector<ByteOffset> scanPageLines(ReportFile& file, ByteOffset pageStart)
{
    PageLineScanner scanner(pageStart);
    std::vector<ByteOffset> starts;
    scanPageLines(file, scanner, starts, [] { return true; });
    return starts;
}

} // namespace pimlai
