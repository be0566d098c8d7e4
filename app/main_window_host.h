#pragma once

#include "startup/startup_host.h"

#include <QStringList>

class TfmMain;

namespace pimlai {

// The start-up steps acting on the program's main window.
class MainWindowHost final : public StartupHost {
public:
    // The window must have been given its print settings.
    explicit MainWindowHost(TfmMain& window)
        : window_(window)
    {
    }

    QWidget* messageParent() override;
    void createPrintFont() override;
    void applySavedOptions() override;
    void showStatus(const QString& text) override;
    void openCommandLineReport(const QStringList& arguments) override;
    void GetFontNames() override;
    void SelectionChange() override;

private:
    TfmMain& window_;
    // What the start-up steps said so far; the status line shows all of it.
    QStringList notices_;
};

} // namespace pimlai
