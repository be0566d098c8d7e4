#pragma once

#include <QString>
#include <QStringList>

class TfmMain;

namespace pimlai {

// The report file named on the command line: every argument after the program's name, joined
// with nothing between them, so a name split at its spaces by the shell comes back whole only if
// it had none ("C:\My" "Report.txt" names "C:\MyReport.txt"). Empty without arguments.
QString commandLineFileName(const QStringList& arguments);

// What the command line asks for. "--help" or "--version" as the only argument asks for the
// usage or the version on standard output and no window, unless a file of that very name exists:
// then it is a report like any other name.
enum class CommandLineRequest { Window, Help, Version };
CommandLineRequest commandLineRequest(const QStringList& arguments);
QString usageText();
QString versionText();

// Loads the report named by the arguments (the program's name first, as
// QCoreApplication::arguments() gives them) as an accepted Open does, or says that it is not
// there. Does nothing without arguments.
void openCommandLineReport(TfmMain& window, const QStringList& arguments);

} // namespace pimlai
