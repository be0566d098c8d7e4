#include "report_search.h"

#include "line_bytes.h"
#include "line_text.h"
#include "open_report.h"
#include "page_reader.h"
#include "regex_report_search.h"
#include "repair_rule.h"
#include "search_scan.h"
#include "thai_matching.h"
#include "utf8.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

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

} // namespace

namespace search_detail {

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

} // namespace search_detail

namespace {

using search_detail::findEither;
using search_detail::findLastEither;
using search_detail::pageOf;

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
    // Bytes of the line as read: the span without the control bytes the page reader drops.
    std::size_t length = 0;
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

// The last byte of a unit's character in the report's encoding: what the scan looks for.
unsigned char lastByteOf(MatchUnit unit, ReportEncoding encoding) noexcept
{
    if (encoding == ReportEncoding::Cp874 || unit < 0x80)
        return static_cast<unsigned char>(unit);
    const char32_t c = unit < 0x100 ? 0x0E00 + (unit - 0xA0) : unit - 0x100;
    return static_cast<unsigned char>(0x80 | (c & 0x3F));
}

// A unit's character as the report writes it.
std::string bytesOf(MatchUnit unit, ReportEncoding encoding)
{
    if (encoding == ReportEncoding::Cp874 || unit < 0x80)
        return std::string(1, static_cast<char>(unit));
    std::string bytes;
    appendUtf8(bytes, unit < 0x100 ? 0x0E00 + (unit - 0xA0) : unit - 0x100);
    return bytes;
}

// Whether the block holds `bytes` at `at` (false when they do not lie wholly in it).
bool holdsAt(std::string_view block, std::ptrdiff_t at, std::string_view bytes) noexcept
{
    if (at < 0 || static_cast<std::size_t>(at) + bytes.size() > block.size())
        return false;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (block[static_cast<std::size_t>(at) + i] != bytes[i])
            return false;
    }
    return true;
}

// The characters, all of one size, that may stand at one place next to a candidate.
struct Neighbour {
    std::vector<std::string> forms;
    std::ptrdiff_t size = 0;

    void add(std::string bytes)
    {
        size = static_cast<std::ptrdiff_t>(bytes.size());
        if (std::find(forms.begin(), forms.end(), bytes) == forms.end())
            forms.push_back(std::move(bytes));
    }
    bool holds(std::string_view block, std::ptrdiff_t at) const noexcept
    {
        return std::any_of(forms.begin(), forms.end(),
            [&](const std::string& form) { return holdsAt(block, at, form); });
    }
};

// Whether [at, at + size) lies in the block with no control byte in it, so that what is there
// is plain text, characters one after another.
bool plainAt(std::string_view block, std::ptrdiff_t at, std::size_t size) noexcept
{
    if (at < 0 || static_cast<std::size_t>(at) + size > block.size())
        return false;
    for (std::size_t i = 0; i < size; ++i) {
        if (static_cast<unsigned char>(block[static_cast<std::size_t>(at) + i]) < 0x20)
            return false;
    }
    return true;
}

class Searcher {
public:
    Searcher(const std::string& path, const PageIndex& index, const SearchPattern& pattern,
        const SearchControl& control)
        : file_(path)
        , index_(index)
        , form_(pattern.form())
        , matchCase_(pattern.matchCase())
        , utf8_(pattern.encoding() == ReportEncoding::Utf8)
        , control_(control)
        , blockCapacity_(std::max<std::size_t>(control.blockSize, 1))
        // Line ends and spaces after the last form feed are no page, so nothing is found there.
        , size_(std::min(file_.size(), index.blankTail))
    {
        if (utf8_) {
            char start[kUtf8ByteOrderMark.size()];
            const std::size_t n = readAt(file_, 0, start, sizeof start);
            if (std::string_view(start, n) == kUtf8ByteOrderMark)
                textStart_ = static_cast<ByteOffset>(n);
        }
        chooseRareUnit(pattern.encoding());
    }

    ByteOffset size() const noexcept { return size_; }
    // The report as the search opened it, for reading around a match once the search is done.
    ReportFile& file() noexcept { return file_; }
    // Where the text of the report begins: past the byte order mark of a UTF-8 report.
    ByteOffset textStart() const noexcept { return textStart_; }

    // Looks at the candidates, bytes that can end the pattern's rarest character, that lie in
    // [lo, hi), in the direction given, for the first match whose start is accepted. With
    // `each`, goes on forward past every accepted match, telling it `each(span)`, until that
    // returns false (the outcome is then Found, `found` that match) or the range ends.
    SearchOutcome scan(ByteOffset lo, ByteOffset hi, SearchDirection direction, StartsOn accept,
        Span& found, const std::function<bool(const Span&)>& each = {})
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
                if (searchBlockForward(accept, found, each))
                    return SearchOutcome::Found;
                if (counting_)
                    countTo(blockStart_ + static_cast<ByteOffset>(blockLength_));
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

    // Find All counts the lines it passes as the blocks go by, so that the line of a match
    // costs no second reading of the page before it.
    void countLines(const EncodingInUse& inUse, int firstPage)
    {
        counting_ = true;
        inUse_ = inUse;
        page_ = firstPage - 1;
        countedTo_ = firstPage > 1 ? index_.pageOffset(firstPage) : 0;
        nextPage_ = countedTo_;
    }

    // Counts the lines up to `to`, a match's start or the end of the block in hand; the page
    // and line of `to` then follow.
    void countTo(ByteOffset to)
    {
        for (;;) {
            if (nextPage_ <= countedTo_ && nextPage_ <= to && page_ < index_.PageCount()) {
                ++page_;
                const ByteOffset pageText = pageTextOffset(index_, page_, inUse_);
                nextPage_ = page_ < index_.PageCount() ? index_.pageOffset(page_ + 1)
                                                       : std::numeric_limits<ByteOffset>::max();
                line_ = 0;
                lineStart_ = pageText;
                countedTo_ = std::max(countedTo_, pageText);
                continue;
            }
            if (countedTo_ >= to)
                return;
            const ByteOffset stop = std::min(to, nextPage_);
            countLineFeeds(countedTo_, stop);
            countedTo_ = stop;
        }
    }

    int page() const noexcept { return page_; }
    std::int64_t line() const noexcept { return line_; }
    ByteOffset lineStart() const noexcept { return lineStart_; }

private:
    void countLineFeeds(ByteOffset from, ByteOffset to)
    {
        const auto count = [&](const char* data, std::size_t n, ByteOffset base) {
            const char* const end = data + n;
            for (const char* p = data; (p = static_cast<const char*>(std::memchr(
                                            p, kLineFeed, static_cast<std::size_t>(end - p))));
                 ++p) {
                ++line_;
                lineStart_ = base + (p - data) + 1;
            }
        };
        if (from >= blockStart_ && to <= blockStart_ + static_cast<ByteOffset>(blockLength_)) {
            count(block_.get() + (from - blockStart_), static_cast<std::size_t>(to - from), from);
            return;
        }
        std::array<char, 64 * 1024> buffer;
        for (ByteOffset at = from; at < to;) {
            const std::size_t n = readAt(file_, at, buffer.data(),
                static_cast<std::size_t>(std::min<ByteOffset>(to - at, buffer.size())));
            if (n == 0)
                break;
            count(buffer.data(), n, at);
            at += static_cast<ByteOffset>(n);
        }
    }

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

    bool searchBlockForward(
        StartsOn& accept, Span& found, const std::function<bool(const Span&)>& each)
    {
        const char* const data = block_.get();
        const char* const end = data + blockLength_;
        for (const char* p = data; p < end; ++p) {
            p = rare_ == rareOther_
                ? static_cast<const char*>(std::memchr(p, rare_, static_cast<std::size_t>(end - p)))
                : findEither(p, end, rare_, rareOther_);
            if (!p)
                return false;
            if (!verify(blockStart_ + (p - data), SearchDirection::Forward, accept, found))
                continue;
            if (!each || !each(found))
                return true;
            // The next match starts after this one's start.
            accept = { found.start + 1, false };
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
            if (verify(blockStart_ + (p - data), SearchDirection::Backward, accept, found))
                return true;
            end = p;
        }
        return false;
    }

    // Picks the character of the query whose bytes are rarest in the report's first bytes, so
    // that the scan stops at as few places as possible: reports repeat their layout, so their
    // start tells well. A letter rather than a mark when there is one: a mark can stand
    // anywhere among the marks of its letter, so more places would have to be tried.
    void chooseRareUnit(ReportEncoding encoding)
    {
        const std::vector<MatchUnit>& units = form_.units();
        if (units.empty())
            return;
        std::array<std::size_t, 256> counts {};
        std::array<char, 64 * 1024> sample;
        const std::size_t n = readAt(file_, 0, sample.data(), sample.size());
        for (std::size_t i = 0; i < n; ++i)
            ++counts[static_cast<unsigned char>(sample[i])];
        const bool anyLetter
            = std::any_of(units.begin(), units.end(), [](MatchUnit u) { return !isMarkUnit(u); });
        std::size_t best = SIZE_MAX;
        for (std::size_t i = 0; i < units.size(); ++i) {
            if (anyLetter && isMarkUnit(units[i]))
                continue;
            const unsigned char byte = lastByteOf(units[i], encoding);
            const unsigned char other
                = lastByteOf(MatchForm::otherForm(units[i], matchCase_), encoding);
            const std::size_t count = counts[byte] + (other != byte ? counts[other] : 0);
            if (count < best) {
                best = count;
                rareIndex_ = i;
                rare_ = static_cast<char>(byte);
                rareOther_ = static_cast<char>(other);
            }
        }
        const MatchUnit rare = units[rareIndex_];
        rareForms_[0] = bytesOf(rare, encoding);
        rareForms_[1] = bytesOf(MatchForm::otherForm(rare, matchCase_), encoding);
        rareIsSaraAa_ = rare == kSaraAa;
        if (!isMarkUnit(rare)) {
            const std::size_t token = form_.tokenOf(rareIndex_);
            for (std::size_t t = token; t-- > 0;) {
                if (!neighbour(t, encoding, before_))
                    break;
            }
            for (std::size_t t = token + 1; t < form_.tokens().size(); ++t) {
                if (!neighbour(t, encoding, after_))
                    break;
            }
        }
    }

    // The characters a report can have where the query has token t, near the rare letter: the
    // letter in either form, or one of the marks. False to look no further: after marks, as
    // what follows them can stand in another order, and at marks at the query's edge, which
    // may hold more (nothing is looked for there).
    bool neighbour(std::size_t t, ReportEncoding encoding, std::vector<Neighbour>& side) const
    {
        const MatchToken& token = form_.tokens()[t];
        Neighbour forms;
        if (!token.marks) {
            const std::string one = bytesOf(token.unit, encoding);
            const std::string other
                = bytesOf(MatchForm::otherForm(token.unit, matchCase_), encoding);
            // A digit is one byte in ASCII and three in Thai UTF-8: where the next place is then
            // depends on which, so the look stops there.
            if (one.size() != other.size())
                return false;
            forms.add(one);
            forms.add(other);
            side.push_back(forms);
            return true;
        }
        if (t == 0 || t + 1 == form_.tokens().size())
            return false;
        for (std::uint8_t k = 0; k < token.count; ++k)
            forms.add(bytesOf(token.mark[k], encoding));
        if (token.nikhahits() > 0)
            forms.add(bytesOf(kSaraAm, encoding));
        side.push_back(forms);
        return false;
    }

    // Whether the bytes around a candidate, when they lie in the block as plain text, already
    // show that no match holds it: the scan stops at many places, and most are let go here by
    // a look at the letters next to it.
    bool plainlyNoMatch(ByteOffset at) const noexcept
    {
        const std::string_view block(block_.get(), blockLength_);
        const std::ptrdiff_t rel = at - blockStart_;
        const std::string& rare
            = block[static_cast<std::size_t>(rel)] == rare_ ? rareForms_[0] : rareForms_[1];
        std::ptrdiff_t start = rel + 1 - static_cast<std::ptrdiff_t>(rare.size());
        if (rare.size() > 1) {
            if (!plainAt(block, start, rare.size()))
                return false;
            if (!holdsAt(block, start, rare))
                return true;
        }
        // A sara am holds the nikhahit the query has before its sara aa.
        if (!(rareIsSaraAa_ && &rare == &rareForms_[1])) {
            for (const Neighbour& n : before_) {
                const std::ptrdiff_t size = n.size;
                if (!plainAt(block, start - size, static_cast<std::size_t>(size)))
                    return false;
                if (!n.holds(block, start - size))
                    return true;
                start -= size;
            }
        }
        std::ptrdiff_t end = rel + 1;
        for (const Neighbour& n : after_) {
            if (!plainAt(block, end, static_cast<std::size_t>(n.size)))
                return false;
            if (!n.holds(block, end))
                return true;
            end += n.size;
        }
        return false;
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

    // One character of a line as read, as the search compares it.
    struct Unit {
        MatchUnit unit = 0;
        ByteOffset start = 0;
        ByteOffset next = 0; // just past its last byte
        std::size_t bytes = 0; // without dropped bytes
    };

    // The character at `at`, or after the dropped bytes there; false at a line end or the end
    // of the file. In UTF-8 the dropped bytes are left out before decoding, as the page reader
    // does.
    bool unitAt(ByteOffset at, Unit& unit)
    {
        int byte;
        while (isDropped(byte = byteAt(at)))
            ++at;
        if (byte < 0 || isLineEnd(byte))
            return false;
        if (!utf8_ || byte < 0x80) {
            unit = { unitOfCp874(static_cast<unsigned char>(byte), matchCase_), at, at + 1, 1 };
            return true;
        }
        char bytes[4];
        ByteOffset ends[4];
        std::size_t n = 0;
        for (ByteOffset p = at; n < 4; ++p) {
            const int b = byteAt(p);
            if (b < 0 || isLineEnd(b))
                break;
            if (isDropped(b))
                continue;
            bytes[n] = static_cast<char>(b);
            ends[n++] = p + 1;
        }
        const Utf8Step step = nextUtf8(std::string_view(bytes, n));
        unit = { unitOfCharacter(step.character, matchCase_), at, ends[step.size - 1], step.size };
        return true;
    }

    // Where the character before the one at `at` starts, or -1 at the start of the line.
    ByteOffset unitBefore(ByteOffset at)
    {
        ByteOffset p = at;
        for (int k = 0; k < 4; ++k) {
            int byte;
            do
                byte = byteAt(--p);
            while (isDropped(byte));
            if (byte < 0 || isLineEnd(byte))
                return k == 0 ? -1 : p + 1;
            if (!utf8_ || (byte & 0xC0) != 0x80)
                return p;
        }
        return p;
    }

    // The query's tokens read from the report (see MatchToken), from one place forward.
    class TokenReader {
    public:
        TokenReader(Searcher& searcher, ByteOffset at)
            : searcher_(searcher)
            , at_(at)
        {
        }

        bool next(MatchToken& token)
        {
            if (saraAa_) {
                saraAa_ = false;
                token = { false, kSaraAa };
                beforeSaraAm_ = false;
                return true;
            }
            Unit unit;
            if (!searcher_.unitAt(at_, unit))
                return false;
            if (!isMarkUnit(unit.unit) && unit.unit != kSaraAm) {
                token = { false, unit.unit };
                take(unit);
                beforeSaraAm_ = false;
                return true;
            }
            token = {};
            token.marks = true;
            bool fits = true;
            bool more = true;
            while (more && isMarkUnit(unit.unit)) {
                fits = token.add(unit.unit) && fits;
                take(unit);
                more = searcher_.unitAt(at_, unit);
            }
            beforeSaraAm_ = more && unit.unit == kSaraAm;
            if (beforeSaraAm_) {
                markEnd_ = end_;
                markLength_ = length_;
                fits = token.add(kNikhahit) && fits;
                take(unit);
                saraAa_ = true;
            }
            if (!fits)
                token = { false, kBadUnit };
            return true;
        }

        // Where the tokens read so far end.
        ByteOffset end() const noexcept { return end_; }
        std::size_t length() const noexcept { return length_; }
        // The last token read was marks that took the nikhahit of a sara am after them; where
        // they end without it.
        bool tookSaraAm() const noexcept { return beforeSaraAm_; }
        ByteOffset endBeforeSaraAm() const noexcept { return markEnd_; }
        std::size_t lengthBeforeSaraAm() const noexcept { return markLength_; }
        ByteOffset firstStart() const noexcept { return first_; }

    private:
        void take(const Unit& unit) noexcept
        {
            if (length_ == 0)
                first_ = unit.start;
            at_ = end_ = unit.next;
            length_ += unit.bytes;
        }

        Searcher& searcher_;
        ByteOffset at_;
        ByteOffset first_ = 0;
        ByteOffset end_ = 0;
        std::size_t length_ = 0;
        bool saraAa_ = false;
        bool beforeSaraAm_ = false;
        ByteOffset markEnd_ = 0;
        std::size_t markLength_ = 0;
    };

    // Whether the query matches the report from the character at `start`.
    bool matchFrom(ByteOffset start, Span& span)
    {
        const std::vector<MatchToken>& tokens = form_.tokens();
        if (tokens.front().marks) {
            // The marks of a letter are all of them or none: a match starts where they do.
            const ByteOffset before = unitBefore(start);
            Unit unit;
            if (before >= 0 && unitAt(before, unit) && isMarkUnit(unit.unit))
                return false;
        }
        TokenReader reader(*this, start);
        MatchToken token;
        for (std::size_t k = 0; k < tokens.size(); ++k) {
            if (!reader.next(token))
                return false;
            const bool edge = k == 0 || k + 1 == tokens.size();
            if (!(tokens[k].marks && edge ? token.holds(tokens[k]) : token.sameAs(tokens[k])))
                return false;
        }
        span.start = reader.firstStart();
        span.end = reader.end();
        span.length = reader.length();
        // Query marks that end it without the nikhahit of a sara am end the match before it.
        if (tokens.back().marks && reader.tookSaraAm()
            && tokens.back().nikhahits() < token.nikhahits()) {
            span.end = reader.endBeforeSaraAm();
            span.length = reader.lengthBeforeSaraAm();
        }
        return true;
    }

    // Whether a match whose start is accepted holds the candidate byte at `at`, the first one
    // in the direction of the search.
    bool verify(ByteOffset at, SearchDirection direction, StartsOn accept, Span& span)
    {
        if (plainlyNoMatch(at))
            return false;
        const std::vector<MatchUnit>& units = form_.units();
        const MatchUnit rare = units[rareIndex_];
        ByteOffset unitStart = at;
        if (utf8_ && byteAt(at) >= 0x80)
            unitStart = unitBefore(at + 1);
        Unit unit;
        if (unitStart < 0 || !unitAt(unitStart, unit) || unit.next != at + 1)
            return false;
        const bool saraAm = unit.unit == kSaraAm && (rare == kSaraAa || rare == kNikhahit);
        if (unit.unit != rare && !saraAm)
            return false;
        // Most candidates fail on the character after them.
        if (!saraAm && !isMarkUnit(rare) && rareIndex_ + 1 < units.size()
            && !isMarkUnit(units[rareIndex_ + 1])) {
            Unit next;
            if (!unitAt(unit.next, next) || next.unit != units[rareIndex_ + 1])
                return false;
        }
        // The characters before the candidate's that a match can start at, nearest first.
        const std::size_t fewest = form_.fewestBefore(rareIndex_);
        const std::size_t most = form_.mostBefore(rareIndex_);
        starts_.clear();
        ByteOffset start = unitStart;
        for (std::size_t back = 0; back <= most && start >= textStart_; ++back) {
            if (back >= fewest)
                starts_.push_back(start);
            start = unitBefore(start);
            if (start < 0)
                break;
        }
        const auto tryStart = [&](ByteOffset s) {
            return matchFrom(s, span) && span.start >= textStart_ && accept(span.start)
                && span.end > at;
        };
        if (direction == SearchDirection::Forward)
            return std::any_of(starts_.rbegin(), starts_.rend(), tryStart);
        return std::any_of(starts_.begin(), starts_.end(), tryStart);
    }

    ReportFile file_;
    const PageIndex& index_;
    const MatchForm& form_;
    const bool matchCase_;
    const bool utf8_;
    const SearchControl& control_;
    const std::size_t blockCapacity_;
    const ByteOffset size_;
    ByteOffset textStart_ = 0;

    std::size_t rareIndex_ = 0;
    char rare_ = 0;
    char rareOther_ = 0;
    // The rare unit as the report can write it, and the characters that can stand before and
    // after it.
    std::array<std::string, 2> rareForms_;
    bool rareIsSaraAa_ = false;
    std::vector<Neighbour> before_;
    std::vector<Neighbour> after_;
    std::vector<ByteOffset> starts_;

    std::unique_ptr<char[]> block_;
    ByteOffset blockStart_ = 0;
    std::size_t blockLength_ = 0;

    bool counting_ = false;
    EncodingInUse inUse_;
    int page_ = 0;
    std::int64_t line_ = 0;
    ByteOffset lineStart_ = 0;
    ByteOffset countedTo_ = 0;
    ByteOffset nextPage_ = 0;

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
    std::vector<MatchUnit> units;
    if (encoding == ReportEncoding::Utf8) {
        for (std::string_view rest = bytes_; !rest.empty();) {
            const Utf8Step step = nextUtf8(rest);
            units.push_back(unitOfCharacter(step.character, matchCase));
            rest.remove_prefix(step.size);
        }
    } else {
        for (const char c : bytes_)
            units.push_back(unitOfCp874(static_cast<unsigned char>(c), matchCase));
    }
    form_ = MatchForm(units);
}

SearchPattern SearchPattern::regex(
    std::u16string_view text, bool matchCase, ReportEncoding encoding)
{
    SearchPattern pattern;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char32_t c = text[i];
        const bool pair = c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00
            && text[i + 1] <= 0xDFFF;
        if (pair) {
            appendUtf8(pattern.bytes_, 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00));
            ++i;
        } else if (isSurrogate(c)) {
            throw SearchTextError("The text to find holds half of a character (" + codePoint(c)
                + "), so it cannot be found");
        } else {
            appendUtf8(pattern.bytes_, c);
        }
    }
    pattern.matchCase_ = matchCase;
    pattern.encoding_ = encoding;
    if (!pattern.bytes_.empty())
        try {
            pattern.regex_ = std::make_shared<const CompiledPattern>(pattern.bytes_,
                matchCase ? CompiledPattern::Case::Matters : CompiledPattern::Case::Ignored);
        } catch (const PatternError& error) {
            throw SearchTextError("The regular expression is not valid: " + error.why()
                + " at character " + std::to_string(error.character()));
        }
    return pattern;
}

SearchLimitError::SearchLimitError(int page, std::int64_t line, const std::string& limit)
    : std::runtime_error("The regular expression is too costly: it reached " + limit
        + " at page:line " + std::to_string(page) + ":" + std::to_string(line))
    , page_(page)
    , line_(line)
{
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
    match.length = span.length;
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
    if (pattern.regularExpression()) {
        // Page 1 of a UTF-8 report starts past its byte order mark.
        std::size_t mark = 0;
        if (pattern.encoding() == ReportEncoding::Utf8) {
            ReportFile file(path);
            char start[kUtf8ByteOrderMark.size()];
            const std::size_t n = readAt(file, 0, start, sizeof start);
            mark = std::string_view(start, n) == kUtf8ByteOrderMark ? n : 0;
        }
        const OpenReport report { path, index, { pattern.encoding(), mark } };
        return search_detail::findRegex(
            report, pattern, from, direction, kCompensationDefault, control);
    }
    Searcher searcher(path, index, pattern, control);
    return search(searcher, index, pattern, from, direction);
}

SearchResult findInReport(const OpenReport& report, const SearchPattern& pattern, ByteOffset from,
    SearchDirection direction, CompensationWidth width, const SearchControl& control)
{
    if (pattern.empty())
        return {};
    if (pattern.regularExpression())
        return search_detail::findRegex(report, pattern, from, direction, width, control);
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

namespace {

// The line around a match of Find All, read in small steps up to its end: report lines are
// short, and a match costs only its own line.
void readFoundLine(
    ReportFile& file, ByteOffset lineStart, const Span& span, bool utf8, FoundMatch& found)
{
    const ByteOffset from
        = std::max(lineStart, span.start - static_cast<ByteOffset>(kFoundLineContext));
    const ByteOffset limit = span.end + static_cast<ByteOffset>(kFoundLineContext);
    std::string raw = readSpan(file, from, span.end);
    for (ByteOffset at = span.end; at < limit;) {
        const ByteOffset to = std::min(limit, at + 256);
        const std::string more = readSpan(file, at, to);
        const std::size_t end = more.find_first_of("\n\f");
        raw += std::string_view(more).substr(0, end);
        if (end != std::string::npos || static_cast<ByteOffset>(more.size()) < to - at)
            break;
        at = to;
    }
    const auto matchAt = static_cast<std::size_t>(span.start - from);
    if (raw.size() < matchAt)
        return; // the file shrank under the search
    // A line kept in part starts at a whole character.
    std::size_t skip = 0;
    if (from > lineStart && utf8) {
        while (skip < matchAt && (static_cast<unsigned char>(raw[skip]) & 0xC0) == 0x80)
            ++skip;
    }
    found.lineCut = from + static_cast<ByteOffset>(skip) > lineStart;
    appendTextBytes(std::string_view(raw).substr(skip, matchAt - skip), found.line);
    found.matchBegin = found.line.size();
    appendTextBytes(std::string_view(raw).substr(matchAt), found.line);
    std::int64_t before = 0;
    if (found.lineCut) {
        const std::string head = readSpan(file, lineStart, from + static_cast<ByteOffset>(skip));
        before = std::count_if(
            head.begin(), head.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x20; });
    }
    found.match.start.column = before + static_cast<std::int64_t>(found.matchBegin);
}

} // namespace

FindAllOutcome findAllInReport(const OpenReport& report, const SearchPattern& pattern,
    const std::function<void(FoundMatch&&)>& found, const SearchControl& control,
    const FindAllOptions& options)
{
    if (pattern.empty() || report.pageCount() == 0)
        return FindAllOutcome::Done;
    const int pages = report.pageCount();
    const int firstPage = std::clamp(options.firstPage, 1, pages);
    const int lastPage
        = options.lastPage <= 0 ? pages : std::clamp(options.lastPage, firstPage, pages);
    if (pattern.regularExpression())
        return search_detail::findAllRegex(
            report, pattern, found, control, options, firstPage, lastPage);
    Searcher searcher(report.path, report.index, pattern, control);
    searcher.countLines(report.inUse, firstPage);
    std::optional<ReportFile> lines;
    if (options.lines)
        lines.emplace(report.path);
    std::size_t count = 0;
    bool limitReached = false;
    const auto each = [&](const Span& span) {
        if (count == options.limit) {
            limitReached = true;
            return false;
        }
        ++count;
        searcher.countTo(span.start);
        FoundMatch match;
        match.match.offset = span.start;
        match.match.endOffset = span.end;
        match.match.length = span.length;
        match.match.start = { searcher.page(), searcher.line(), 0 };
        if (lines)
            readFoundLine(*lines, searcher.lineStart(), span,
                pattern.encoding() == ReportEncoding::Utf8, match);
        found(std::move(match));
        return true;
    };
    Span span;
    const ByteOffset start = std::max(searcher.textStart(), report.textStart(firstPage));
    // A match never takes in a form feed, so none reaches past its page.
    const ByteOffset end
        = lastPage < pages ? report.index.pageOffset(lastPage + 1) : searcher.size();
    const SearchOutcome outcome = searcher.scan(start, std::min(end, searcher.size()),
        SearchDirection::Forward, { start, false }, span, each);
    if (limitReached)
        return FindAllOutcome::LimitReached;
    return outcome == SearchOutcome::Stopped ? FindAllOutcome::Stopped : FindAllOutcome::Done;
}

std::string lineAsRead(const OpenReport& report, int page, std::int64_t line)
{
    ReportFile file(report.path);
    const ByteOffset start = offsetIn(file, report.index, { page, line, 0 }, report.inUse);
    file.seek(start);
    std::string text;
    for (;;) {
        const std::string_view bytes = file.buffered();
        if (bytes.empty())
            return text;
        const char* end
            = findEither(bytes.data(), bytes.data() + bytes.size(), kLineFeed, kFormFeed);
        const auto length = end ? static_cast<std::size_t>(end - bytes.data()) : bytes.size();
        appendTextBytes(bytes.substr(0, length), text);
        if (end)
            return text;
        file.consume(length);
    }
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
