#pragma once

#include <QFont>
#include <QString>

class QPlainTextEdit;
class QWidget;

namespace pimlai {

// The read-only page view. Kept behind this small class so the widget underneath can change
// without touching the window's commands. It holds plain text, so a font always applies to all
// of it.
class ReportView {
public:
    // Creates the widget with the given objectName; the parent owns it.
    ReportView(QWidget* parent, const QString& objectName);

    QPlainTextEdit* widget() const { return edit_; }

    void clear();
    // Adds text after what the view holds, starting on a new line. Filling with one call keeps a
    // page of 100,000 lines quick, where one call per line would take many seconds.
    void appendText(const QString& text);
    QString text() const;

    bool hasSelection() const;
    // The font at the caret or of the selection.
    QFont selectionFont() const;
    void setTextFont(const QFont& font);

private:
    QPlainTextEdit* edit_;
    // An empty line looks like no line to the widget, so whether anything was added is kept here.
    bool empty_ = true;
};

} // namespace pimlai
