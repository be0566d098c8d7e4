#pragma once

#include <QString>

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
    // Loads an existing report as Open does and shows its page 1. Errors reading it propagate.
    virtual void loadReport(const QString& fileName) = 0;
    // Fills the font-name list.
    virtual void GetFontNames() = 0;
    // Refreshes the font controls from the view.
    virtual void SelectionChange() = 0;
};

} // namespace pimlai
