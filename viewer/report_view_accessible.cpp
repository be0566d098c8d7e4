/*
 * Answers a screen reader's requests about a ReportView in terms of Qt's text interface. Three
 * helpers carry it: sightText() builds the string, offsetOf() turns a view position into an offset
 * in it and positionOf() turns an offset back, so they must count line breaks alike. None of them
 * keeps a result; each asks the view for its lines in sight again, so an offset holds only until
 * the view scrolls. Requests that move the caret or selection are mapped to positions and handed
 * to the view. The factory at the end ties the class to the view.
 */
#include "report_view_accessible.h"

#include "report_view.h"

#include <QAccessibleWidget>

#include <algorithm>

namespace pimlai {

// The view as a read-only, multi-line text. The text it offers is that of the lines in sight,
// joined by "\n", and offsets count within it: a page may be far too big to hand over whole,
// and a screen reader reads what is on screen. The caret and the selection are given where they
// fall in sight.
class ReportViewAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit ReportViewAccessible(ReportView* view)
        : QAccessibleWidget(view, QAccessible::EditableText)
    {
    }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        // The cast to the interface comes before the pointer turns into void*: with two base
        // classes the interface part need not start where the object does.
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        // The role given to the constructor is EditableText, so the state has to say that the text
        // cannot be changed.
        s.readOnly = true;
        s.multiLine = true;
        s.selectableText = true;
        s.editable = false;
        return s;
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value)
            return sightText();
        return QAccessibleWidget::text(t);
    }

    QString text(int startOffset, int endOffset) const override
    {
        const QString all = sightText();
        startOffset = std::clamp(startOffset, 0, static_cast<int>(all.size()));
        // The end is held at or above the start, so a reversed range gives an empty string: with 6
        // characters, (4, 2) becomes (4, 4) and (2, 99) becomes (2, 6).
        endOffset = std::clamp(endOffset, startOffset, static_cast<int>(all.size()));
        return all.mid(startOffset, endOffset - startOffset);
    }

    int characterCount() const override { return static_cast<int>(sightText().size()); }

    int cursorPosition() const override { return offsetOf(view()->caret()); }
    void setCursorPosition(int position) override
    {
        const ReportView::Position at = positionOf(position);
        view()->setSelection(at, at);
    }

    int selectionCount() const override { return view()->hasSelection() ? 1 : 0; }
    void selection(int selectionIndex, int* startOffset, int* endOffset) const override
    {
        *startOffset = *endOffset = 0;
        // The view has one selection, so only index 0 gets a range; otherwise both offsets stay 0.
        // Anchor and caret are ordered below because a selection made backwards has its caret
        // first.
        if (selectionIndex != 0 || !view()->hasSelection())
            return;
        *startOffset = offsetOf(std::min(view()->anchor(), view()->caret()));
        *endOffset = offsetOf(std::max(view()->anchor(), view()->caret()));
    }
    void addSelection(int startOffset, int endOffset) override
    {
        setSelection(0, startOffset, endOffset);
    }
    void removeSelection(int) override { view()->setSelection(view()->caret(), view()->caret()); }
    void setSelection(int, int startOffset, int endOffset) override
    {
        view()->setSelection(positionOf(startOffset), positionOf(endOffset));
    }

    QRect characterRect(int offset) const override
    {
        const QRect local = view()->characterRect(positionOf(offset));
        // A position that is not laid out has no rectangle; mapping the null one would yield a
        // real point on the screen.
        if (local.isNull())
            return {};
        return QRect(view()->viewport()->mapToGlobal(local.topLeft()), local.size());
    }
    int offsetAtPoint(const QPoint& point) const override
    {
        return offsetOf(view()->positionAtPoint(view()->viewport()->mapFromGlobal(point)));
    }
    void scrollToSubstring(int startIndex, int endIndex) override
    {
        const ReportView::Position start = positionOf(startIndex);
        view()->selectBytes(
            start.line, start.column, start.column + std::max(0, endIndex - startIndex));
    }
    QString attributes(int offset, int* startOffset, int* endOffset) const override
    {
        *startOffset = 0;
        *endOffset = characterCount();
        Q_UNUSED(offset);
        return {};
    }

private:
    ReportView* view() const { return static_cast<ReportView*>(widget()); }

    QString sightText() const
    {
        QString all;
        for (const auto& line : view()->linesInSight()) {
            // The break is left out only before the first line in sight. Testing for an empty
            // string alone would lose the break after an empty first line, and later offsets would
            // be one off.
            if (!all.isEmpty() || line.line != view()->firstVisibleLine())
                all += QLatin1Char('\n');
            all += line.text;
        }
        return all;
    }

    // Offsets before the lines in sight count as 0, those after as the end.
    int offsetOf(ReportView::Position position) const
    {
        int offset = 0;
        const auto lines = view()->linesInSight();
        if (lines.empty() || position.line < lines.front().line)
            return 0;
        for (const auto& line : lines) {
            if (line.line == position.line) {
                // A long line may be given only in part, so its first column is taken off: column
                // 1005 in a text starting at 1000 is 5, and column 900 is held at 0.
                const auto local
                    = std::clamp<std::int64_t>(position.column - line.column, 0, line.text.size());
                return offset + static_cast<int>(local);
            }
            offset += static_cast<int>(line.text.size()) + 1;
        }
        // Each line counted one break, but the last has none: "abc" and "de" add up to 4 + 3, and
        // the end is 6.
        return std::max(0, offset - 1);
    }

    ReportView::Position positionOf(int offset) const
    {
        const auto lines = view()->linesInSight();
        if (lines.empty())
            return {};
        for (const auto& line : lines) {
            // An offset equal to the length is the end of that line, before its break. With "abc"
            // and "de", 3 ends the first line, 4 starts the second and 5 is one column into it.
            if (offset <= line.text.size())
                return { line.line, line.column + std::max(0, offset) };
            offset -= static_cast<int>(line.text.size()) + 1;
        }
        return { lines.back().line, lines.back().column + lines.back().text.size() };
    }
};

namespace {

QAccessibleInterface* reportViewFactory(const QString& className, QObject* object)
{
    // The name must match the class with its namespace, and the cast below relies on that match; a
    // null result leaves the object to Qt's other handling.
    if (className == QLatin1String("pimlai::ReportView") && object && object->isWidgetType())
        return new ReportViewAccessible(static_cast<ReportView*>(object));
    return nullptr;
}

} // namespace

void installReportViewAccessibility()
{
    static const bool installed = [] {
        QAccessible::installFactory(reportViewFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace pimlai
