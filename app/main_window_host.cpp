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

void MainWindowHost::applySavedOptions()
{
    window_.applySavedOptions();
    // A saved value that could not be used is named there; later messages are added to it.
    if (!window_.statusText().isEmpty())
        notices_ << window_.statusText();
}

void MainWindowHost::showStatus(const QString& text)
{
    notices_ << text;
    window_.showStatusText(notices_.join(QStringLiteral("  ")));
}

void MainWindowHost::openCommandLineReport(const QStringList& arguments)
{
    pimlai::openCommandLineReport(window_, arguments);
    // Opening the report says which page is on display; what the start-up found must not be
    // lost to that.
    if (!notices_.isEmpty() && window_.statusText() != notices_.join(QStringLiteral("  ")))
        window_.showStatusWithNotices(window_.statusText(), notices_);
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
