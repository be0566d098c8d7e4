// The page scan and the page index, checked against plain vectors of offsets: all entries in
// order, and at entries picked from the input the entry by number, a cursor reading on and the
// count below; the same bytes also make an index of large, uneven offsets.

#include "fuzz_report.h"

#include "report/offset_index.h"
#include "report/page_index.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace fuzz {

using pimlai::ByteOffset;

namespace {

// Entries to a block: a cursor started at a probed entry reads on into the next block, rather
// than to the end, so the cost stays small whatever the entries.
constexpr std::size_t kBlockEntries = 64;

// The index against the model: all entries in order, and at three entries picked from the input
// the entry by number, a cursor reading on from it, and the count at or below it and its
// neighbours. Probing every entry of a long index, each lookup decoding its block up to the
// entry, was most of a run's time; other inputs probe other entries.
void checkIndex(
    const pimlai::OffsetIndex& index, const std::vector<ByteOffset>& model, std::uint64_t seed)
{
    require(index.size() == model.size(), "as many entries as offsets added");
    require(index.toVector() == model, "the entries in order");
    const auto countAtOrBelow = [&](ByteOffset offset) {
        return static_cast<std::size_t>(
            std::upper_bound(model.begin(), model.end(), offset) - model.begin());
    };
    const std::size_t size = model.size();
    const auto readOn = [&](std::size_t first, std::size_t end) {
        pimlai::OffsetIndex::Cursor cursor(index, first);
        for (std::size_t i = first; i < end; ++i)
            require(
                !cursor.atEnd() && cursor.next() == model[i], "a cursor reads on from any entry");
        require(cursor.atEnd() == (end == size), "a cursor ends with the entries");
    };
    if (size == 0)
        return;
    // One entry anywhere, one at the first or last place of a block, one at either end.
    const std::size_t block
        = pick(seed, 3, (size + kBlockEntries - 1) / kBlockEntries) * kBlockEntries;
    const std::size_t blockEdge
        = pick(seed, 4, 2) == 0 ? block : std::min(size - 1, block + kBlockEntries - 1);
    const std::size_t either = pick(seed, 5, 2) == 0 ? 0 : size - 1;
    for (const std::size_t i : { pick(seed, 1, size), blockEdge, either }) {
        require(index.at(i) == model[i], "entry i by number");
        readOn(i, std::min(size, (i / kBlockEntries + 1) * kBlockEntries + 2));
        for (const ByteOffset probe : { model[i] - 1, model[i], model[i] + 1 })
            require(index.countAtOrBelow(probe) == countAtOrBelow(probe), "count at or below");
    }
    // Copying an index copies all its blocks: one input in four checks a copy.
    if (pick(seed, 6, 4) == 0)
        require(pimlai::OffsetIndex(index).toVector() == model, "a copy holds the same entries");
}

// Enough for three blocks of 64, from the first 384 bytes.
constexpr std::size_t kMostUnevenOffsets = 3 * kBlockEntries;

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
    const std::size_t blockSize = bytes.empty() ? 1 : 1 + static_cast<unsigned char>(bytes[0]) % 61;
    require(pimlai::scanPageBreaks(report.path, blockSize).PageStart.toVector() == report.pageStart,
        "scan does not depend on the block size");
    checkIndex(report.index.PageStart, report.pageStart, report.seed);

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
    checkIndex(unevenIndex, uneven, report.seed ^ 1);
}

} // namespace fuzz
