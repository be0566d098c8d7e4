/*
 * Turns dialog calls into plain public fields: a test sets the answers, runs the code that asks,
 * then reads back what was passed in. Answers are not used up by a call, so the same one is
 * returned until the test changes it.
 */
#pragma once

#include "platform/dialogs.h"

#include <QFont>
#include <QPrinter>
#include <QStringList>

#include <optional>

// Answers every dialog from what the test set beforehand and records what was shown, so no
// test ever waits on a modal window. Installed for its lifetime.
class FakeDialogs final : public pimlai::Dialogs {
public:
    FakeDialogs() { pimlai::setDialogs(this); }
    // Leaves null installed, not an earlier instance, so two of these must not overlap in
    // lifetime.
    ~FakeDialogs() override { pimlai::setDialogs(nullptr); }
    // A copy would not install itself, yet its destructor would still uninstall the original.
    FakeDialogs(const FakeDialogs&) = delete;
    FakeDialogs& operator=(const FakeDialogs&) = delete;

    // Left unset, the caller gets an empty optional.
    std::optional<QString> openAnswer;
    QString openFilter;
    std::optional<QFont> fontAnswer;
    std::optional<QFont> fontShown;
    std::optional<pimlai::PrintDialogResult> printAnswer;
    std::optional<pimlai::PrintDialogRequest> printShown;
    bool printerSetupAnswer = false;
    int printerSetupShown = 0;
    // Messages pile up in call order until the test clears them, while openFilter, fontShown and
    // printShown keep just the latest call.
    QStringList informations;
    QStringList errors;

    std::optional<QString> getOpenFileName(QWidget*, const QString& filter) override
    {
        openFilter = filter;
        return openAnswer;
    }
    std::optional<QFont> getFont(QWidget*, const QFont& initial) override
    {
        fontShown = initial;
        return fontAnswer;
    }
    void information(QWidget*, const QString& text) override { informations << text; }
    void errorReport(QWidget*, const QString& text) override { errors << text; }
    // The printer is ignored, so its settings stay as the caller made them.
    std::optional<pimlai::PrintDialogResult> print(
        QWidget*, QPrinter&, const pimlai::PrintDialogRequest& request) override
    {
        printShown = request;
        return printAnswer;
    }
    bool printerSetup(QWidget*, QPrinter&) override
    {
        ++printerSetupShown;
        return printerSetupAnswer;
    }
};
