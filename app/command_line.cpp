#include "command_line.h"

#include "platform/dialogs.h"
#include "viewer/main_window.h"

#include <QFileInfo>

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
    const QFileInfo file(fileName);
    if (file.exists() && !file.isDir())
        window.loadReport(fileName);
    else
        dialogs().information(
            &window, QStringLiteral("File name specified in command line parameter not found!"));
}

} // namespace pimlai
