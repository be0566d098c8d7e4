#include "cell_reading.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <iterator>

namespace pimlai {

namespace {

struct Digit {
    int value = -1; // -1: not a digit
    std::size_t size = 0;
};

// An ASCII digit or a Thai one (U+0E50 to U+0E59, E0 B9 90 to E0 B9 99 in UTF-8).
Digit digitAt(std::string_view text, std::size_t at) noexcept
{
    if (at >= text.size())
        return {};
    const auto b = static_cast<unsigned char>(text[at]);
    if (b >= '0' && b <= '9')
        return { b - '0', 1 };
    if (b == 0xE0 && at + 2 < text.size() && static_cast<unsigned char>(text[at + 1]) == 0xB9) {
        const auto c = static_cast<unsigned char>(text[at + 2]);
        if (c >= 0x90 && c <= 0x99)
            return { c - 0x90, 3 };
    }
    return {};
}

std::string_view trimmed(std::string_view text) noexcept
{
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// Reads a run of digits at `at` into out (as ASCII); returns how many digits.
std::size_t readDigits(std::string_view text, std::size_t& at, std::string& out)
{
    std::size_t count = 0;
    while (at < text.size()) {
        // A run of ASCII digits at once, a Thai one by one.
        std::size_t end = at;
        while (end < text.size() && text[end] >= '0' && text[end] <= '9')
            ++end;
        if (end != at) {
            out.append(text.data() + at, end - at);
            count += end - at;
            at = end;
            continue;
        }
        const Digit d = digitAt(text, at);
        if (d.value < 0)
            break;
        out += static_cast<char>('0' + d.value);
        at += d.size;
        ++count;
    }
    return count;
}

// The same for the value of a few digits: value holds the first nine.
std::size_t readDigitValue(std::string_view text, std::size_t& at, int& value)
{
    std::size_t count = 0;
    value = 0;
    while (at < text.size()) {
        int digit = static_cast<unsigned char>(text[at]) - '0';
        if (digit >= 0 && digit <= 9) {
            ++at;
        } else {
            const Digit d = digitAt(text, at);
            if (d.value < 0)
                break;
            digit = d.value;
            at += d.size;
        }
        if (count < 9)
            value = value * 10 + digit;
        ++count;
    }
    return count;
}

// Digits with optional thousands separators and decimals, nothing else: added to digits, the
// digits of the whole part (wholeSize of them), then the point and the decimals when there are
// some.
bool readMagnitude(std::string_view text, std::string& digits, std::size_t& wholeSize)
{
    const std::size_t start = digits.size();
    std::size_t at = 0;
    std::size_t group = readDigits(text, at, digits);
    bool grouped = false;
    while (at < text.size() && text[at] == ',') {
        // The first group holds one to three digits, every later one exactly three.
        if (group == 0 || group > 3 || (grouped && group != 3))
            return false;
        grouped = true;
        ++at;
        group = readDigits(text, at, digits);
        if (group != 3)
            return false;
    }
    wholeSize = digits.size() - start;
    if (at < text.size() && text[at] == '.') {
        ++at;
        digits += '.';
        if (readDigits(text, at, digits) == 0)
            return false;
    }
    return at == text.size();
}

// The value of a plain number (see NumberCell) when it has few enough digits to be worked out
// exactly as from_chars would: up to 15 digits (below 2^53) over a power of ten up to 10^22 are
// both exact in a double, and their quotient is rounded once, to the nearest, as from_chars
// rounds.
std::optional<double> shortValue(std::string_view plain) noexcept
{
    static constexpr double kPowers[] = { 1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10,
        1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22 };
    const bool negative = !plain.empty() && plain.front() == '-';
    std::uint64_t digits = 0;
    std::size_t count = 0;
    std::size_t decimals = 0;
    bool point = false;
    for (std::size_t at = negative ? 1 : 0; at < plain.size(); ++at) {
        const char c = plain[at];
        if (c == '.') {
            point = true;
            continue;
        }
        if (++count > 15)
            return std::nullopt;
        digits = digits * 10 + static_cast<std::uint64_t>(c - '0');
        decimals += point ? 1 : 0;
    }
    if (count == 0 || decimals >= std::size(kPowers))
        return std::nullopt;
    const double value = static_cast<double>(digits) / kPowers[decimals];
    return negative ? -value : value;
}

// dd/mm/yyyy in ASCII digits (or with - or . twice), the form most reports print, read at once
// into date; false for any other text. The eight digits are checked together, without a branch
// for each.
bool dayMonthYear(std::string_view text, DateCell& date) noexcept
{
    if (text.size() != 10 || text[2] != text[5]
        || (text[2] != '/' && text[2] != '-' && text[2] != '.'))
        return false;
    const auto digit = [&](std::size_t at) { return static_cast<unsigned>(text[at] - '0'); };
    const unsigned d0 = digit(0), d1 = digit(1), d3 = digit(3), d4 = digit(4), d6 = digit(6),
                   d7 = digit(7), d8 = digit(8), d9 = digit(9);
    // A byte that is no digit gives a value above 9 (below '0' it wraps round).
    if ((d0 > 9) | (d1 > 9) | (d3 > 9) | (d4 > 9) | (d6 > 9) | (d7 > 9) | (d8 > 9) | (d9 > 9))
        return false;
    date.year = static_cast<int>(d6 * 1000 + d7 * 100 + d8 * 10 + d9);
    date.month = static_cast<int>(d3 * 10 + d4);
    date.day = static_cast<int>(d0 * 10 + d1);
    return true;
}

// The value of number's plain text; false when a double cannot hold it.
bool valueOf(NumberCell& number) noexcept
{
    if (const std::optional<double> value = shortValue(number.plain)) {
        number.value = *value;
        return true;
    }
    const char* end = number.plain.data() + number.plain.size();
    return std::from_chars(number.plain.data(), end, number.value).ec == std::errc();
}

// The forms reports print most, read in one pass: ASCII digits with thousands separators and
// decimals, with a minus before or after or parentheses around, and no spaces inside. plain gets
// what readNumber gives; false for anything else, which the reading digit by digit then takes
// (and may still accept).
bool readAsciiNumber(std::string_view text, std::string& plain)
{
    std::size_t at = 0;
    std::size_t end = text.size();
    bool negative = true;
    if (text.front() == '(' && text.back() == ')' && end >= 2) {
        ++at;
        --end;
    } else if (text.back() == '-') {
        --end;
    } else if (text.front() == '-') {
        ++at;
    } else {
        negative = false;
    }
    char out[48];
    out[0] = '-';
    std::size_t size = 1;
    bool nonZero = false;
    // The whole part, without leading zeros. The first group holds one to three digits, every
    // later one exactly three.
    std::size_t digits = 0;
    std::size_t group = 0;
    bool grouped = false;
    for (; at < end; ++at) {
        const char c = text[at];
        if (c >= '0' && c <= '9') {
            ++digits;
            ++group;
            if (c == '0' && size == 1)
                continue;
            if (size == sizeof out)
                return false;
            nonZero = nonZero || c != '0';
            out[size++] = c;
        } else if (c == ',') {
            if (group == 0 || group > 3 || (grouped && group != 3))
                return false;
            grouped = true;
            group = 0;
        } else {
            break;
        }
    }
    if (grouped && group != 3)
        return false;
    if (size == 1 && (digits > 0 || (at < end && text[at] == '.')))
        out[size++] = '0';
    if (at < end && text[at] == '.') {
        if (size == sizeof out)
            return false;
        out[size++] = '.';
        const std::size_t decimals = ++at;
        for (; at < end && text[at] >= '0' && text[at] <= '9'; ++at) {
            if (size == sizeof out)
                return false;
            nonZero = nonZero || text[at] != '0';
            out[size++] = text[at];
        }
        if (at == decimals)
            return false;
    }
    if (at != end || size == 1)
        return false;
    // A zero has no sign, however the report printed it.
    const std::size_t from = negative && nonZero ? 0 : 1;
    plain.assign(out + from, size - from);
    return true;
}

bool isLeapYear(int year) noexcept
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int daysInMonth(int year, int month) noexcept
{
    static constexpr int kDays[] = { 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31 };
    return month == 2 && isLeapYear(year) ? 29 : kDays[month - 1];
}

// Days since 1 January 1970 (proleptic Gregorian calendar).
std::int64_t daysFromCivil(int year, int month, int day) noexcept
{
    year -= month <= 2;
    const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    const auto yearOfEra = static_cast<unsigned>(year - era * 400);
    const unsigned dayOfYear
        = (153 * static_cast<unsigned>(month > 2 ? month - 3 : month + 9) + 2) / 5
        + static_cast<unsigned>(day) - 1;
    const unsigned dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + static_cast<std::int64_t>(dayOfEra) - 719468;
}

// Buddhist Era years above this are far beyond any Christian Era year a report prints.
constexpr int kBuddhistEraFrom = 2400;
constexpr int kBuddhistEraOffset = 543;

} // namespace

namespace {

// readNumber's plain number, without the value.
bool readPlainNumber(std::string_view cell, std::string& plain)
{
    std::string_view text = trimmed(cell);
    if (text.empty())
        return false;
    if (readAsciiNumber(text, plain))
        return true;
    bool negative = false;
    if (text.front() == '(' || text.back() == ')') {
        if (text.size() < 2 || text.front() != '(' || text.back() != ')')
            return false;
        negative = true;
        text = trimmed(text.substr(1, text.size() - 2));
    } else if (text.back() == '-') {
        negative = true;
        text = trimmed(text.substr(0, text.size() - 1));
    }
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        if (negative)
            return false;
        negative = text.front() == '-';
        text = trimmed(text.substr(1));
    }
    // Built in place: a minus, a zero for a number without whole digits, then the digits; what
    // is not needed of the first two goes at the end.
    plain.assign("-0");
    std::size_t wholeSize = 0;
    if (!readMagnitude(text, plain, wholeSize) || plain.size() == 2)
        return false;
    const std::size_t wholeEnd = 2 + wholeSize;
    std::size_t zeros = 0; // from the placed zero on
    while (1 + zeros < wholeEnd && plain[1 + zeros] == '0')
        ++zeros;
    // A zero has no sign, however the report printed it.
    bool zero = 1 + zeros == wholeEnd;
    for (std::size_t at = wholeEnd; at < plain.size(); ++at)
        zero = zero && (plain[at] == '0' || plain[at] == '.');
    // The whole part without leading zeros, or one zero.
    plain.erase(1, std::min(zeros, wholeEnd - 2));
    if (!negative || zero)
        plain.erase(0, 1);
    return true;
}

} // namespace

bool readNumber(std::string_view cell, NumberCell& number)
{
    return readPlainNumber(cell, number.plain) && valueOf(number);
}

bool readNumberText(std::string_view cell, NumberCell& number)
{
    // Up to 15 characters hold at most 15 digits, which a double always holds (see shortValue):
    // only a longer number is worked out to see that it fits.
    return readPlainNumber(cell, number.plain) && (number.plain.size() <= 15 || valueOf(number));
}

std::optional<NumberCell> readNumber(std::string_view cell)
{
    NumberCell number;
    if (!readNumber(cell, number))
        return std::nullopt;
    return number;
}

bool hasLeadingZero(std::string_view cell) noexcept
{
    const std::string_view text = trimmed(cell);
    const Digit first = digitAt(text, 0);
    return first.value == 0 && digitAt(text, first.size).value >= 0;
}

std::optional<DateCell> readDate(std::string_view cell)
{
    const std::string_view text = trimmed(cell);
    DateCell date;
    std::size_t yearDigits = 4;
    if (!dayMonthYear(text, date)) {
        std::size_t at = 0;
        if (readDigitValue(text, at, date.day) - 1 > 1 || at >= text.size())
            return std::nullopt;
        const char separator = text[at];
        if (separator != '/' && separator != '-' && separator != '.')
            return std::nullopt;
        ++at;
        if (readDigitValue(text, at, date.month) - 1 > 1 || at >= text.size()
            || text[at] != separator)
            return std::nullopt;
        ++at;
        yearDigits = readDigitValue(text, at, date.year);
        if (at != text.size() || (yearDigits != 2 && yearDigits != 4))
            return std::nullopt;
    }

    if (yearDigits == 2)
        date.year += 2500 - kBuddhistEraOffset;
    else if (date.year > kBuddhistEraFrom)
        date.year -= kBuddhistEraOffset;
    if (date.year < kFirstDateYear || date.month < 1 || date.month > 12 || date.day < 1
        || date.day > daysInMonth(date.year, date.month))
        return std::nullopt;
    return date;
}

void isoDate(DateCell date, std::string& out)
{
    // Two digits at a time, from a table of the hundred pairs.
    static constexpr auto kPairs = [] {
        std::array<char, 200> pairs {};
        for (int i = 0; i < 100; ++i) {
            pairs[static_cast<std::size_t>(2 * i)] = static_cast<char>('0' + i / 10);
            pairs[static_cast<std::size_t>(2 * i + 1)] = static_cast<char>('0' + i % 10);
        }
        return pairs;
    }();
    const auto put
        = [](char* at, int value) { std::memcpy(at, kPairs.data() + 2 * (value % 100), 2); };
    out.resize(10); // written in place, in the room of the date before
    char* text = out.data();
    const int year = date.year % 10000;
    put(text, year / 100);
    put(text + 2, year);
    text[4] = '-';
    put(text + 5, date.month);
    text[7] = '-';
    put(text + 8, date.day);
}

std::string isoDate(DateCell date)
{
    std::string text;
    isoDate(date, text);
    return text;
}

std::int64_t spreadsheetDay(DateCell date) noexcept
{
    const std::int64_t days = daysFromCivil(date.year, date.month, date.day)
        - daysFromCivil(kFirstDateYear - 1, 12, 30);
    // Before 1 March 1900 the spreadsheet's missing leap day has not yet been counted.
    return date.year == kFirstDateYear && date.month <= 2 ? days - 1 : days;
}

} // namespace pimlai
