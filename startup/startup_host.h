#pragma once

#include <QStringList>

class QWidget;

namespace pimlai {

// What the start-up steps need of the main window while it is being created.
class StartupHost {
public:
    virtual ~StartupHost() = default;

    // The window the start-up messages belong to.
    virtual QWidget* messageParent() = 0;
    // Sets PrintFont to its default, "Couria New Thai" 6 pt.
    virtual void createPrintFont() = 0;
    // Replaces the defaults by the options an earlier run saved, if any. A value that cannot be
    // used keeps its default and is reported on the status line; nothing is thrown.
    virtual void applySavedOptions() = 0;
    // Shows a start-up message on the status line.
    virtual void showStatus(const QString& text) = 0;
    // Loads the report the command line names (the program's name first, then every argument as
    // given) and shows its page 1, or says that there is no such file. Errors reading the report
    // propagate.
    virtual void openCommandLineReport(const QStringList& arguments) = 0;
    // Fills the font-name list.
    virtual void GetFontNames() = 0;
    // Refreshes the font controls from the view.
    virtual void SelectionChange() = 0;
};

} // namespace pimlai
