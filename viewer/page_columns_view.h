#pragma once

#include "column_layout.h"

#include <QAbstractScrollArea>
#include <QString>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace pimlai {

// A page of repaired lines under a ruler of display columns, with the boundaries of the export's
// columns drawn across both, and a mark in the margin beside each line that is a row. Each
// character is drawn at its display column, a Thai mark over the character it belongs to, so the
// lines stand as the view shows them.
//
// The boundaries are edited with the mouse (a click on the ruler adds one, dragging moves one, a
// double-click removes one) and the keys: Ctrl+Left and Ctrl+Right pick the boundary to the
// left or right, Left and Right move the one picked, Delete removes it, Escape lets it go; with
// none picked, the arrows move the caret, and Insert adds a boundary before the caret's column.
// Every change is said to screen readers.
class PageColumnsView : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit PageColumnsView(QWidget* parent = nullptr);

    // The page's lines (UTF-8, repaired) and which of them are rows.
    void setLines(const std::vector<std::string>& lines);
    void setRecordLines(std::vector<bool> records);
    const ColumnLayout& layout() const { return layout_; }
    void setLayout(ColumnLayout layout);
    void setTextFont(const QFont& font);

    // The boundary picked for the keys, if any.
    std::optional<std::size_t> focusedBoundary() const { return focused_; }
    // The caret: a line of the page (0-based) and a display column (1-based).
    std::int64_t caretLine() const { return caretLine_; }
    std::int64_t caretColumn() const { return caretColumn_; }
    // The page as plain text, lines joined by "\n", and where the caret is in it, for screen
    // readers; an offset in it to a line (0-based) and a display column.
    QString pageText() const;
    int caretOffset() const;
    std::pair<std::int64_t, std::int64_t> placeOf(int offset) const;
    void setCaret(std::int64_t line, std::int64_t column);
    // What was last said to screen readers.
    const QString& announcement() const { return announcement_; }
    // Where boundary position p is drawn, and the ruler's height, in viewport coordinates.
    int boundaryX(std::int64_t position) const;
    int rulerHeight() const;
    int lineY(std::int64_t line) const;

signals:
    // The boundaries changed by the user.
    void layoutEdited();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    // One display column of a line: its character and the marks on it.
    using Cell = std::pair<std::int64_t, QString>;

    int cellWidth() const;
    int lineHeight() const;
    int margin() const;
    // The boundary position nearest x, and the boundary drawn within reach of x, if any.
    std::int64_t positionAt(int x) const;
    std::optional<std::size_t> boundaryNear(int x) const;
    std::int64_t widestColumns() const;
    void updateScrollBars();
    void edited(const QString& announcement);
    void announce(const QString& text);
    void focusBoundary(std::optional<std::size_t> index);

    std::vector<std::vector<Cell>> lines_;
    // Each line's text, and the display column of each of its characters.
    std::vector<QString> texts_;
    std::vector<std::vector<std::int64_t>> columns_;
    std::vector<bool> records_;
    std::int64_t widest_ = 0;
    ColumnLayout layout_;
    std::optional<std::size_t> focused_;
    std::int64_t caretLine_ = 0;
    std::int64_t caretColumn_ = 1;
    // A press on the ruler away from any boundary adds one when released where it was made.
    std::optional<int> pressX_;
    std::optional<std::size_t> dragged_;
    std::int64_t dragFrom_ = 0;
    QString announcement_;
};

} // namespace pimlai
