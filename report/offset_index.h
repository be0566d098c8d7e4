#pragma once

#include "report_file.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <span>
#include <vector>

namespace pimlai {

// An ascending list of byte offsets (where lines or pages start) kept in little memory: every
// 64th offset is stored whole and the others as the distance from the one before, in as few
// bytes as that distance needs. Lines of a report are short, so an entry takes a little over one
// byte on average; memory grows in fixed chunks, so adding never copies what is stored.
class OffsetIndex {
public:
    OffsetIndex() = default;
    OffsetIndex(OffsetIndex&&) noexcept = default;
    OffsetIndex& operator=(OffsetIndex&&) noexcept = default;
    OffsetIndex(const OffsetIndex& other);
    OffsetIndex& operator=(const OffsetIndex& other);

    // Adds an offset at the end. Throws std::invalid_argument for an offset below the last one
    // or below zero.
    void push_back(ByteOffset offset);
    // Adds offsets at the end, as push_back one by one would, only faster: an index pass adds
    // millions. On a bad offset the ones before it stay added.
    void append(std::span<const ByteOffset> offsets);
    void clear() noexcept;

    std::size_t size() const noexcept { return size_; }
    bool empty() const noexcept { return size_ == 0; }
    ByteOffset back() const noexcept { return last_; }

    // Entry i; throws std::out_of_range past the end.
    ByteOffset at(std::size_t i) const;
    ByteOffset operator[](std::size_t i) const { return at(i); }

    // The number of entries at or below offset: the entry a position falls in is
    // countAtOrBelow(position) - 1 when the first entry is 0.
    std::size_t countAtOrBelow(ByteOffset offset) const;

    // Bytes held for the entries, the fixed part of the object left out.
    std::size_t memoryBytes() const noexcept;

    std::vector<ByteOffset> toVector() const;

    // Reads entries one after another from a start entry, without a search for each.
    class Cursor {
    public:
        Cursor(const OffsetIndex& index, std::size_t first);
        bool atEnd() const noexcept { return next_ >= index_->size_; }
        // The entry the cursor is on, then moves to the one after it.
        ByteOffset next();

    private:
        const OffsetIndex* index_;
        std::size_t next_;
        ByteOffset value_ = 0;
        const std::uint8_t* bytes_ = nullptr;
    };

private:
    static constexpr std::size_t kBlockEntries = 64;
    // Chunks start small, so that a short page costs little; a long index continues in chunks
    // the size of a huge page, which the system can map in one fault instead of five hundred.
    static constexpr std::size_t kChunkSize = 64 * 1024;
    static constexpr std::size_t kBigChunkSize = 2 * 1024 * 1024;
    static constexpr std::size_t kSmallChunks = 32;
    // Longest encoding of one distance: 7 bits a byte for 63 bits.
    static constexpr std::size_t kMaxVarint = 9;

    struct Block {
        ByteOffset first;
        // Where the distances of entries 1 to 63 of the block begin.
        const std::uint8_t* deltas;
    };

    void appendByte(std::uint8_t byte);
    void addChunk();

    struct FreeChunk {
        void operator()(std::uint8_t* chunk) const noexcept;
    };
    static ByteOffset decode(const std::uint8_t*& p) noexcept;

    std::deque<Block> blocks_;
    std::vector<std::unique_ptr<std::uint8_t[], FreeChunk>> chunks_;
    std::size_t chunkSize_ = 0;
    std::size_t chunkBytes_ = 0; // all chunks together
    std::size_t chunkUsed_ = 0;
    std::size_t size_ = 0;
    ByteOffset last_ = 0;
};

} // namespace pimlai
