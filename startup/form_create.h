#pragma once

#include <QString>
#include <QStringList>

namespace pimlai {

class Registry;
class StartupHost;

// The two start-up messages as written; they are shown translated.
inline const QString kThaiFontMissingText = QStringLiteral(QT_TRANSLATE_NOOP(
    "FormCreate", "To display Thai correctly need \"Couria New Thai\" font installed."));
inline const QString kPrinterTableText = QStringLiteral(QT_TRANSLATE_NOOP(
    "FormCreate", "Please install \"Generic / Text Only\" printer before do text mode printing."));

// The start-up of the main window, run once while it is created: the print font default, the
// options saved by an earlier run, the Thai display font check, the text-only printer table, the
// report named by the arguments (the program's name first, then every argument as given), the font
// list and the font controls. Each step reports its own trouble and the next one runs. Any other
// error ends the sequence in the default error report; it never escapes, so the window still opens.
void FormCreate(StartupHost& host, const QStringList& arguments);

// The steps, for the sequence above and for tests.

// The keys under which the settings file keeps that the user ticked "Do not show this again" in
// one of the two boxes below.
inline const QString kThaiFontMissingKey = QStringLiteral("ThaiFontMissingHidden");
inline const QString kPrinterTableKey = QStringLiteral("PrinterTableHidden");

// Reads the Windows directory from the registry and warns when the Thai display font file is not
// in it. Both warnings go to the status line, and to a box unless the user has turned it off.
// Returns the Windows directory; empty when the registry key does not open, in which case nothing
// is checked or shown.
QString checkThaiFont(StartupHost& host, const Registry& registry);

// Patches the text-only printer table in the Windows directory, or says to install the printer.
// With no Windows directory there is no table to patch.
void patchTextOnlyPrinter(StartupHost& host, const QString& windowsDirectory);

} // namespace pimlai
