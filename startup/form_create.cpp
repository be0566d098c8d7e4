#include "form_create.h"

#include "platform/application.h"
#include "platform/dialogs.h"
#include "platform/registry.h"
#include "platform/settings_file.h"
#include "startup/printer_table.h"
#include "startup/startup_host.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <exception>

namespace pimlai {

namespace {

const QString kThaiFontFile = QStringLiteral("\\Fonts\\courth.ttf");
const QString kPrinterTableFile = QStringLiteral("\\tty.dat");

// A warning the user can do nothing about on most Linux machines, so its box offers to stay away
// from then on. The status line still says it at every start.
void warnAtStart(StartupHost& host, const QString& key, const QString& message)
{
    const QString text = QCoreApplication::translate("FormCreate", qUtf8Printable(message));
    host.showStatus(text);
    const QString hidden = kStartMessagesGroup + QLatin1Char('/') + key;
    if (ProgramSettings()->value(hidden).toBool())
        return;
    if (dialogs().informationWithOptOut(host.messageParent(), text))
        updateProgramSettings([&](QSettings& settings) {
            settings.setValue(hidden, true);
            return true;
        });
}

} // namespace

QString checkThaiFont(StartupHost& host, const Registry& registry)
{
    const auto key = registry.openKey(RegistryRoot::LocalMachine, kCurrentVersionKey);
    if (!key)
        return {};
    const QString windowsDirectory = key->readString(kSystemRootValue);
    if (!QFileInfo(windowsFilePath(windowsDirectory, kThaiFontFile)).isFile())
        warnAtStart(host, kThaiFontMissingKey, kThaiFontMissingText);
    return windowsDirectory;
}

void patchTextOnlyPrinter(StartupHost& host, const QString& windowsDirectory)
{
    // Without a Windows directory the path would fall back to the root of the file system, and
    // whatever file stands there is not the printer driver's.
    if (windowsDirectory.isEmpty()
        || !patchPrinterTable(windowsFilePath(windowsDirectory, kPrinterTableFile)))
        warnAtStart(host, kPrinterTableKey, kPrinterTableText);
}

void FormCreate(StartupHost& host, const QStringList& arguments)
{
    try {
        host.createPrintFont();
        host.applySavedOptions();
        const QString windowsDirectory = checkThaiFont(host, registry());
        patchTextOnlyPrinter(host, windowsDirectory);
        host.openCommandLineReport(arguments);
        host.GetFontNames();
        host.SelectionChange();
    } catch (...) {
        // The window is still being created, so the error report cannot come from the event
        // loop; it is given here, and the window opens all the same.
        reportUnhandledException(std::current_exception());
    }
}

} // namespace pimlai
