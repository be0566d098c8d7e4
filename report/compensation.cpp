#include "compensation.h"

#include <bit>
#include <cstdint>
#include <cstring>

namespace pimlai {

bool IsThaiMark(unsigned char byte) noexcept
{
    return byte == 0xD1 || (byte >= 0xD4 && byte <= 0xDB) || (byte >= 0xE7 && byte <= 0xEE);
}

std::string compensate(std::string_view line, CompensationWidth width)
{
    std::string result;
    compensate(line, width, result);
    return result;
}

void compensate(std::string_view line, CompensationWidth width, std::string& result)
{
    result.clear();
    result.reserve(line.size() + line.size() / 8);
    Compensator(width).feed(line, result);
}

bool IsThaiMarkCharacter(char32_t character) noexcept
{
    return character == 0x0E31 || (character >= 0x0E34 && character <= 0x0E3A)
        || (character >= 0x0E47 && character <= 0x0E4E);
}

namespace {

// The marks by the last six bits of their UTF-8 form E0 B8 xx or E0 B9 xx: B8 B1, B8 B4 to
// B8 BA and B9 87 to B9 8E.
constexpr std::uint64_t kMarksAfterB8
    = (std::uint64_t { 1 } << 0x31) | (std::uint64_t { 0x7F } << 0x34);
constexpr std::uint64_t kMarksAfterB9 = std::uint64_t { 0xFF } << 0x07;

// E0 is never a continuation byte, so wherever E0 B8 or E0 B9 and a continuation byte stand in a
// line they are one character, whatever bad bytes come before them.
bool markTail(unsigned char second, unsigned char third) noexcept
{
    const std::uint64_t marks = second == 0xB8 ? kMarksAfterB8 : second == 0xB9 ? kMarksAfterB9 : 0;
    return ((marks >> (third & 0x3Fu)) & 1u) != 0;
}

// True for E0 and two continuation bytes at p: a Thai letter or mark, another character or a bad
// sequence, but no space and no start of a mark in any case.
bool e0Character(const unsigned char* p, std::size_t left) noexcept
{
    if (left >= 4) {
        std::uint32_t word;
        std::memcpy(&word, p, sizeof word);
        if constexpr (std::endian::native == std::endian::little)
            return (word & 0x00C0C0FFu) == 0x008080E0u;
    }
    return left >= 3 && p[0] == 0xE0 && (p[1] & 0xC0u) == 0x80 && (p[2] & 0xC0u) == 0x80;
}

// compensateUtf8 into out, which has room for the line and a third more, the most a line of
// three-byte marks can grow. Returns the end of the result. run and marks carry the state from
// the part of the line before this one, and on to the next.
char* compensateUtf8Into(std::string_view line, CompensationWidth width, char* out, int& runState,
    std::size_t& marksState) noexcept
{
    const auto* p = reinterpret_cast<const unsigned char*>(line.data());
    const std::size_t n = line.size();
    // Spaces are inserted at few places, so the line is copied in spans between them.
    std::size_t copied = 0;
    int run = runState;
    std::size_t marks = marksState;
    for (std::size_t i = 0; i < n;) {
        if (p[i] == ' ') {
            if (++run == width) {
                if (marks > 0) {
                    std::memcpy(out, line.data() + copied, i - copied);
                    out += i - copied;
                    std::memset(out, ' ', marks);
                    out += marks;
                    copied = i;
                }
                run = 0;
                marks = 0;
            }
            ++i;
        } else {
            run = 0;
            if (e0Character(p + i, n - i)) {
                // Thai words come in runs of letters.
                do {
                    marks += markTail(p[i + 1], p[i + 2]) ? 1u : 0u;
                    i += 3;
                } while (e0Character(p + i, n - i));
            } else {
                ++i;
            }
        }
    }
    std::memcpy(out, line.data() + copied, n - copied);
    runState = run;
    marksState = marks;
    return out + (n - copied);
}

char* compensateUtf8Into(std::string_view line, CompensationWidth width, char* out) noexcept
{
    int run = 0;
    std::size_t marks = 0;
    return compensateUtf8Into(line, width, out, run, marks);
}

} // namespace

std::string compensateUtf8(std::string_view line, CompensationWidth width)
{
    if (width < 1 || line.empty())
        return std::string(line);
    const std::size_t most = line.size() + line.size() / 3;
    // Lines of common length are built on the stack and copied at their exact length.
    constexpr std::size_t kStackBytes = 8192;
    if (most <= kStackBytes) {
        char bytes[kStackBytes];
        return std::string(bytes, compensateUtf8Into(line, width, bytes));
    }
    std::string result(most, '\0');
    result.resize(
        static_cast<std::size_t>(compensateUtf8Into(line, width, result.data()) - result.data()));
    return result;
}

void compensateUtf8(std::string_view line, CompensationWidth width, std::string& out)
{
    if (width < 1 || line.empty()) {
        out.assign(line);
        return;
    }
    out.resize(line.size() + line.size() / 3);
    out.resize(static_cast<std::size_t>(compensateUtf8Into(line, width, out.data()) - out.data()));
}

std::size_t compensatedColumn(std::string_view line, std::size_t column, CompensationWidth width)
{
    if (column >= line.size())
        return compensate(line, width).size();
    // The same walk as compensate, counting instead of copying; the byte at `column` is taken in
    // too, because the spaces a gap adds stand before the space that completes it.
    std::size_t inserted = 0;
    int run = 0;
    std::size_t marks = 0;
    for (std::size_t i = 0; i <= column; ++i) {
        const auto byte = static_cast<unsigned char>(line[i]);
        if (byte == ' ') {
            if (++run == width) {
                inserted += marks;
                run = 0;
                marks = 0;
            }
        } else {
            run = 0;
            if (IsThaiMark(byte))
                ++marks;
        }
    }
    return column + inserted;
}

void Compensator::feed(std::string_view piece, std::string& out)
{
    for (const char c : piece) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte == ' ') {
            if (++run_ == width_) {
                out.append(marks_, ' ');
                run_ = 0;
                marks_ = 0;
            }
        } else {
            run_ = 0;
            if (IsThaiMark(byte))
                ++marks_;
        }
        out.push_back(c);
    }
}

} // namespace pimlai

namespace pimlai {

void LineCompensator::feed(std::string_view part, std::string& out)
{
    out.clear();
    if (width_ < 1) {
        out.assign(part);
    } else if (encoding_ == ReportEncoding::Utf8) {
        out.resize(part.size() + part.size() / 3);
        out.resize(static_cast<std::size_t>(
            compensateUtf8Into(part, width_, out.data(), run_, marks_) - out.data()));
    } else {
        Compensator compensator(width_, run_, marks_);
        compensator.feed(part, out);
        run_ = compensator.run();
        marks_ = compensator.marks();
    }
}

std::size_t linePartEnd(std::string_view bytes, ReportEncoding encoding) noexcept
{
    if (encoding != ReportEncoding::Utf8)
        return bytes.size();
    // A cut before a byte that starts a character, or before a continuation byte that no lead
    // byte within reach could take, leaves every sequence, good or bad, as it is in the line.
    const auto continuation
        = [&](std::size_t i) { return (static_cast<unsigned char>(bytes[i]) & 0xC0u) == 0x80u; };
    if (bytes.empty() || static_cast<unsigned char>(bytes.back()) < 0x80)
        return bytes.size();
    for (std::size_t end = bytes.size(); end > 0 && bytes.size() - end < 4; --end)
        if (!continuation(end - 1))
            return end - 1;
    return bytes.size();
}

} // namespace pimlai
