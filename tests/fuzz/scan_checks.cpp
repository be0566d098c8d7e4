// The page scan and the page index, checked against plain vectors of offsets: every entry by
// number, read on by a cursor from many entries, and counted below any offset; the same bytes
// also make an index of large, uneven offsets.

#include "fuzz_report.h"

#include "report/offset_index.h"
#include "report/page_index.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace fuzz {

using pimlai::ByteOffset;

namespace {

// A cursor started at an entry reads this far on, past the next block's start and into the
// one after (blocks hold 64), rather than to the end: the cost stays linear in the entries.
constexpr std::size_t kCursorReach = 160;

// Entries looked up one by one, each lookup decoding its block up to the entry: every entry of
// the first block, and in each later block its edges and one place that moves on by 29 from
// block to block. Looking up every entry of a long index was most of a run's time.
bool probed(std::size_t entry)
{
    const std::size_t place = entry % 64;
    return entry < 64 || place <= 1 || place == 63 || place == (entry / 64 * 29) % 64;
}

// The index against the model: all entries in order, the entries probed by number, a cursor from
// many starts (every 29th, which meets every place in a block of 64) and one from the first entry
// to the end, and the count at or below each offset probed and its neighbours.
void checkIndex(const pimlai::OffsetIndex& index, const std::vector<ByteOffset>& model)
{
    require(index.size() == model.size(), "as many entries as offsets added");
    require(index.toVector() == model, "the entries in order");
    for (std::size_t i = 0; i < model.size(); ++i) {
        if (probed(i))
            require(index.at(i) == model[i], "entry i by number");
    }
    for (std::size_t first = 0; first < model.size(); first += 29) {
        pimlai::OffsetIndex::Cursor cursor(index, first);
        const std::size_t end
            = first == 0 ? model.size() : std::min(model.size(), first + kCursorReach);
        for (std::size_t i = first; i < end; ++i)
            require(
                !cursor.atEnd() && cursor.next() == model[i], "a cursor reads on from any entry");
        require(cursor.atEnd() == (end == model.size()), "a cursor ends with the entries");
    }
    const auto countAtOrBelow = [&](ByteOffset offset) {
        return static_cast<std::size_t>(
            std::upper_bound(model.begin(), model.end(), offset) - model.begin());
    };
    for (std::size_t i = 0; i < model.size(); ++i) {
        if (!probed(i))
            continue;
        for (const ByteOffset probe : { model[i] - 1, model[i], model[i] + 1 })
            require(index.countAtOrBelow(probe) == countAtOrBelow(probe), "count at or below");
    }
    require(pimlai::OffsetIndex(index).toVector() == model, "a copy holds the same entries");
}

// Enough for five blocks of 64, each of a different mix of lengths, from the first 640 bytes.
constexpr std::size_t kMostUnevenOffsets = 5 * 64;

// Offsets far apart and unevenly so: each pair of input bytes is a distance, scaled by up to 2^40
// by the low bits of the first, so every length of stored distance is used.
std::vector<ByteOffset> unevenOffsets(std::string_view bytes)
{
    bytes = bytes.substr(0, 2 * kMostUnevenOffsets);
    std::vector<ByteOffset> offsets;
    ByteOffset offset = 0;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const auto scale = (static_cast<unsigned char>(bytes[i]) & 7) * 5;
        offset += static_cast<ByteOffset>(static_cast<unsigned char>(bytes[i + 1])) << scale;
        offsets.push_back(offset);
    }
    return offsets;
}

} // namespace

void checkScan(const FuzzReport& report)
{
    const std::string_view bytes = report.bytes;
    const std::size_t blockSize = bytes.empty() ? 1 : 1 + static_cast<unsigned char>(bytes[0]) % 17;
    require(pimlai::scanPageBreaks(report.path, blockSize).PageStart.toVector() == report.pageStart,
        "scan does not depend on the block size");
    checkIndex(report.index.PageStart, report.pageStart);

    // A scan asked to stop at a page has found exactly the pages up to it.
    const int lastPage = bytes.size() < 2 ? 1 : 1 + static_cast<unsigned char>(bytes[1]) % 8;
    const pimlai::PageIndex partial = pimlai::scanPageBreaks(report.path, blockSize, lastPage);
    const std::size_t found = std::min(report.pageStart.size(), static_cast<std::size_t>(lastPage));
    require(partial.PageStart.toVector()
            == std::vector<ByteOffset>(report.pageStart.begin(),
                report.pageStart.begin() + static_cast<std::ptrdiff_t>(found)),
        "a stopped scan holds the pages up to its last");
    require(partial.complete == (report.pageStart.size() < static_cast<std::size_t>(lastPage)),
        "a scan is complete when it found fewer pages than asked for");

    const std::vector<ByteOffset> uneven = unevenOffsets(bytes);
    pimlai::OffsetIndex unevenIndex;
    for (const ByteOffset offset : uneven)
        unevenIndex.push_back(offset);
    checkIndex(unevenIndex, uneven);
}

} // namespace fuzz
