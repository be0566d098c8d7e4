#pragma once

#include <QApplication>

#include <exception>

namespace pimlai {

// The application object. An exception that an event handler lets escape does not end the
// program: it is shown in the default error report, with the exception's own text, and the event
// loop goes on.
class PimlaiApplication : public QApplication {
    Q_OBJECT
public:
    PimlaiApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;
};

// The default error report: shows the exception's own text over the active window.
void reportUnhandledException(std::exception_ptr error);

// Runs a handler so that what it throws goes to the default error report instead of unwinding
// through Qt's signal machinery, which is not built to carry exceptions.
template <typename Handler> void runGuarded(Handler&& handler) noexcept
{
    try {
        handler();
    } catch (...) {
        reportUnhandledException(std::current_exception());
    }
}

} // namespace pimlai
