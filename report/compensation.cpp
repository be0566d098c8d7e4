#include "compensation.h"

#include <bit>
#include <cstdint>
#include <cstring>

namespace pimlai {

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

namespace {

// E0 is never a continuation byte, so wherever E0 B8 or E0 B9 and a continuation byte stand in a
// line they are one character, whatever bad bytes come before them.
bool markTail(unsigned char second, unsigned char third) noexcept
{
    return (second | 1u) == 0xB9 && isThaiMarkUtf8(second, third);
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
// three-byte marks can grow. Returns the end of the result. debt carries the state from the part
// of the line before this one, and on to the next.
//
// This is the repair rule of walkRepair with Utf8Steps, taken apart for speed: Thai text is runs
// of three-byte letters between spaces, and only the bytes E0 B8 xx and E0 B9 xx can be marks.
// The fuzz target holds it to the plain rule.
char* compensateUtf8Into(
    std::string_view line, CompensationWidth width, char* out, MarkDebt& debt) noexcept
{
    const auto* p = reinterpret_cast<const unsigned char*>(line.data());
    const std::size_t n = line.size();
    // Spaces are inserted at few places, so the line is copied in spans between them.
    std::size_t copied = 0;
    int run = debt.run;
    std::size_t marks = debt.marks;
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
    debt = { run, marks };
    return out + (n - copied);
}

char* compensateUtf8Into(std::string_view line, CompensationWidth width, char* out) noexcept
{
    MarkDebt debt;
    return compensateUtf8Into(line, width, out, debt);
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
    // The byte at `column` is taken in too, because the spaces a gap adds stand before the space
    // that completes it.
    std::size_t inserted = 0;
    MarkDebt debt;
    walkRepair<Cp874Steps>(line.substr(0, column + 1), width, debt,
        [&](std::size_t spaces, std::string_view, const RepairStep&) {
            inserted += spaces;
            return true;
        });
    return column + inserted;
}

void Compensator::feed(std::string_view piece, std::string& out)
{
    // In a local, which the output cannot alias, to keep it in registers. Spaces are inserted at
    // few places, so the piece is copied in spans between them.
    MarkDebt debt = debt_;
    std::size_t copied = 0;
    for (std::size_t i = 0; i < piece.size(); ++i) {
        const auto byte = static_cast<unsigned char>(piece[i]);
        if (byte == ' ') {
            if (const std::size_t paid = debt.space(width_); paid > 0) {
                out.append(piece.data() + copied, i - copied);
                out.append(paid, ' ');
                copied = i;
            }
        } else {
            debt.other(IsThaiMark(byte));
        }
    }
    out.append(piece.data() + copied, piece.size() - copied);
    debt_ = debt;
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
            compensateUtf8Into(part, width_, out.data(), debt_) - out.data()));
    } else {
        Compensator compensator(width_, debt_);
        compensator.feed(part, out);
        debt_ = compensator.debt();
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
