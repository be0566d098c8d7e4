#include "main_window_host.h"

#include "app/command_line.h"
#include "printing/print_settings.h"
#include "viewer/main_window.h"

namespace pimlai {

QWidget* MainWindowHost::messageParent()
{
    return &window_;
}

void MainWindowHost::createPrintFont()
{
    window_.printSettings().setPrintFont(PrintSettings::defaultPrintFont());
}

void MainWindowHost::openCommandLineReport(const QStringList& arguments)
{
    pimlai::openCommandLineReport(window_, arguments);
}

void MainWindowHost::GetFontNames()
{
    window_.GetFontNames();
}

void MainWindowHost::SelectionChange()
{
    window_.SelectionChange();
}

} // namespace pimlai
