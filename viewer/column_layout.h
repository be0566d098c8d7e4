#pragma once

#include "report/column_cut.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace pimlai {

// The columns of an export as lines drawn between display columns, for editing by hand. A
// boundary at position p lies after display column p (0 before the first). Between two
// neighbouring boundaries lies a span: a column of the export, or a gap it leaves out (ranges
// need not touch, as a profile's columns=1-5,9-38 leaves out 6-8). Every range given is kept as
// it is until a boundary of it is changed, so a profile read and written again says the same.
class ColumnLayout {
public:
    ColumnLayout() = default;
    // The ranges must not overlap (as parseColumnRanges and guessColumns give them).
    explicit ColumnLayout(std::vector<ColumnRange> columns);

    // The boundaries, left to right.
    const std::vector<std::int64_t>& boundaries() const { return boundaries_; }
    // The columns of the export, left to right.
    std::vector<ColumnRange> columns() const;
    std::size_t columnCount() const;

    // Adds a boundary at position: inside a span it splits it in two of the same kind (a column's
    // right part a new column named "Column N", text); left of the first boundary or right of the
    // last it makes the span up to it a new column. Returns the new boundary's index, nothing
    // when one is there already or position is below 0.
    std::optional<std::size_t> add(std::int64_t position);
    // Moves boundary index to position, kept between its neighbours; returns where it ended.
    std::int64_t move(std::size_t index, std::int64_t position);
    // Removes boundary index: the spans on its two sides become one (a column when either was
    // one, keeping the left column's name and type when it has one); an outer boundary takes its
    // span away with it.
    void remove(std::size_t index);

    // Renames or retypes the column-th column; false when the name is empty or another
    // column's.
    bool rename(std::size_t column, const std::string& name);
    void setType(std::size_t column, ColumnType type);

private:
    struct Span {
        bool column = false;
        std::string name;
        ColumnType type = ColumnType::Text;
    };
    std::size_t spanOfColumn(std::size_t column) const;
    std::string freshName() const;

    std::vector<std::int64_t> boundaries_;
    // spans_[i] lies between boundaries_[i] and boundaries_[i + 1].
    std::vector<Span> spans_;
};

} // namespace pimlai
