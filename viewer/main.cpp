/*
 * Builds the main window, runs the start-up steps on it, gives it a hidden About window, and
 * returns the event loop's result as the exit code.
 */
#include "about_window.h"
#include "main_window.h"
#include "platform/application.h"
#include "platform/thai_fonts.h"
#include "printing/print_settings.h"
#include "startup/form_create.h"
#include "startup/main_window_host.h"
#include "startup/start_check.h"

int main(int argc, char** argv)
{
    pimlai::PimlaiApplication app(argc, argv);
    pimlai::installThaiFontSubstitutes();
    pimlai::StartCheck startCheck;

    // Outlives fmMain, which keeps a reference to it.
    pimlai::PrintSettings printSettings;
    TfmMain fmMain(printSettings);
    pimlai::MainWindowHost host(fmMain);
    pimlai::FormCreate(host, QCoreApplication::arguments());
    fmMain.show();

    TfmAbout fmAbout;
    fmAbout.hide();
    fmMain.setAboutWindow(&fmAbout);
    startCheck.reportAndQuit(fmMain);
    return app.exec();
}
