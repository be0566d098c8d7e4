#pragma once

#include <QFont>

#include <memory>

class QPrinter;

namespace pimlai {

// The size of the print font a run starts with, in points.
inline constexpr qreal kDefaultPrintPointSize = 6;

// The printer and print font the program prints with. One of these lives for the whole run and
// starts from the defaults; the window may replace them by the options a user saved.
class PrintSettings {
public:
    // The system's default printer (or a PDF printer when there is none), portrait, margins of
    // kDefaultMarginMillimetres, and the print font "Couria New Thai" 6 pt.
    PrintSettings();
    ~PrintSettings();
    PrintSettings(const PrintSettings&) = delete;
    PrintSettings& operator=(const PrintSettings&) = delete;

    QPrinter& printer();

    // "Couria New Thai" in kDefaultPrintPointSize: PrintFont at the start of a run.
    static QFont defaultPrintFont();

    // PrintFont: only its face name and point size are printed with.
    const QFont& printFont() const;
    // Keeps the face name and point size of the chosen font; style and the rest are dropped.
    void setPrintFont(const QFont& chosen);

    bool isLandscape() const;
    void setLandscape(bool landscape);

    // Each report page printed on one sheet, as large as it fits; off at the start of a run.
    bool fitToSheet() const { return fitToSheet_; }
    void setFitToSheet(bool fit) { fitToSheet_ = fit; }

private:
    std::unique_ptr<QPrinter> printer_;
    QFont printFont_;
    bool fitToSheet_ = false;
};

} // namespace pimlai
