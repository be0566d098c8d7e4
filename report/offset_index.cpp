#include "offset_index.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <new>
#include <stdexcept>
#include <string>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace pimlai {

OffsetIndex::OffsetIndex(const OffsetIndex& other)
{
    *this = other;
}

OffsetIndex& OffsetIndex::operator=(const OffsetIndex& other)
{
    if (this == &other)
        return *this;
    // The chunks are copied byte for byte, and the blocks pointed at the same places in the new
    // chunks: a window hands its page index to a dialog, and building it again entry by entry
    // took longer than the dialog took to draw.
    OffsetIndex copy;
    copy.blocks_ = other.blocks_;
    const std::less_equal<const std::uint8_t*> atOrBefore;
    std::size_t block = 0;
    for (std::size_t c = 0; c < other.chunks_.size(); ++c) {
        copy.addChunk();
        const std::uint8_t* const from = other.chunks_[c].get();
        std::uint8_t* const to = copy.chunks_[c].get();
        const std::uint8_t* const end = from + copy.chunkSize_;
        // Every chunk begins with a block, and the blocks follow the chunks' order.
        std::size_t last = block;
        for (; block < other.blocks_.size() && atOrBefore(from, other.blocks_[block].deltas)
             && !atOrBefore(end, other.blocks_[block].deltas);
             ++block) {
            copy.blocks_[block].deltas = to + (other.blocks_[block].deltas - from);
            last = block;
        }
        std::size_t used = other.chunkUsed_;
        if (c + 1 < other.chunks_.size()) {
            // A block before the last is full: the chunk's bytes end with its distances.
            const std::uint8_t* p = other.blocks_[last].deltas;
            for (std::size_t k = 1; k < kBlockEntries; ++k)
                decode(p);
            used = static_cast<std::size_t>(p - from);
        }
        std::memcpy(to, from, used);
    }
    copy.chunkUsed_ = other.chunkUsed_;
    copy.size_ = other.size_;
    copy.last_ = other.last_;
    *this = std::move(copy);
    return *this;
}

void OffsetIndex::clear() noexcept
{
    blocks_.clear();
    chunks_.clear();
    chunkSize_ = 0;
    chunkBytes_ = 0;
    chunkUsed_ = 0;
    size_ = 0;
    last_ = 0;
}

void OffsetIndex::FreeChunk::operator()(std::uint8_t* chunk) const noexcept
{
    std::free(chunk);
}

void OffsetIndex::addChunk()
{
    const bool big = chunks_.size() >= kSmallChunks;
    const std::size_t size = big ? kBigChunkSize : kChunkSize;
    void* chunk = big ? std::aligned_alloc(kBigChunkSize, size) : std::malloc(size);
    if (!chunk)
        throw std::bad_alloc();
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    if (big)
        ::madvise(chunk, size, MADV_HUGEPAGE); // a hint only: without it the chunk still works
#endif
    chunks_.emplace_back(static_cast<std::uint8_t*>(chunk));
    chunkSize_ = size;
    chunkBytes_ += size;
    chunkUsed_ = 0;
}

void OffsetIndex::appendByte(std::uint8_t byte)
{
    chunks_.back()[chunkUsed_++] = byte;
}

void OffsetIndex::push_back(ByteOffset offset)
{
    if (offset < 0 || (size_ > 0 && offset < last_))
        throw std::invalid_argument(
            "offsets must ascend: " + std::to_string(offset) + " after " + std::to_string(last_));
    if (size_ % kBlockEntries == 0) {
        // A block's distances never cross a chunk, so reading them is plain pointer work.
        if (chunkSize_ - chunkUsed_ < (kBlockEntries - 1) * kMaxVarint)
            addChunk();
        blocks_.push_back({ offset, chunks_.back().get() + chunkUsed_ });
    } else {
        auto delta = static_cast<std::uint64_t>(offset - last_);
        while (delta >= 0x80) {
            appendByte(static_cast<std::uint8_t>(delta | 0x80));
            delta >>= 7;
        }
        appendByte(static_cast<std::uint8_t>(delta));
    }
    last_ = offset;
    ++size_;
}

void OffsetIndex::append(std::span<const ByteOffset> offsets)
{
    std::size_t i = 0;
    while (i < offsets.size()) {
        if (size_ % kBlockEntries == 0) {
            push_back(offsets[i++]);
            continue;
        }
        // The rest of the block holds distances only, in room set aside when the block began.
        const std::size_t room
            = std::min(offsets.size() - i, kBlockEntries - size_ % kBlockEntries);
        std::uint8_t* const begin = chunks_.back().get() + chunkUsed_;
        std::uint8_t* out = begin;
        ByteOffset last = last_;
        std::size_t k = 0;
        for (; k < room; ++k) {
            // Eight short distances at a time, packed into one store.
            while (room - k >= 8) {
                const ByteOffset* const at = offsets.data() + i + k;
                std::uint64_t packed = 0;
                std::uint64_t any = 0;
                ByteOffset before = last;
                for (unsigned j = 0; j < 8; ++j) {
                    const auto delta = static_cast<std::uint64_t>(at[j] - before);
                    any |= delta;
                    packed |= delta << (8 * j);
                    before = at[j];
                }
                if (any >= 0x80)
                    break;
                std::memcpy(out, &packed, sizeof packed);
                out += 8;
                last = before;
                k += 8;
            }
            if (k == room)
                break;
            const ByteOffset offset = offsets[i + k];
            auto delta = static_cast<std::uint64_t>(offset - last);
            // Most lines are shorter than 128 bytes; an offset below the last one wraps round
            // to a huge distance and so takes the slow way, where it is caught.
            if (delta < 0x80) {
                *out++ = static_cast<std::uint8_t>(delta);
                last = offset;
                continue;
            }
            if (offset < last)
                break;
            while (delta >= 0x80) {
                *out++ = static_cast<std::uint8_t>(delta | 0x80);
                delta >>= 7;
            }
            *out++ = static_cast<std::uint8_t>(delta);
            last = offset;
        }
        chunkUsed_ += static_cast<std::size_t>(out - begin);
        last_ = last;
        size_ += k;
        i += k;
        if (k < room)
            push_back(offsets[i]); // throws, naming the offset
    }
}

ByteOffset OffsetIndex::decode(const std::uint8_t*& p) noexcept
{
    std::uint64_t value = 0;
    unsigned shift = 0;
    for (;; shift += 7) {
        const std::uint8_t byte = *p++;
        value |= static_cast<std::uint64_t>(byte & 0x7F) << shift;
        if (byte < 0x80)
            return static_cast<ByteOffset>(value);
    }
}

ByteOffset OffsetIndex::at(std::size_t i) const
{
    if (i >= size_)
        throw std::out_of_range(
            "offset entry " + std::to_string(i) + " of " + std::to_string(size_));
    const Block& block = blocks_[i / kBlockEntries];
    ByteOffset value = block.first;
    const std::uint8_t* p = block.deltas;
    for (std::size_t k = i % kBlockEntries; k > 0; --k)
        value += decode(p);
    return value;
}

std::size_t OffsetIndex::countAtOrBelow(ByteOffset offset) const
{
    // The first block whose first entry lies above offset; the answer is in the block before.
    const auto above = std::upper_bound(blocks_.begin(), blocks_.end(), offset,
        [](ByteOffset value, const Block& block) { return value < block.first; });
    if (above == blocks_.begin())
        return 0;
    const auto blockNumber = static_cast<std::size_t>(above - blocks_.begin()) - 1;
    const std::size_t first = blockNumber * kBlockEntries;
    const std::size_t end = std::min(size_, first + kBlockEntries);
    ByteOffset value = blocks_[blockNumber].first;
    const std::uint8_t* p = blocks_[blockNumber].deltas;
    std::size_t count = first + 1;
    for (; count < end; ++count) {
        value += decode(p);
        if (value > offset)
            break;
    }
    return count;
}

std::size_t OffsetIndex::memoryBytes() const noexcept
{
    return chunkBytes_ + blocks_.size() * sizeof(Block) + chunks_.capacity() * sizeof(chunks_[0]);
}

std::vector<ByteOffset> OffsetIndex::toVector() const
{
    std::vector<ByteOffset> out;
    out.reserve(size_);
    for (Cursor c(*this, 0); !c.atEnd();)
        out.push_back(c.next());
    return out;
}

OffsetIndex::Cursor::Cursor(const OffsetIndex& index, std::size_t first)
    : index_(&index)
    , next_(first)
{
    if (first < index.size_) {
        const Block& block = index.blocks_[first / kBlockEntries];
        value_ = block.first;
        bytes_ = block.deltas;
        for (std::size_t k = first % kBlockEntries; k > 0; --k)
            value_ += decode(bytes_);
    }
}

ByteOffset OffsetIndex::Cursor::next()
{
    if (atEnd())
        throw std::out_of_range("offset cursor past the last entry");
    const ByteOffset current = value_;
    ++next_;
    if (next_ < index_->size_) {
        if (next_ % kBlockEntries == 0) {
            const Block& block = index_->blocks_[next_ / kBlockEntries];
            value_ = block.first;
            bytes_ = block.deltas;
        } else {
            value_ += decode(bytes_);
        }
    }
    return current;
}

} // namespace pimlai
