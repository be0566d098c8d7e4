#pragma once

#include "report/compensation.h"
#include "report/encoding.h"

#include <QByteArray>
#include <QFont>
#include <QMarginsF>
#include <QPageSize>
#include <QRect>
#include <QString>
#include <QStringList>

#include <optional>

class QSettings;

namespace pimlai {

// Where a run starts when nothing was saved: the view in "Couria New Thai" 8 pt, the window as
// firstWindowGeometry places it.
inline constexpr int kDisplayFontPointSize = 8;
QFont defaultDisplayFont();

// The options Save Options keeps. Read back, a value that was not saved or cannot be used is
// empty.
struct SavedOptions {
    std::optional<CompensationWidth> compensationWidth;
    // View -> Encoding, kept by its command line name ("auto", "cp874", "utf-8").
    std::optional<EncodingChoice> encodingChoice;
    // Face name and point size only.
    std::optional<QFont> displayFont;
    std::optional<QFont> printFont;
    std::optional<bool> landscape;
    // Empty when printing goes to a PDF file rather than a printer.
    std::optional<QString> printerName;
    std::optional<QPageSize> paper;
    // The sheet's margins in millimetres; a printer may still refuse them for its paper.
    std::optional<QMarginsF> margins;
    std::optional<bool> fitToSheet;
    // QWidget::saveGeometry(): size, place, screen and maximized state.
    std::optional<QByteArray> windowGeometry;
};

// The keys, for the status line and for tests.
namespace option_keys {
inline const QString kCompensationWidth = QStringLiteral("CompensationWidth");
inline const QString kEncoding = QStringLiteral("Encoding");
inline const QString kDisplayFont = QStringLiteral("DisplayFont");
inline const QString kDisplayFontSize = QStringLiteral("DisplayFontSize");
inline const QString kPrintFont = QStringLiteral("PrintFont");
inline const QString kPrintFontSize = QStringLiteral("PrintFontSize");
inline const QString kOrientation = QStringLiteral("Orientation");
inline const QString kPrinter = QStringLiteral("Printer");
inline const QString kPaper = QStringLiteral("Paper");
inline const QString kMargins = QStringLiteral("Margins");
inline const QString kFitToSheet = QStringLiteral("FitToSheet");
inline const QString kWindowGeometry = QStringLiteral("WindowGeometry");
} // namespace option_keys

// Writes the options that are present into the options group, replacing what it held, and
// leaves the file's other groups alone. Returns false when the file could not be written.
bool writeOptions(QSettings& settings, const SavedOptions& options);

// Reads the options group. Every value that is there but cannot be used (a width of 7, a size of
// -3, a printer that is not installed, text where a number belongs) is left empty and its key
// added to `rejected`; a file that cannot be read at all adds its own name.
SavedOptions readOptions(QSettings& settings, QStringList& rejected);

// Forgets the saved options and the start-up messages turned off. Returns false when that could
// not be done.
bool removeOptions(QSettings& settings);

} // namespace pimlai
