#include "platform/thai_fonts.h"
#include "tools/print_command.h"
#include "tools/print_options.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLoggingCategory>

#include <cstdio>

using namespace pimlai;

namespace {

void setApplicationNames()
{
    QCoreApplication::setApplicationName(QStringLiteral("pimlai-print"));
    QCoreApplication::setApplicationVersion(QStringLiteral(PIMLAI_VERSION));
    QCoreApplication::setOrganizationName(QStringLiteral("PIMLAI"));
}

int answerWithoutPrinting(const CommandLine& commandLine)
{
    switch (commandLine.action) {
    case CommandLine::Action::ShowHelp:
        std::fputs(usageText().toLocal8Bit().constData(), stdout);
        return std::fflush(stdout) == 0 ? kExitSuccess : kExitFailure;
    case CommandLine::Action::ShowVersion:
        std::printf("pimlai-print %s\n", PIMLAI_VERSION);
        return std::fflush(stdout) == 0 ? kExitSuccess : kExitFailure;
    case CommandLine::Action::UsageError:
        reportError(commandLine.error);
        std::fputs(usageText().toLocal8Bit().constData(), stderr);
        return kExitUsage;
    case CommandLine::Action::Run:
        break;
    }
    return runPrintCommand(commandLine.options);
}

} // namespace

int main(int argc, char* argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const CommandLine commandLine = parseCommandLine(arguments);

    // Standard error carries our own one-line messages for scripts to read; Qt's notes (no
    // XDG_RUNTIME_DIR and the like) would only muddle them. QT_LOGGING_RULES still brings
    // them back.
    QLoggingCategory::setFilterRules(
        QStringLiteral("*.debug=false\n*.info=false\n*.warning=false"));

    // Qt sees none of the arguments, so the options above are all there is (no -platform and
    // the like), and the usage names the program the same way however it was started.
    char programName[] = "pimlai-print";
    char* qtArgv[] = { programName, nullptr };
    int qtArgc = 1;

    if (commandLine.action != CommandLine::Action::Run
        || commandLine.options.destination == Destination::Text) {
        QCoreApplication app(qtArgc, qtArgv);
        setApplicationNames();
        return answerWithoutPrinting(commandLine);
    }

    // A batch tool needs no window: it prints from scripts and scheduled jobs with no desktop.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(qtArgc, qtArgv);
    setApplicationNames();
    installThaiFontSubstitutes();
    return runPrintCommand(commandLine.options);
}
