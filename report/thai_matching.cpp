#include "thai_matching.h"

#include <algorithm>

namespace pimlai {

bool MatchToken::sameAs(const MatchToken& other) const noexcept
{
    if (marks != other.marks)
        return false;
    if (!marks)
        return unit == other.unit;
    return count == other.count
        && std::equal(mark.begin(), mark.begin() + count, other.mark.begin());
}

bool MatchToken::holds(const MatchToken& part) const noexcept
{
    return marks && part.marks
        && std::includes(
            mark.begin(), mark.begin() + count, part.mark.begin(), part.mark.begin() + part.count);
}

int MatchToken::nikhahits() const noexcept
{
    return marks ? static_cast<int>(std::count(mark.begin(), mark.begin() + count, kNikhahit)) : 0;
}

namespace {

// A sara am typed before the tone mark of its letter (นำ้ for น้ำ) is a common slip: such marks
// are taken as typed before it, where they stand in the marks of the letter.
std::vector<MatchUnit> marksBeforeSaraAm(std::vector<MatchUnit> units)
{
    for (std::size_t i = 0; i < units.size(); ++i) {
        if (units[i] != kSaraAm)
            continue;
        std::size_t end = i + 1;
        while (end < units.size() && isMarkUnit(units[end]))
            ++end;
        std::rotate(units.begin() + static_cast<std::ptrdiff_t>(i),
            units.begin() + static_cast<std::ptrdiff_t>(i + 1),
            units.begin() + static_cast<std::ptrdiff_t>(end));
        i = end - 1;
    }
    return units;
}

} // namespace

MatchForm::MatchForm(const std::vector<MatchUnit>& typed)
{
    const std::vector<MatchUnit> units = marksBeforeSaraAm(typed);
    std::size_t i = 0;
    while (i < units.size()) {
        MatchToken token;
        if (!isMarkUnit(units[i]) && units[i] != kSaraAm) {
            token.unit = units[i++];
            tokens_.push_back(token);
            continue;
        }
        token.marks = true;
        bool fits = true;
        while (i < units.size() && isMarkUnit(units[i]))
            fits = token.add(units[i++]) && fits;
        const bool saraAm = i < units.size() && units[i] == kSaraAm;
        if (saraAm) {
            fits = token.add(kNikhahit) && fits;
            ++i;
        }
        if (!fits) {
            // No letter of a report bears so many marks.
            tokens_.assign(1, MatchToken { false, kBadUnit });
            break;
        }
        tokens_.push_back(token);
        if (saraAm)
            tokens_.push_back(MatchToken { false, kSaraAa });
    }
    for (const MatchToken& token : tokens_) {
        const std::size_t contractible = units_.empty() ? 0 : contractibleBefore_.back();
        const auto index = static_cast<std::size_t>(&token - tokens_.data());
        if (token.marks) {
            for (std::uint8_t k = 0; k < token.count; ++k) {
                units_.push_back(token.mark[k]);
                contractibleBefore_.push_back(contractible);
                tokenOfUnit_.push_back(index);
            }
            continue;
        }
        tokenOfUnit_.push_back(index);
        // A sara aa right after marks with a nikhahit can be a sara am in the report: then the
        // characters before it are one fewer.
        const bool contracts = token.unit == kSaraAa && !units_.empty()
            && &token != &tokens_.front() && (&token - 1)->nikhahits() > 0;
        units_.push_back(token.unit);
        contractibleBefore_.push_back(contractible + (contracts ? 1 : 0));
    }
}

std::size_t MatchForm::fewestBefore(std::size_t i) const noexcept
{
    if (isMarkUnit(units_[i]))
        return 0;
    return i - std::min(i, contractibleBefore_[i]);
}

std::size_t MatchForm::mostBefore(std::size_t i) const noexcept
{
    // A mark can stand anywhere among the marks of its letter, and the first letter's marks in
    // the report can be more than the query's.
    constexpr std::size_t kExtraMarks = MatchToken::kMaxMarks;
    const bool firstMarks = !tokens_.empty() && tokens_.front().marks;
    if (isMarkUnit(units_[i]))
        return units_.size() + (firstMarks ? kExtraMarks : 0);
    return i + (firstMarks ? kExtraMarks : 0);
}

MatchUnit MatchForm::otherForm(MatchUnit unit, bool matchCase) noexcept
{
    if (unit == kSaraAa || unit == kNikhahit)
        return kSaraAm;
    if (unit >= '0' && unit <= '9')
        return 0xF0 + (unit - '0');
    if (!matchCase && unit >= 'a' && unit <= 'z')
        return unit - ('a' - 'A');
    return unit;
}

} // namespace pimlai
