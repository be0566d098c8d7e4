#include "platform/native_name.h"
#include "platform/translations.h"
#include "tools/print_command.h"
#include "tools/print_options.h"

#include <QCoreApplication>

#include <cerrno>
#include <climits>
#include <cstring>
#include <string>
#include <unistd.h>

using namespace pimlai;

namespace {

// Printing needs Qt's GUI and print support, and loading their few dozen libraries takes longer
// than scanning a large report for --text. So printing lives in a second program, which this
// one becomes when a printer or a PDF file is asked for: it sits beside this one in the build
// and in the libexec folder once installed.
int becomePrintingProgram(char* argv[])
{
    char self[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", self, sizeof self - 1);
    std::string folder = length > 0 ? std::string(self, static_cast<std::size_t>(length)) : "";
    folder.erase(folder.find_last_of('/') + 1);

    const std::string candidates[] = {
        folder + kPrintingProgram,
        folder + PIMLAI_LIBEXEC_FROM_BIN "/" + kPrintingProgram,
    };
    // Named when none is found: where an installed one belongs.
    const std::string* tried = &candidates[1];
    int error = ENOENT;
    for (const std::string& program : candidates) {
        if (::access(program.c_str(), X_OK) != 0)
            continue;
        argv[0] = const_cast<char*>(program.c_str());
        ::execv(program.c_str(), argv);
        tried = &program;
        error = errno;
        break;
    }
    reportError(
        QCoreApplication::translate("PrintCommand", "Cannot start the printing part \"%1\": %2.")
            .arg(
                escapedName(nameFromNative(*tried)), QString::fromLocal8Bit(std::strerror(error))));
    return kExitFailure;
}

} // namespace

int main(int argc, char* argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << nameFromNative(argv[i]);
    const CommandLine commandLine = parseCommandLine(arguments);
    if (needsPrinting(commandLine))
        return becomePrintingProgram(argv);

    prepareApplication();
    // Qt sees none of the arguments, so the options above are all there is (no -platform and
    // the like), and the usage names the program the same way however it was started.
    char programName[] = "pimlai-print";
    char* qtArgv[] = { programName, nullptr };
    int qtArgc = 1;
    QCoreApplication app(qtArgc, qtArgv);
    setApplicationNames();
    installTranslations();
    // Parsed again now that the user's language is loaded, for its usage errors.
    return answerCommandLine(parseCommandLine(arguments));
}
