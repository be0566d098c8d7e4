#include "command_line.h"
#include "main_window_host.h"

#include "platform/application.h"
#include "platform/native_name.h"
#include "platform/thai_fonts.h"
#include "platform/translations.h"
#include "printing/print_settings.h"
#include "startup/form_create.h"
#include "startup/start_check.h"
#include "viewer/about_window.h"
#include "viewer/main_window.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

int main(int argc, char** argv)
{
    // Every argument is a piece of the report's name; none is an option, not even one of Qt's
    // own (-style, -reverse, ...), so Qt is shown the program's name alone.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << pimlai::nameFromNative(argv[i]);
    // Answered before anything of Qt's starts, so they work where no display is.
    switch (pimlai::commandLineRequest(arguments)) {
    case pimlai::CommandLineRequest::Help: {
        // Qt Core alone, for the translations: still no display needed.
        int coreArgc = 1;
        QCoreApplication core(coreArgc, argv);
        pimlai::installTranslations();
        std::fputs(pimlai::usageText().toLocal8Bit().constData(), stdout);
        return 0;
    }
    case pimlai::CommandLineRequest::Version:
        std::fputs(pimlai::versionText().toLocal8Bit().constData(), stdout);
        return 0;
    case pimlai::CommandLineRequest::Window:
        break;
    }
    int qtArgc = 1;
    pimlai::PimlaiApplication app(qtArgc, argv);
    pimlai::installTranslations();
    // Lets Wayland desktops match the window to the installed pimlai.desktop and its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("pimlai"));
    pimlai::installThaiFontSubstitutes();
    pimlai::StartCheck startCheck;

    pimlai::PrintSettings printSettings;
    TfmMain fmMain(printSettings);
    pimlai::MainWindowHost host(fmMain);
    pimlai::FormCreate(host, arguments);
    fmMain.show();

    TfmAbout fmAbout;
    fmAbout.hide();
    fmMain.setAboutWindow(&fmAbout);
    startCheck.reportAndQuit(fmMain);
    return app.exec();
}
