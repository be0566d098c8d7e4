#pragma once

#include "tests/support/fake_dialogs.h"
#include "tests/support/temp_config.h"

#include "printing/print_settings.h"
#include "viewer/main_window.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <functional>
#include <memory>

class QAction;
class QWidget;
class QToolButton;

namespace pimlai {
class ReportView;
}

// The main window as the window tests drive it: a new one for each test, every dialog answered
// by the test, the settings file in a folder of the test's own and removed before each test, and
// a folder for the reports the test writes. A test class derives from it, calls startWindow()
// from init() and stopWindow() from cleanup(), and reaches the controls by their object names.
class WindowFixture {
public:
    // How far the window is shown before the test goes on.
    enum class Shown { Hidden, Exposed, Active };

protected:
    WindowFixture() = default;
    ~WindowFixture() = default;
    WindowFixture(const WindowFixture&) = delete;
    WindowFixture& operator=(const WindowFixture&) = delete;

    // New dialogs, settings and window; `prepare` sets up the settings before the window is
    // made from them.
    void startWindow(Shown shown = Shown::Active,
        const std::function<void(pimlai::PrintSettings&)>& prepare = {});
    // The window goes before the settings and dialogs it uses.
    void stopWindow();

    // A missing control stops the test at once, naming it.
    QAction* action(const QString& name) const;
    QToolButton* button(const char* name) const;
    pimlai::ReportView* view() const;
    // The text of a line edit, such as the page boxes.
    QString field(const char* name) const;
    QString currentPage() const { return field("CurrentPage"); }

    // Opens the file by File > Open, the open dialog answering its name.
    void open(const QString& path);
    // Writes the bytes into the test's folder and opens them the same way.
    void open(const QByteArray& bytes, const QString& name = QStringLiteral("report.out"));

    QTemporaryDir dir_;
    TempConfig config_;
    std::unique_ptr<FakeDialogs> dialogs_;
    std::unique_ptr<pimlai::PrintSettings> settings_;
    std::unique_ptr<TfmMain> window_;
};

// Types the text key by key; Thai letters come as keys the keyboard layout gives them, with
// their character and no key code Qt knows.
void typeText(QWidget* widget, const QString& text);
