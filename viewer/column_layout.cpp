/*
 * Keeps a row of boundary lines and the spans between them, each a named column or a gap. Span i
 * lies between boundaries i and i + 1, so there is one span fewer than boundaries, and none for a
 * lone line. Edits change both lists together to keep this true and the boundaries strictly
 * ascending.
 */
#include "column_layout.h"

#include <algorithm>

namespace pimlai {

// Ranges count from 1 and include both ends; boundaries count from 0. Columns 1-5, 6-10 and 15-20
// give boundaries 0, 5, 10, 14, 20, with a gap between 10 and 14. The ranges must not overlap, or
// the boundaries would not ascend.
ColumnLayout::ColumnLayout(std::vector<ColumnRange> columns)
{
    std::sort(columns.begin(), columns.end(),
        [](const ColumnRange& a, const ColumnRange& b) { return a.first < b.first; });
    for (ColumnRange& range : columns) {
        const std::int64_t left = range.first - 1;
        if (boundaries_.empty() || boundaries_.back() != left) {
            if (!boundaries_.empty())
                spans_.push_back({});
            boundaries_.push_back(left);
        }
        boundaries_.push_back(range.last);
        spans_.push_back({ true, std::move(range.name), range.type });
    }
}

std::vector<ColumnRange> ColumnLayout::columns() const
{
    std::vector<ColumnRange> columns;
    for (std::size_t i = 0; i < spans_.size(); ++i) {
        if (spans_[i].column)
            columns.push_back(
                { spans_[i].name, boundaries_[i] + 1, boundaries_[i + 1], spans_[i].type });
    }
    return columns;
}

std::size_t ColumnLayout::columnCount() const
{
    return static_cast<std::size_t>(
        std::count_if(spans_.begin(), spans_.end(), [](const Span& span) { return span.column; }));
}

std::string ColumnLayout::freshName() const
{
    // The number may be taken after a removal: with "Column 1" and "Column 3" left, 3 is tried
    // first and "Column 4" returned.
    for (std::size_t n = columnCount() + 1;; ++n) {
        std::string name = "Column " + std::to_string(n);
        if (std::none_of(spans_.begin(), spans_.end(),
                [&](const Span& span) { return span.column && span.name == name; }))
            return name;
    }
}

std::optional<std::size_t> ColumnLayout::add(std::int64_t position)
{
    if (position < 0)
        return std::nullopt;
    const auto at = std::lower_bound(boundaries_.begin(), boundaries_.end(), position);
    if (at != boundaries_.end() && *at == position)
        return std::nullopt;
    const auto index = static_cast<std::size_t>(at - boundaries_.begin());
    const auto spanAt = spans_.begin() + static_cast<std::ptrdiff_t>(index);
    if (boundaries_.empty()) {
        // A lone line: no span yet.
    } else if (index == 0) {
        spans_.insert(spans_.begin(), Span { true, freshName(), ColumnType::Text });
    } else if (index == boundaries_.size()) {
        spans_.push_back({ true, freshName(), ColumnType::Text });
    } else {
        // Splits span index - 1: its left part keeps it.
        const Span& split = spans_[index - 1];
        // Built before the insertion, which may invalidate the reference. Splitting 0-10 at 4
        // leaves the name on 0-4 and gives 4-10 a fresh one; a split gap gives two gaps.
        Span right = split.column ? Span { true, freshName(), ColumnType::Text } : Span {};
        spans_.insert(spanAt, std::move(right));
    }
    boundaries_.insert(at, position);
    return index;
}

std::int64_t ColumnLayout::move(std::size_t index, std::int64_t position)
{
    if (index >= boundaries_.size())
        return -1;
    // A line stays at least one position from its neighbours: with boundaries 0, 5, 10, moving the
    // middle one to 12 puts it at 9. The last line has no upper limit.
    const std::int64_t lowest = index == 0 ? 0 : boundaries_[index - 1] + 1;
    position = std::max(position, lowest);
    if (index + 1 < boundaries_.size())
        position = std::min(position, boundaries_[index + 1] - 1);
    boundaries_[index] = position;
    return position;
}

void ColumnLayout::remove(std::size_t index)
{
    if (index >= boundaries_.size())
        return;
    if (spans_.empty()) {
        boundaries_.clear();
        return;
    }
    const auto erase = [this](std::size_t span) {
        spans_.erase(spans_.begin() + static_cast<std::ptrdiff_t>(span));
    };
    if (index == 0) {
        erase(0);
    } else if (index == boundaries_.size() - 1) {
        // An outer line takes its only span with it.
        erase(index - 1);
    } else if (spans_[index - 1].column) {
        // The two neighbours merge. A column on the left keeps its name and type; otherwise the
        // right span survives, so a column never gives way to a gap.
        erase(index);
    } else {
        erase(index - 1);
    }
    boundaries_.erase(boundaries_.begin() + static_cast<std::ptrdiff_t>(index));
}

std::size_t ColumnLayout::spanOfColumn(std::size_t column) const
{
    for (std::size_t i = 0; i < spans_.size(); ++i) {
        // Counts down on columns only, skipping gaps: for column, gap, column, number 1 is span 2.
        // The span count means not found.
        if (spans_[i].column && column-- == 0)
            return i;
    }
    return spans_.size();
}

bool ColumnLayout::rename(std::size_t column, const std::string& name)
{
    const std::size_t span = spanOfColumn(column);
    if (span == spans_.size() || name.empty())
        return false;
    // Names stay unique among columns; giving a column its present name succeeds.
    for (std::size_t i = 0; i < spans_.size(); ++i) {
        if (i != span && spans_[i].column && spans_[i].name == name)
            return false;
    }
    spans_[span].name = name;
    return true;
}

void ColumnLayout::setType(std::size_t column, ColumnType type)
{
    const std::size_t span = spanOfColumn(column);
    if (span < spans_.size())
        spans_[span].type = type;
}

} // namespace pimlai
