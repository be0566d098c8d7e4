/*
 * Sorts the program's arguments into a request, answers the usage and version ones with text, and
 * opens a named report in the main window. main() asks commandLineRequest first, before a Qt
 * application object exists, so that function must get by without one; openCommandLineReport runs
 * later, once the window is there.
 */
#include "command_line.h"

#include "platform/dialogs.h"
#include "platform/native_name.h"
#include "viewer/main_window.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <sys/stat.h>

namespace pimlai {

QString commandLineFileName(const QStringList& arguments)
{
    return arguments.mid(1).join(QString());
}

CommandLineRequest commandLineRequest(const QStringList& arguments)
{
    // The list counts the program's name, so size 2 means one argument: "pimlai --help x" is taken
    // as the report "--helpx".
    if (arguments.size() != 2 || QFileInfo::exists(arguments[1]))
        return CommandLineRequest::Window;
    if (arguments[1] == QLatin1String("--help"))
        return CommandLineRequest::Help;
    if (arguments[1] == QLatin1String("--version"))
        return CommandLineRequest::Version;
    return CommandLineRequest::Window;
}

QString usageText()
{
    // Translated only if translations are installed by then, as main() arranges; otherwise the
    // English text comes back.
    return QCoreApplication::translate("CommandLine",
        "Usage: pimlai [REPORT]\n"
        "       pimlai --help | --version\n"
        "\n"
        "Shows a Thai text report (TIS-620 / code page 874, a form feed between pages) page by\n"
        "page with its columns repaired, and prints chosen pages. Without REPORT the window\n"
        "opens empty.\n"
        "\n"
        "All arguments are joined into one report name with nothing between them, so quote a\n"
        "name that has spaces: pimlai \"My Report.txt\". --help and --version are options only\n"
        "when given alone and no file of that name exists.\n"
        "\n"
        "pimlai-print prints or exports a report without a window: pimlai-print --help.\n");
}

QString versionText()
{
    return QStringLiteral("pimlai " PIMLAI_VERSION "\n");
}

void openCommandLineReport(TfmMain& window, const QStringList& arguments)
{
    if (arguments.size() < 2)
        return;
    const QString fileName = commandLineFileName(arguments);
    // Tested by the name's own bytes, which need not be UTF-8.
    struct stat st { };
    // A directory passes stat() too but holds no report, so it gets the same message as a missing
    // name.
    if (::stat(nativeName(fileName).c_str(), &st) == 0 && !S_ISDIR(st.st_mode))
        window.loadReport(fileName);
    else
        dialogs().information(&window,
            QCoreApplication::translate(
                "CommandLine", "File name specified in command line parameter not found!"));
}

} // namespace pimlai
