/*
 * Carries out start-up steps by handing them to the main window, which does the work, so the
 * start-up sequence depends on the StartupHost interface alone.
 */
#include "main_window_host.h"

#include "platform/thai_fonts.h"
#include "printing/print_settings.h"
#include "viewer/command_line.h"
#include "viewer/main_window.h"

#include <QFont>

namespace pimlai {

namespace {
constexpr int kPrintFontPointSize = 6;
}

QWidget* MainWindowHost::messageParent()
{
    return &window_;
}

void MainWindowHost::createPrintFont()
{
    window_.printSettings().setPrintFont(QFont(kThaiFontFamily, kPrintFontPointSize));
}

void MainWindowHost::openCommandLineReport(const QStringList& arguments)
{
    // Qualified, because inside this member the plain name finds the member itself, which takes no
    // window.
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
