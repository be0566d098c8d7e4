#include "report/offset_index.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <span>
#include <stdexcept>
#include <vector>

namespace {

using pimlai::ByteOffset;
using pimlai::OffsetIndex;

OffsetIndex indexOf(const std::vector<ByteOffset>& offsets)
{
    OffsetIndex index;
    for (const ByteOffset o : offsets)
        index.push_back(o);
    return index;
}

// Offsets with distances of every encoded length, equal neighbours, and enough entries to fill
// several blocks and chunks.
std::vector<ByteOffset> mixedOffsets(std::size_t count, std::uint32_t seed)
{
    std::mt19937_64 random(seed);
    std::vector<ByteOffset> offsets;
    ByteOffset at = 0;
    for (std::size_t i = 0; i < count; ++i) {
        offsets.push_back(at);
        switch (random() % 6) {
        case 0:
            break; // two lines starting at the same place cannot happen, equal pages can
        case 1:
            at += 1;
            break;
        case 2:
            at += static_cast<ByteOffset>(random() % 128);
            break;
        case 3:
            at += static_cast<ByteOffset>(random() % 20000);
            break;
        case 4:
            at += static_cast<ByteOffset>(random() % (ByteOffset { 1 } << 40));
            break;
        default:
            at += 81;
            break;
        }
    }
    return offsets;
}

TEST(OffsetIndex, ReadsBackWhatWasAdded)
{
    for (const std::size_t count : { 0UL, 1UL, 63UL, 64UL, 65UL, 200'000UL }) {
        SCOPED_TRACE(count);
        const auto offsets = mixedOffsets(count, static_cast<std::uint32_t>(count));
        const OffsetIndex index = indexOf(offsets);
        ASSERT_EQ(index.size(), offsets.size());
        EXPECT_EQ(index.toVector(), offsets);
        for (std::size_t i = 0; i < offsets.size(); i += 1 + i / 7)
            ASSERT_EQ(index.at(i), offsets[i]) << i;
        if (!offsets.empty()) {
            EXPECT_EQ(index.back(), offsets.back());
            // A cursor started anywhere in a block walks on across blocks.
            for (const std::size_t start :
                { std::size_t { 0 }, offsets.size() / 2, offsets.size() - 1 }) {
                OffsetIndex::Cursor cursor(index, start);
                for (std::size_t i = start; i < offsets.size(); ++i)
                    ASSERT_EQ(cursor.next(), offsets[i]) << start << " " << i;
                EXPECT_TRUE(cursor.atEnd());
                EXPECT_THROW(cursor.next(), std::out_of_range);
            }
        }
        EXPECT_THROW((void)index.at(offsets.size()), std::out_of_range);
        const OffsetIndex copy = index;
        EXPECT_EQ(copy.toVector(), offsets);
    }
}

TEST(OffsetIndex, CountsEntriesAtOrBelowAnOffset)
{
    const std::vector<ByteOffset> offsets = mixedOffsets(1000, 7);
    const OffsetIndex index = indexOf(offsets);
    EXPECT_EQ(OffsetIndex().countAtOrBelow(5), 0U);
    for (std::size_t i = 0; i < offsets.size(); ++i) {
        for (const ByteOffset probe : { offsets[i] - 1, offsets[i], offsets[i] + 1 }) {
            const auto expected = static_cast<std::size_t>(
                std::upper_bound(offsets.begin(), offsets.end(), probe) - offsets.begin());
            ASSERT_EQ(index.countAtOrBelow(probe), expected) << probe;
        }
    }
}

TEST(OffsetIndex, RefusesDescendingOrNegativeOffsets)
{
    OffsetIndex index;
    EXPECT_THROW(index.push_back(-1), std::invalid_argument);
    index.push_back(10);
    EXPECT_THROW(index.push_back(9), std::invalid_argument);
    index.push_back(10);
    EXPECT_EQ(index.toVector(), (std::vector<ByteOffset> { 10, 10 }));
    index.clear();
    EXPECT_TRUE(index.empty());
    index.push_back(0);
    EXPECT_EQ(index.at(0), 0);
}

TEST(OffsetIndex, AppendAddsAsPushBackDoes)
{
    const auto offsets = mixedOffsets(5000, 3);
    // Pieces of every size, so that they begin and end anywhere within the blocks.
    OffsetIndex index;
    std::size_t at = 0;
    for (std::size_t piece = 0; at < offsets.size(); ++piece) {
        const std::size_t n = std::min(offsets.size() - at, piece % 130);
        index.append(std::span(offsets).subspan(at, n));
        at += n;
    }
    EXPECT_EQ(index.toVector(), offsets);
    EXPECT_EQ(index.memoryBytes(), indexOf(offsets).memoryBytes());

    // A descending offset is refused; those before it stay.
    OffsetIndex refused;
    refused.push_back(1);
    const std::vector<ByteOffset> bad { 5, 7, 6, 9 };
    EXPECT_THROW(refused.append(bad), std::invalid_argument);
    EXPECT_EQ(refused.toVector(), (std::vector<ByteOffset> { 1, 5, 7 }));
    refused.push_back(8);
    EXPECT_EQ(refused.at(3), 8);
}

// A copy holds the same entries in chunks of its own: either side goes on growing without the
// other seeing it, across the small chunks and the big ones that follow them.
TEST(OffsetIndex, CopiesStandOnTheirOwn)
{
    for (const std::size_t count : { 1UL, 64UL, 130'000UL, 1'500'000UL }) {
        SCOPED_TRACE(count);
        const auto offsets = mixedOffsets(count, static_cast<std::uint32_t>(count));
        OffsetIndex index = indexOf(offsets);
        OffsetIndex copy = index;
        EXPECT_EQ(copy.memoryBytes(), index.memoryBytes());
        copy.push_back(offsets.back() + 1);
        index.push_back(offsets.back() + 2);
        std::vector<ByteOffset> expected = offsets;
        expected.push_back(offsets.back() + 1);
        EXPECT_EQ(copy.toVector(), expected);
        EXPECT_EQ(copy.at(count - 1), offsets.back());
        expected.back() += 1;
        EXPECT_EQ(index.toVector(), expected);
        // Assigned over an index that had entries of its own.
        OffsetIndex assigned = indexOf(mixedOffsets(100, 9));
        assigned = index;
        EXPECT_EQ(assigned.toVector(), expected);
        EXPECT_EQ(assigned.countAtOrBelow(offsets.back()), index.countAtOrBelow(offsets.back()));
    }
}

// Lines of a report are tens of bytes long and form feeds may follow each other: both must
// cost well under two bytes an entry, the target for a page of millions of lines.
TEST(OffsetIndex, TakesLittleMemoryAnEntry)
{
    const struct {
        const char* name;
        ByteOffset distance;
        double maxBytesPerEntry;
    } cases[] = {
        { "form feeds only", 1, 1.5 },
        { "80-column lines", 82, 1.5 },
        { "long lines", 5000, 2.5 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OffsetIndex index;
        constexpr std::size_t kCount = 2'000'000;
        for (std::size_t i = 0; i < kCount; ++i)
            index.push_back(static_cast<ByteOffset>(i) * c.distance);
        EXPECT_LE(static_cast<double>(index.memoryBytes()) / kCount, c.maxBytesPerEntry);
        EXPECT_EQ(index.at(kCount - 1), static_cast<ByteOffset>(kCount - 1) * c.distance);
    }
}

} // namespace
