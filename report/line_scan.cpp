#include "line_scan.h"

#include <algorithm>
#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace pimlai {

namespace {

bool anyText(const char* begin, const char* end) noexcept
{
    return std::any_of(begin, end, [](char c) { return static_cast<unsigned char>(c) >= 0x20; });
}

// Calls found(p) for every line feed in [begin, end), in order. Lines are short and many, so
// sixteen bytes are compared at a time where the processor allows it, rather than a search call
// per line.
template <typename Found> void forEachLineFeed(const char* begin, const char* end, Found&& found)
{
    const char* p = begin;
#if defined(__SSE2__)
    const __m128i feed = _mm_set1_epi8('\n');
    for (; end - p >= 16; p += 16) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        auto mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, feed)));
        while (mask != 0) {
            found(p + std::countr_zero(mask));
            mask &= mask - 1;
        }
    }
#endif
    for (; p < end; ++p) {
        if (*p == '\n')
            found(p);
    }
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
    const char* tail = base;
    forEachLineFeed(base, limit, [&](const char* p) {
        starts.push_back(pending_);
        anyLine_ = true;
        pending_ = position_ + (p - base) + 1;
        end_ = pending_;
        tail = p + 1;
    });
    if (tail != base)
        pendingHasText_ = false;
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
