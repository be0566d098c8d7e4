/*
 * Adapts the page view to Qt's accessibility interfaces, reading text and caret from the view at
 * each query, so no copy here can go stale. Qt reaches the adapter through a factory, which has to
 * be installed first. Offsets count characters of the page's joined text, and the view converts
 * them to a line and column and back.
 */
#include "page_columns_view_accessible.h"

#include "page_columns_view.h"

#include <QAccessibleWidget>

#include <algorithm>

namespace pimlai {

namespace {

// The page as a read-only, multi-line text: its lines (a page is short), the caret where the
// view has it, no selection.
class PageColumnsViewAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit PageColumnsViewAccessible(PageColumnsView* view)
        : QAccessibleWidget(view, QAccessible::EditableText)
    {
    }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        // The cast comes before the conversion to void*, since the text interface is a second base
        // and its address differs from that of this object.
        if (type == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.readOnly = true;
        s.multiLine = true;
        s.editable = false;
        return s;
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value)
            return view()->pageText();
        return QAccessibleWidget::text(t);
    }

    QString text(int startOffset, int endOffset) const override
    {
        const QString all = view()->pageText();
        // Out-of-range offsets are pulled in, the end after the start: in 10 characters, 8 to 50
        // gives 8 to 10, and 6 to 2 gives an empty string.
        startOffset = std::clamp(startOffset, 0, static_cast<int>(all.size()));
        endOffset = std::clamp(endOffset, startOffset, static_cast<int>(all.size()));
        return all.mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return static_cast<int>(view()->pageText().size()); }

    int cursorPosition() const override { return view()->caretOffset(); }
    void setCursorPosition(int position) override
    {
        const auto [line, column] = view()->placeOf(position);
        view()->setCaret(line, column);
    }

    int selectionCount() const override { return 0; }
    void selection(int, int* startOffset, int* endOffset) const override
    {
        *startOffset = *endOffset = 0;
    }
    void addSelection(int, int) override { }
    void removeSelection(int) override { }
    void setSelection(int, int, int) override { }

    QRect characterRect(int offset) const override
    {
        const auto [line, column] = view()->placeOf(offset);
        // Columns count from 1 and boundaries from 0, so column 3 spans boundaries 2 to 3.
        const QRect local(view()->boundaryX(column - 1), view()->lineY(line),
            view()->boundaryX(column) - view()->boundaryX(column - 1),
            view()->fontMetrics().lineSpacing());
        // The view gives viewport coordinates, so the viewport does the mapping, not the view.
        return QRect(view()->viewport()->mapToGlobal(local.topLeft()), local.size());
    }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override { }
    QString attributes(int, int* startOffset, int* endOffset) const override
    {
        *startOffset = 0;
        *endOffset = characterCount();
        return {};
    }

private:
    PageColumnsView* view() const { return static_cast<PageColumnsView*>(widget()); }
};

QAccessibleInterface* pageColumnsViewFactory(const QString& className, QObject* object)
{
    // The name check is what makes the downcast valid; null leaves other objects to Qt's other
    // factories.
    if (className == QLatin1String("pimlai::PageColumnsView") && object && object->isWidgetType())
        return new PageColumnsViewAccessible(static_cast<PageColumnsView*>(object));
    return nullptr;
}

} // namespace

void installPageColumnsViewAccessibility()
{
    // A static local is initialised once, so repeated calls register the factory a single time.
    static const bool installed = [] {
        QAccessible::installFactory(pageColumnsViewFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace pimlai
