#include "command_line.h"

#include "platform/dialogs.h"
#include "platform/native_name.h"
#include "viewer/main_window.h"

#include <sys/stat.h>

namespace pimlai {

QString commandLineFileName(const QStringList& arguments)
{
    return arguments.mid(1).join(QString());
}

void openCommandLineReport(TfmMain& window, const QStringList& arguments)
{
    if (arguments.size() < 2)
        return;
    const QString fileName = commandLineFileName(arguments);
    // Tested by the name's own bytes, which need not be UTF-8.
    struct stat st { };
    if (::stat(nativeName(fileName).c_str(), &st) == 0 && !S_ISDIR(st.st_mode))
        window.loadReport(fileName);
    else
        dialogs().information(
            &window, QStringLiteral("File name specified in command line parameter not found!"));
}

} // namespace pimlai
