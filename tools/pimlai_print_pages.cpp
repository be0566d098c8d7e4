// The printing part of pimlai-print, started by it with the same arguments.
#include "platform/native_name.h"
#include "platform/thai_fonts.h"
#include "platform/translations.h"
#include "tools/print_command.h"
#include "tools/print_options.h"
#include "tools/print_pages.h"

#include <QCoreApplication>
#include <QGuiApplication>

using namespace pimlai;

int main(int argc, char* argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << nameFromNative(argv[i]);
    const CommandLine commandLine = parseCommandLine(arguments);

    prepareApplication();
    char programName[] = "pimlai-print";
    char* qtArgv[] = { programName, nullptr };
    int qtArgc = 1;
    if (!needsPrinting(commandLine)) {
        QCoreApplication app(qtArgc, qtArgv);
        setApplicationNames();
        installTranslations();
        return answerCommandLine(parseCommandLine(arguments));
    }

    // A batch tool needs no window: it prints from scripts and scheduled jobs with no desktop.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(qtArgc, qtArgv);
    setApplicationNames();
    installTranslations();
    installThaiFontSubstitutes();
    return printCommand(commandLine.options);
}
