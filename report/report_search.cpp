#include "report_search.h"

#include "line_bytes.h"
#include "open_report.h"
#include "page_reader.h"
#include "repair_rule.h"
#include "utf8.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <memory>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace pimlai {

namespace {

bool isLineEnd(int byte) noexcept
{
    return byte == kLineFeed || byte == kFormFeed;
}

// The bytes the page reader leaves out of a line without ending it.
bool isDropped(int byte) noexcept
{
    return byte >= 0 && byte < 0x20 && !isLineEnd(byte);
}

unsigned char foldCase(unsigned char byte) noexcept
{
    return byte >= 'A' && byte <= 'Z' ? static_cast<unsigned char>(byte + ('a' - 'A')) : byte;
}

unsigned char upperCase(unsigned char byte) noexcept
{
    return byte >= 'a' && byte <= 'z' ? static_cast<unsigned char>(byte - ('a' - 'A')) : byte;
}

std::string codePoint(char32_t c)
{
    char text[16];
    std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(c));
    return text;
}

bool isSurrogate(char32_t c) noexcept
{
    return c >= 0xD800 && c <= 0xDFFF;
}

// The text in the report's encoding, or a message that says why it cannot be found.
std::string encodePattern(std::u16string_view text, ReportEncoding encoding)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char32_t c = text[i];
        if (c < 0x20)
            throw SearchTextError("The text to find holds a control character (" + codePoint(c)
                + "), and no line of a report holds one");
        const bool pair = c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00
            && text[i + 1] <= 0xDFFF;
        if (pair)
            ++i;
        else if (isSurrogate(c) && encoding == ReportEncoding::Utf8)
            throw SearchTextError("The text to find holds half of a character (" + codePoint(c)
                + "), so it cannot be found");
        else if (isSurrogate(c))
            throw SearchTextError("The character (" + codePoint(c)
                + ") is not in the report's code page (874, Thai), so it cannot be found");
    }
    try {
        return encodeText(text, encoding);
    } catch (const UnencodableText& error) {
        std::string shown;
        appendUtf8(shown, error.character());
        throw SearchTextError("The character \"" + shown + "\" (" + codePoint(error.character())
            + ") is not in the report's code page (874, Thai), so it cannot be found");
    }
}

// The first byte in [p, end) equal to a or b. The scan of a whole report rests on this, so it
// looks at 64 bytes a round where the processor allows.
const char* findEither(const char* p, const char* end, char a, char b) noexcept
{
#ifdef __SSE2__
    const __m128i va = _mm_set1_epi8(a);
    const __m128i vb = _mm_set1_epi8(b);
    const auto match = [&](const char* at) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
        return _mm_or_si128(_mm_cmpeq_epi8(v, va), _mm_cmpeq_epi8(v, vb));
    };
    for (; end - p >= 64; p += 64) {
        const __m128i m0 = match(p);
        const __m128i m1 = match(p + 16);
        const __m128i m2 = match(p + 32);
        const __m128i m3 = match(p + 48);
        if (_mm_movemask_epi8(_mm_or_si128(_mm_or_si128(m0, m1), _mm_or_si128(m2, m3))) == 0)
            continue;
        for (const __m128i m : { m0, m1, m2, m3 }) {
            if (const int bits = _mm_movemask_epi8(m))
                return p + __builtin_ctz(static_cast<unsigned>(bits));
            p += 16;
        }
    }
#endif
    for (; p < end; ++p) {
        if (*p == a || *p == b)
            return p;
    }
    return nullptr;
}

// The last byte in [begin, end) equal to a or b.
const char* findLastEither(const char* begin, const char* end, char a, char b) noexcept
{
#ifdef __SSE2__
    const __m128i va = _mm_set1_epi8(a);
    const __m128i vb = _mm_set1_epi8(b);
    for (; end - begin >= 16; end -= 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(end - 16));
        const int bits
            = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, va), _mm_cmpeq_epi8(v, vb)));
        if (bits != 0)
            return end - 16 + (31 - __builtin_clz(static_cast<unsigned>(bits)));
    }
#endif
    while (end > begin) {
        --end;
        if (*end == a || *end == b)
            return end;
    }
    return nullptr;
}

int pageOf(const PageIndex& index, ByteOffset offset)
{
    return std::max(1, static_cast<int>(index.PageStart.countAtOrBelow(offset)));
}

// Reads up to size bytes at offset; fewer only at the end of the file.
std::size_t readAt(ReportFile& file, ByteOffset offset, char* data, std::size_t size)
{
    file.seek(offset);
    std::size_t done = 0;
    while (done < size) {
        const std::size_t n = file.readRaw(data + done, size - done);
        if (n == 0)
            break;
        done += n;
    }
    return done;
}

struct Span {
    ByteOffset start = 0;
    ByteOffset end = 0;
};

// Which side of the search's starting point a match must start on.
struct StartsOn {
    ByteOffset from;
    bool before;
    bool operator()(ByteOffset start) const noexcept
    {
        return before ? start < from : start >= from;
    }
};

class Searcher {
public:
    Searcher(const std::string& path, const PageIndex& index, const SearchPattern& pattern,
        const SearchControl& control)
        : file_(path)
        , index_(index)
        , pattern_(pattern.bytes())
        , matchCase_(pattern.matchCase())
        , control_(control)
        , blockCapacity_(std::max<std::size_t>(control.blockSize, 1))
        , size_(file_.identity().size)
    {
        if (pattern.encoding() == ReportEncoding::Utf8) {
            char start[kUtf8ByteOrderMark.size()];
            const std::size_t n = readAt(file_, 0, start, sizeof start);
            if (std::string_view(start, n) == kUtf8ByteOrderMark)
                textStart_ = static_cast<ByteOffset>(n);
        }
        chooseRareByte();
    }

    ByteOffset size() const noexcept { return size_; }
    // The report as the search opened it, for reading around a match once the search is done.
    ReportFile& file() noexcept { return file_; }
    // Where the text of the report begins: past the byte order mark of a UTF-8 report.
    ByteOffset textStart() const noexcept { return textStart_; }

    // Looks at the candidates, bytes equal to the pattern's rarest byte, that lie in [lo, hi),
    // in the direction given, for the first match whose start is accepted.
    SearchOutcome scan(
        ByteOffset lo, ByteOffset hi, SearchDirection direction, StartsOn accept, Span& found)
    {
        if (!block_)
            block_ = std::make_unique_for_overwrite<char[]>(blockCapacity_);
        const auto capacity = static_cast<ByteOffset>(blockCapacity_);
        if (direction == SearchDirection::Forward) {
            for (ByteOffset at = lo; at < hi;) {
                if (stopped())
                    return SearchOutcome::Stopped;
                reportProgress(at);
                if (!readBlock(at, std::min(capacity, hi - at)))
                    break;
                if (searchBlockForward(accept, found))
                    return SearchOutcome::Found;
                at += static_cast<ByteOffset>(blockLength_);
            }
        } else {
            for (ByteOffset end = hi; end > lo;) {
                if (stopped())
                    return SearchOutcome::Stopped;
                const ByteOffset at = std::max(lo, end - capacity);
                reportProgress(end - 1);
                if (!readBlock(at, end - at))
                    break;
                if (searchBlockBackward(accept, found))
                    return SearchOutcome::Found;
                end = at;
            }
        }
        return stopped() ? SearchOutcome::Stopped : SearchOutcome::NotFound;
    }

    // The offset of the line end that closes the line holding `from`, or the end of the file.
    ByteOffset lineEndAfter(ByteOffset from)
    {
        std::array<char, 64 * 1024> buffer;
        for (ByteOffset at = from; at < size_;) {
            const std::size_t n = readAt(file_, at, buffer.data(), buffer.size());
            if (n == 0)
                break;
            if (const char* end
                = findEither(buffer.data(), buffer.data() + n, kLineFeed, kFormFeed))
                return at + (end - buffer.data());
            at += static_cast<ByteOffset>(n);
        }
        return size_;
    }

private:
    bool stopped() const noexcept
    {
        return control_.stop && control_.stop->load(std::memory_order_relaxed);
    }

    void reportProgress(ByteOffset at) const
    {
        if (control_.progress)
            control_.progress(pageOf(index_, at), index_.PageCount());
    }

    bool readBlock(ByteOffset at, ByteOffset length)
    {
        blockStart_ = at;
        blockLength_ = readAt(file_, at, block_.get(), static_cast<std::size_t>(length));
        return blockLength_ > 0;
    }

    bool searchBlockForward(StartsOn accept, Span& found)
    {
        const char* const data = block_.get();
        const char* const end = data + blockLength_;
        for (const char* p = data; p < end; ++p) {
            p = rare_ == rareOther_
                ? static_cast<const char*>(std::memchr(p, rare_, static_cast<std::size_t>(end - p)))
                : findEither(p, end, rare_, rareOther_);
            if (!p)
                return false;
            if (verify(blockStart_ + (p - data), found) && found.start >= textStart_
                && accept(found.start))
                return true;
        }
        return false;
    }

    bool searchBlockBackward(StartsOn accept, Span& found)
    {
        const char* const data = block_.get();
        for (const char* end = data + blockLength_; end > data;) {
            const char* p = rare_ == rareOther_ ? static_cast<const char*>(
                                ::memrchr(data, rare_, static_cast<std::size_t>(end - data)))
                                                : findLastEither(data, end, rare_, rareOther_);
            if (!p)
                return false;
            if (verify(blockStart_ + (p - data), found) && found.start >= textStart_
                && accept(found.start))
                return true;
            end = p;
        }
        return false;
    }

    // Picks the pattern byte that is rarest in the report's first bytes, so that the scan stops
    // at as few places as possible: reports repeat their layout, so their start tells well.
    void chooseRareByte()
    {
        if (pattern_.empty())
            return;
        std::array<std::size_t, 256> counts {};
        std::array<char, 64 * 1024> sample;
        const std::size_t n = readAt(file_, 0, sample.data(), sample.size());
        for (std::size_t i = 0; i < n; ++i)
            ++counts[static_cast<unsigned char>(sample[i])];
        std::size_t best = SIZE_MAX;
        for (std::size_t i = 0; i < pattern_.size(); ++i) {
            const auto byte = static_cast<unsigned char>(pattern_[i]);
            const unsigned char other = matchCase_ ? byte : upperCase(byte);
            const std::size_t count = counts[byte] + (other != byte ? counts[other] : 0);
            if (count < best) {
                best = count;
                rareIndex_ = i;
                rare_ = static_cast<char>(byte);
                rareOther_ = static_cast<char>(other);
            }
        }
    }

    bool same(int byte, char patternByte) const noexcept
    {
        const auto b = static_cast<unsigned char>(byte);
        return (matchCase_ ? b : foldCase(b)) == static_cast<unsigned char>(patternByte);
    }

    // The byte at an offset, or -1 outside the file. Most come from the block in hand; the few
    // a match near its edge needs come from a small window read on demand.
    int byteAt(ByteOffset offset)
    {
        if (offset >= blockStart_ && offset - blockStart_ < static_cast<ByteOffset>(blockLength_))
            return static_cast<unsigned char>(
                block_[static_cast<std::size_t>(offset - blockStart_)]);
        if (offset < 0 || offset >= size_)
            return -1;
        if (offset < windowStart_
            || offset - windowStart_ >= static_cast<ByteOffset>(windowLength_)) {
            if (!side_)
                side_ = std::make_unique<ReportFile>(file_.path());
            windowStart_ = offset - offset % static_cast<ByteOffset>(window_.size());
            windowLength_ = readAt(*side_, windowStart_, window_.data(), window_.size());
            if (offset - windowStart_ >= static_cast<ByteOffset>(windowLength_))
                return -1;
        }
        return static_cast<unsigned char>(window_[static_cast<std::size_t>(offset - windowStart_)]);
    }

    // Whether the pattern matches around a candidate at `rare`, walking out from it over the
    // bytes the page reader drops and stopping at line ends and the ends of the file.
    bool verify(ByteOffset rare, Span& span)
    {
        ByteOffset p = rare;
        for (std::size_t i = rareIndex_; i-- > 0;) {
            int byte;
            do
                byte = byteAt(--p);
            while (isDropped(byte));
            if (byte < 0 || !same(byte, pattern_[i]))
                return false;
        }
        span.start = p;
        p = rare;
        for (std::size_t i = rareIndex_ + 1; i < pattern_.size(); ++i) {
            int byte;
            do
                byte = byteAt(++p);
            while (isDropped(byte));
            if (byte < 0 || !same(byte, pattern_[i]))
                return false;
        }
        span.end = p + 1;
        return true;
    }

    ReportFile file_;
    const PageIndex& index_;
    const std::string& pattern_;
    const bool matchCase_;
    const SearchControl& control_;
    const std::size_t blockCapacity_;
    const ByteOffset size_;
    ByteOffset textStart_ = 0;

    std::size_t rareIndex_ = 0;
    char rare_ = 0;
    char rareOther_ = 0;

    std::unique_ptr<char[]> block_;
    ByteOffset blockStart_ = 0;
    std::size_t blockLength_ = 0;

    std::unique_ptr<ReportFile> side_;
    std::array<char, 4096> window_ {};
    ByteOffset windowStart_ = 0;
    std::size_t windowLength_ = 0;
};

TextPosition positionIn(
    ReportFile& file, const PageIndex& index, ByteOffset offset, const EncodingInUse& inUse)
{
    TextPosition position;
    position.page = pageOf(index, offset);
    const ByteOffset pageText = pageTextOffset(index, position.page, inUse);
    file.seek(pageText);
    ByteOffset remaining = offset - pageText;
    while (remaining > 0) {
        const std::string_view bytes = file.buffered();
        if (bytes.empty())
            break;
        const std::string_view part = bytes.substr(0,
            static_cast<std::size_t>(
                std::min<ByteOffset>(remaining, static_cast<ByteOffset>(bytes.size()))));
        position.line += std::count(part.begin(), part.end(), static_cast<char>(kLineFeed));
        const std::size_t lineStart = part.rfind(static_cast<char>(kLineFeed));
        if (lineStart != std::string_view::npos)
            position.column = 0;
        const std::string_view tail
            = lineStart == std::string_view::npos ? part : part.substr(lineStart + 1);
        position.column += std::count_if(
            tail.begin(), tail.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x20; });
        file.consume(part.size());
        remaining -= static_cast<ByteOffset>(part.size());
    }
    return position;
}

} // namespace

SearchPattern::SearchPattern(std::u16string_view text, bool matchCase, ReportEncoding encoding)
    : bytes_(encodePattern(text, encoding))
    , matchCase_(matchCase)
    , encoding_(encoding)
{
    // Only ASCII bytes are Latin letters: in UTF-8 every byte of another character is 0x80 or up.
    if (!matchCase) {
        for (char& c : bytes_)
            c = static_cast<char>(foldCase(static_cast<unsigned char>(c)));
    }
}

SearchPattern SearchPattern::fromUtf8(
    std::string_view text, bool matchCase, ReportEncoding encoding)
{
    if (!isValidUtf8(text))
        throw SearchTextError("The text to find is not valid UTF-8");
    return SearchPattern(decodeUtf8(text), matchCase, encoding);
}

namespace {

SearchResult search(Searcher& searcher, const PageIndex& index, const SearchPattern& pattern,
    ByteOffset from, SearchDirection direction)
{
    SearchResult result;
    from = std::clamp<ByteOffset>(from, 0, searcher.size());
    const StartsOn atOrAfter { from, false };
    const StartsOn before { from, true };
    Span span;
    // Forward: from `from` to the end, then round from the start. Backward: from `from` to the
    // start, then round from the end. A match that starts before `from` can reach past it, but
    // not past the end of its line.
    SearchOutcome outcome;
    if (direction == SearchDirection::Forward) {
        outcome = searcher.scan(from, searcher.size(), direction, atOrAfter, span);
        if (outcome == SearchOutcome::NotFound && from > 0) {
            result.wrapped = true;
            outcome = searcher.scan(0, searcher.lineEndAfter(from), direction, before, span);
        }
    } else {
        outcome = from > 0 ? searcher.scan(0, searcher.lineEndAfter(from), direction, before, span)
                           : SearchOutcome::NotFound;
        if (outcome == SearchOutcome::NotFound) {
            result.wrapped = true;
            outcome = searcher.scan(from, searcher.size(), direction, atOrAfter, span);
        }
    }
    result.outcome = outcome;
    if (outcome != SearchOutcome::Found) {
        result.wrapped = false;
        return result;
    }
    SearchMatch match;
    match.offset = span.start;
    match.endOffset = span.end;
    match.length = pattern.bytes().size();
    match.start = positionIn(searcher.file(), index, span.start,
        { pattern.encoding(), static_cast<std::size_t>(searcher.textStart()) });
    result.match = match;
    return result;
}

ByteOffset offsetIn(ReportFile& file, const PageIndex& index, const TextPosition& position,
    const EncodingInUse& inUse)
{
    ByteOffset at = pageTextOffset(index, position.page, inUse);
    file.seek(at);
    for (std::int64_t line = 0; line < position.line;) {
        const std::string_view bytes = file.buffered();
        if (bytes.empty())
            return at;
        const char* end
            = findEither(bytes.data(), bytes.data() + bytes.size(), kLineFeed, kFormFeed);
        if (!end) {
            file.consume(bytes.size());
            at += static_cast<ByteOffset>(bytes.size());
            continue;
        }
        const auto length = static_cast<std::size_t>(end - bytes.data());
        if (static_cast<unsigned char>(*end) == kFormFeed)
            return at + static_cast<ByteOffset>(length);
        file.consume(length + 1);
        at += static_cast<ByteOffset>(length + 1);
        ++line;
    }
    std::int64_t column = 0;
    for (;;) {
        const std::string_view bytes = file.buffered();
        if (bytes.empty())
            return at;
        for (const char c : bytes) {
            const auto byte = static_cast<unsigned char>(c);
            if (isLineEnd(byte) || (byte >= 0x20 && column++ == position.column))
                return at;
            ++at;
        }
        file.consume(bytes.size());
    }
}

} // namespace

SearchResult findInReport(const std::string& path, const PageIndex& index,
    const SearchPattern& pattern, ByteOffset from, SearchDirection direction,
    const SearchControl& control)
{
    if (pattern.empty())
        return {};
    Searcher searcher(path, index, pattern, control);
    return search(searcher, index, pattern, from, direction);
}

SearchResult findInReport(const OpenReport& report, const SearchPattern& pattern, ByteOffset from,
    SearchDirection direction, CompensationWidth width, const SearchControl& control)
{
    if (pattern.empty())
        return {};
    Searcher searcher(report.path, report.index, pattern, control);
    SearchResult result = search(searcher, report.index, pattern, from, direction);
    if (!result.match)
        return result;
    const SearchMatch& match = *result.match;
    result.shown
        = { match.start.column, match.start.column + static_cast<std::int64_t>(match.length) };
    if (match.length == 0)
        return result;
    // Only the line up to the match's end is read: the repair of a character depends on nothing
    // after it.
    ReportFile& file = searcher.file();
    const ByteOffset lineStart
        = offsetIn(file, report.index, { match.start.page, match.start.line, 0 }, report.inUse);
    const std::string line = readLineText(file, lineStart, match.endOffset);
    const auto first = static_cast<std::size_t>(match.start.column);
    const std::size_t end = first + match.length;
    // A file that changed under the search no longer holds the match; the columns as read do.
    if (end <= line.size())
        result.shown = shownColumns(line, first, end, width, report.inUse.encoding);
    return result;
}

TextPosition textPosition(
    const std::string& path, const PageIndex& index, ByteOffset offset, const EncodingInUse& inUse)
{
    ReportFile file(path);
    return positionIn(file, index, offset, inUse);
}

ByteOffset textOffset(const std::string& path, const PageIndex& index, const TextPosition& position,
    const EncodingInUse& inUse)
{
    ReportFile file(path);
    return offsetIn(file, index, position, inUse);
}

namespace {

// Columns of a UTF-8 line, ending after a whole character, once it is compensated and decoded:
// the repair walked without making the text, so a match far along a line of any length costs no
// copy of the line.
std::int64_t utf8Columns(std::string_view line, CompensationWidth width)
{
    std::int64_t columns = 0;
    MarkDebt debt;
    walkRepair<Utf8Steps>(
        line, width, debt, [&](std::size_t inserted, std::string_view, const RepairStep& step) {
            columns += static_cast<std::int64_t>(inserted) + step.units;
            return true;
        });
    return columns;
}

} // namespace

ShownSpan shownColumns(std::string_view line, std::size_t byteBegin, std::size_t byteEnd,
    CompensationWidth width, ReportEncoding encoding)
{
    byteEnd = std::min(byteEnd, line.size());
    byteBegin = std::min(byteBegin, byteEnd);
    if (encoding == ReportEncoding::Cp874) {
        if (byteBegin == byteEnd) {
            const auto at = static_cast<std::int64_t>(compensatedColumn(line, byteBegin, width));
            return { at, at };
        }
        return { static_cast<std::int64_t>(compensatedColumn(line, byteBegin, width)),
            static_cast<std::int64_t>(compensatedColumn(line, byteEnd - 1, width)) + 1 };
    }
    // Compensation adds spaces only up to the space that completes a gap, so a prefix of the
    // line compensates as the start of the whole line does. The character at byteBegin is taken
    // into its prefix for the spaces a gap adds before it.
    std::int64_t first = 0;
    if (byteBegin < line.size()) {
        const Utf8Step step = nextUtf8(line.substr(byteBegin));
        const std::size_t size = std::min(step.size, std::max<std::size_t>(byteEnd - byteBegin, 1));
        const std::int64_t units
            = step.character != kBadSequence && step.character >= 0x10000 ? 2 : 1;
        first = utf8Columns(line.substr(0, byteBegin + size), width) - units;
    } else {
        first = utf8Columns(line, width);
    }
    if (byteEnd == byteBegin)
        return { first, first };
    return { first, utf8Columns(line.substr(0, byteEnd), width) };
}

} // namespace pimlai
