/*
 * Lets the program start with nobody at the screen: message texts go to standard output, and
 * requests for a choice are answered at once as if the user had cancelled, so no step waits. The
 * constructor reads the environment once and puts the object in place of the dialogs,
 * reportAndQuit queues the closing report, and the destructor withdraws the object, which must
 * therefore live as long as the dialogs are in use.
 */
#include "start_check.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QTimer>
#include <QWidget>

#include <cstdio>

namespace pimlai {

namespace {

void writeLine(const QString& label, const QString& text)
{
    std::fputs(qPrintable(label + QStringLiteral(": ") + text + QLatin1Char('\n')), stdout);
    // A pipe is normally buffered in blocks, so without the flush a crash later in the start would
    // lose the lines already written.
    std::fflush(stdout);
}

QString boxText(const QWidget& window, const char* name)
{
    const auto* box = window.findChild<QLineEdit*>(QString::fromLatin1(name));
    // A box that is not found still gives its line, such as "MaxPage: (no MaxPage)".
    return box ? box->text() : QStringLiteral("(no %1)").arg(QString::fromLatin1(name));
}

} // namespace

// An unset or non-numeric variable reads as 0, which leaves the check inactive.
StartCheck::StartCheck()
    : active_(qEnvironmentVariableIntValue("PIMLAI_QUIT_AFTER_START") == 1)
{
    if (active_)
        setDialogs(this);
}

StartCheck::~StartCheck()
{
    if (active_)
        setDialogs(nullptr);
}

// The window is also the timer's context: if it is destroyed first, the queued call is dropped and
// the captured reference is not used.
void StartCheck::reportAndQuit(const QWidget& window)
{
    if (!active_)
        return;
    // Queued, so the window has been shown and laid out before it is reported.
    QTimer::singleShot(0, &window, [&window] {
        writeLine(QStringLiteral("window"), window.windowTitle());
        writeLine(QStringLiteral("CurrentPage"), boxText(window, "CurrentPage"));
        writeLine(QStringLiteral("MaxPage"), boxText(window, "MaxPage"));
        QCoreApplication::quit();
    });
}

std::optional<QString> StartCheck::getOpenFileName(QWidget*, const QString&, const QString&)
{
    return std::nullopt;
}

std::optional<QFont> StartCheck::getFont(QWidget*, const QFont&)
{
    return std::nullopt;
}

void StartCheck::information(QWidget*, const QString& text)
{
    writeLine(QStringLiteral("information"), text);
}

void StartCheck::errorReport(QWidget*, const QString& text)
{
    writeLine(QStringLiteral("error"), text);
}

std::optional<PrintDialogResult> StartCheck::print(QWidget*, QPrinter&, const PrintDialogRequest&)
{
    return std::nullopt;
}

bool StartCheck::printerSetup(QWidget*, QPrinter&)
{
    return false;
}

std::optional<int> StartCheck::goToPage(QWidget*, int, int)
{
    return std::nullopt;
}

bool StartCheck::informationWithOptOut(QWidget*, const QString& text)
{
    writeLine(QStringLiteral("information"), text);
    // False means no opt-out, so warnAtStart stores nothing and later normal starts still show the
    // box.
    return false;
}

std::optional<SaveDialogResult> StartCheck::saveReport(QWidget*, const SaveDialogRequest&)
{
    return std::nullopt;
}

bool StartCheck::question(QWidget*, const QString& text)
{
    writeLine(QStringLiteral("question"), text);
    return false;
}

} // namespace pimlai
