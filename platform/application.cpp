/*
 * Keeps exceptions thrown during event delivery from passing through Qt's event loop: notify()
 * catches them and hands them on to be shown in an error dialog.
 */
#include "application.h"

#include "dialogs.h"
#include "native_name.h"
#include "report/io_error.h"

#include <QCoreApplication>
#include <QString>

namespace pimlai {

PimlaiApplication::PimlaiApplication(int& argc, char** argv)
    : QApplication(argc, argv)
{
}

bool PimlaiApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        reportUnhandledException(std::current_exception());
        // Tells Qt the event was not handled.
        return false;
    }
}

void reportUnhandledException(std::exception_ptr error)
{
    QString text;
    // Rethrowing recovers the exception's type; IoError comes first to get its own wording instead
    // of plain what().
    try {
        std::rethrow_exception(error);
    } catch (const IoError& e) {
        text = ioErrorText(e);
    } catch (const std::exception& e) {
        text = QString::fromUtf8(e.what());
    } catch (...) {
        text = QCoreApplication::translate("PimlaiApplication", "An unknown error occurred.");
    }
    try {
        dialogs().errorReport(QApplication::activeWindow(), text);
    } catch (...) {
        // Nothing sensible is left to tell the user with; the event loop must go on.
    }
}

} // namespace pimlai
