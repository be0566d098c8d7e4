#include "about_window.h"
#include "command_line.h"
#include "main_window.h"
#include "platform/application.h"
#include "platform/thai_fonts.h"

int main(int argc, char** argv)
{
    pimlai::PimlaiApplication app(argc, argv);
    pimlai::installThaiFontSubstitutes();

    TfmMain fmMain;
    pimlai::runGuarded([&] {
        pimlai::openCommandLineReport(fmMain, QCoreApplication::arguments());
        fmMain.GetFontNames();
        fmMain.SelectionChange();
    });
    fmMain.show();

    TfmAbout fmAbout;
    fmAbout.hide();
    fmMain.setAboutWindow(&fmAbout);
    return app.exec();
}
