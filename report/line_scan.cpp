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

// Calls found(p) for every line feed in [begin, end), in order, and returns the last one found
// (nullptr when none). Lines are short and many, so a whole vector of bytes is compared at a
// time, rather than a search call per line: the pass over a page must cost little more than
// reading it.
template <typename Found>
const char* lineFeedsPortable(const char* begin, const char* end, Found& found)
{
    const char* last = nullptr;
    const char* p = begin;
#if defined(__SSE2__)
    const __m128i feed = _mm_set1_epi8('\n');
    for (; end - p >= 16; p += 16) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        auto mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, feed)));
        while (mask != 0) {
            last = p + std::countr_zero(mask);
            found(last);
            mask &= mask - 1;
        }
    }
#endif
    for (; p < end; ++p) {
        if (*p == '\n') {
            last = p;
            found(p);
        }
    }
    return last;
}

#if defined(__x86_64__) && defined(__GNUC__)
template <typename Found>
__attribute__((target("avx2"))) const char* lineFeedsAvx2(
    const char* begin, const char* end, Found& found)
{
    const char* last = nullptr;
    const char* p = begin;
    const __m256i feed = _mm256_set1_epi8('\n');
    for (; end - p >= 64; p += 64) {
        const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
        const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32));
        std::uint64_t mask
            = static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(a, feed)))
            | static_cast<std::uint64_t>(
                  static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(b, feed))))
                << 32;
        while (mask != 0) {
            last = p + std::countr_zero(mask);
            found(last);
            mask &= mask - 1;
        }
    }
    const char* tail = lineFeedsPortable(p, end, found);
    return tail ? tail : last;
}

template <typename Found>
__attribute__((target("avx512f,avx512bw"))) const char* lineFeedsAvx512(
    const char* begin, const char* end, Found& found)
{
    const char* last = nullptr;
    const char* p = begin;
    const __m512i feed = _mm512_set1_epi8('\n');
    for (; end - p >= 64; p += 64) {
        std::uint64_t mask = _mm512_cmpeq_epi8_mask(_mm512_loadu_si512(p), feed);
        while (mask != 0) {
            last = p + std::countr_zero(mask);
            found(last);
            mask &= mask - 1;
        }
    }
    const char* tail = lineFeedsPortable(p, end, found);
    return tail ? tail : last;
}

const bool kHasAvx2 = __builtin_cpu_supports("avx2");
const bool kHasAvx512 = __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512f");
#endif

template <typename Found>
const char* forEachLineFeed(const char* begin, const char* end, Found&& found)
{
#if defined(__x86_64__) && defined(__GNUC__)
    if (kHasAvx512)
        return lineFeedsAvx512(begin, end, found);
    if (kHasAvx2)
        return lineFeedsAvx2(begin, end, found);
#endif
    return lineFeedsPortable(begin, end, found);
}

} // namespace

bool PageLineScanner::feed(std::string_view bytes, std::vector<ByteOffset>& starts)
{
    if (done_ || bytes.empty())
        return done_;
    const char* const base = bytes.data();
    const char* const end = base + bytes.size();
    const auto* formFeed = static_cast<const char*>(std::memchr(base, '\f', bytes.size()));
    const char* const limit = formFeed ? formFeed : end;
    // Only the last line feed of the block matters to the state; the others just start lines.
    const ByteOffset position = position_;
    ByteOffset pending = pending_;
    const char* last = forEachLineFeed(base, limit, [&](const char* p) {
        starts.push_back(pending);
        pending = position + (p - base) + 1;
    });
    const char* tail = base;
    if (last) {
        anyLine_ = true;
        pending_ = pending;
        end_ = pending;
        tail = last + 1;
        pendingHasText_ = false;
    }
    if (!pendingHasText_)
        pendingHasText_ = anyText(tail, limit);
    if (formFeed) {
        const ByteOffset at = position_ + (formFeed - base);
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
