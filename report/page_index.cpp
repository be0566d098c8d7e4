/*
 * Finds where the pages of a report start and gives the offset for a page number. A scan takes the
 * file's identity, looks for a blank tail from the end backward, then returns to offset 0 and
 * walks forward from form feed to form feed. The tail has to be known first, because the forward
 * walk compares each page start with it before storing it.
 */
#include "page_index.h"

#include "io_error.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <memory>
#include <stdexcept>

namespace pimlai {

ByteOffset PageIndex::pageOffset(int page) const
{
    // Answered without the list, so it holds for an index with no entries too.
    if (page < 2)
        return 0;
    if (page > PageCount())
        throw std::out_of_range("Page " + std::to_string(page) + " is past the last page ("
            + std::to_string(PageCount()) + ")");
    return PageStart.at(static_cast<std::size_t>(page - 1));
}

ByteOffset findBlankTail(ReportFile& file)
{
    // Tails are a line end or two, seldom more than a block.
    constexpr std::size_t kStep = 4096;
    std::array<char, kStep> block;
    // For "abc\f\r\n", 6 bytes, the walk passes indexes 5 and 4, meets the form feed at 3 and
    // returns 4.
    for (ByteOffset end = file.size(); end > 0;) {
        const ByteOffset start = std::max<ByteOffset>(0, end - static_cast<ByteOffset>(kStep));
        const auto wanted = static_cast<std::size_t>(end - start);
        file.seek(start);
        std::size_t n = 0;
        // got starts at 1 only to let the first read happen; a read may bring less than asked for,
        // and one of 0 bytes ends the loop.
        for (std::size_t got = 1; n < wanted && got > 0; n += got)
            got = file.readRaw(block.data() + n, wanted - n);
        // Shorter than it was a moment ago: it is being rewritten, and will be scanned again.
        if (n < wanted)
            return kNoBlankTail;
        for (std::size_t i = n; i-- > 0;) {
            const char c = block[i];
            if (c == '\f')
                return start + static_cast<ByteOffset>(i) + 1;
            if (c != ' ' && c != '\r' && c != '\n')
                return kNoBlankTail;
        }
        end = start;
    }
    return kNoBlankTail;
}

PageIndex scanPageBreaks(const std::string& path, std::size_t blockSize, int lastPage,
    const std::function<bool()>& keepGoing)
{
    ReportFile file(path);
    PageIndex index;
    index.identity = file.identity();
    index.blankTail = findBlankTail(file);
    file.seek(0);
    // Left uninitialised: read() fills what is used, and a small report touches few pages of it.
    const std::size_t capacity = blockSize == 0 ? 1 : blockSize;
    const auto block = std::make_unique_for_overwrite<char[]>(capacity);
    OffsetIndex& starts = index.PageStart;
    starts.push_back(0);
    // Nothing past the start of page 1 has been looked at, so the index counts as incomplete even
    // for a report of one page.
    if (lastPage <= 1) {
        index.complete = false;
        return index;
    }
    ByteOffset blockStart = 0;
    for (;;) {
        if (keepGoing && !keepGoing()) {
            index.complete = false;
            return index;
        }
        const std::size_t n = file.readRaw(block.get(), capacity);
        if (n == 0)
            break;
        const char* const begin = block.get();
        const char* const end = begin + n;
        for (const char* p = begin; (p = static_cast<const char*>(std::memchr(
                                         p, '\f', static_cast<std::size_t>(end - p))));) {
            ++p;
            // p is already past the form feed: one at index 5 of a block starting at 262144 gives
            // 262150.
            const ByteOffset next = blockStart + (p - begin);
            // The last form feed, and nothing but line ends and spaces after it.
            if (next == index.blankTail)
                return index;
            // PageCount() casts the number of entries to int, so the list must not outgrow it.
            if (starts.size() >= static_cast<std::size_t>(std::numeric_limits<int>::max()))
                throw IoError(path, "too many pages");
            starts.push_back(next);
            if (starts.size() >= static_cast<std::size_t>(lastPage)) {
                index.complete = false;
                return index;
            }
        }
        blockStart += static_cast<ByteOffset>(n);
    }
    return index;
}

} // namespace pimlai
