#pragma once

#include "platform/dialogs.h"

class QWidget;

namespace pimlai {

// With PIMLAI_QUIT_AFTER_START=1 in the environment the program checks that it can start and
// then quits, without a desktop or anyone to click: every message box is written to standard
// output as "information: TEXT" or "error: TEXT" instead of shown, and once the main window is up
// its title, CurrentPage and MaxPage are written as "window: ...", "CurrentPage: ...",
// "MaxPage: ..." and the event loop ends. Scripts and tests use it on a built or installed program.
class StartCheck final : public Dialogs {
public:
    // Takes over the dialogs when the variable is set; does nothing otherwise.
    StartCheck();
    ~StartCheck() override;
    StartCheck(const StartCheck&) = delete;
    StartCheck& operator=(const StartCheck&) = delete;

    bool active() const { return active_; }
    // Once the event loop runs: reports the window and quits. Does nothing when not active.
    void reportAndQuit(const QWidget& window);

    std::optional<QString> getOpenFileName(
        QWidget* parent, const QString& filter, const QString& directory) override;
    std::optional<QFont> getFont(QWidget* parent, const QFont& initial) override;
    void information(QWidget* parent, const QString& text) override;
    void errorReport(QWidget* parent, const QString& text) override;
    std::optional<PrintDialogResult> print(
        QWidget* parent, QPrinter& printer, const PrintDialogRequest& request) override;
    bool printerSetup(QWidget* parent, QPrinter& printer) override;
    std::optional<int> goToPage(QWidget* parent, int current, int pageCount) override;
    bool informationWithOptOut(QWidget* parent, const QString& text) override;
    bool question(QWidget* parent, const QString& text) override;
    std::optional<SaveDialogResult> saveReport(
        QWidget* parent, const SaveDialogRequest& request) override;

private:
    bool active_ = false;
};

} // namespace pimlai
