#pragma once

#include "platform/dialogs.h"

#include <QDialog>
#include <QFont>
#include <QList>
#include <QPrinter>
#include <QStringList>

#include <functional>
#include <optional>
#include <utility>

// Answers every dialog from what the test set beforehand and records what was asked, so no test
// ever waits on a window. Installed for its lifetime.
class FakeDialogs final : public pimlai::Dialogs {
public:
    FakeDialogs() { pimlai::setDialogs(this); }
    ~FakeDialogs() override { pimlai::setDialogs(nullptr); }
    FakeDialogs(const FakeDialogs&) = delete;
    FakeDialogs& operator=(const FakeDialogs&) = delete;

    std::optional<QString> openAnswer;
    QString openFilter;
    QString openDirectory;
    // The page the Go to Page dialog answers, and the current page and page count it was shown.
    std::optional<int> pageAnswer;
    std::optional<std::pair<int, int>> pageShown;
    std::optional<pimlai::PrintDialogResult> printAnswer;
    std::optional<pimlai::PrintDialogRequest> printShown;
    // What the printer set-up dialog does to the printer; its result is the dialog's.
    std::function<bool(QPrinter&)> printerSetupAnswer = [](QPrinter&) { return false; };
    std::optional<QFont> fontAnswer;
    std::optional<QFont> fontShown;
    QStringList errors;
    QStringList informations;
    // The progress window: the number of steps it was made for, the steps shown, and the step at
    // which the user presses Cancel (none when -1).
    int progressSteps = 0;
    QList<int> progressShown;
    int cancelAt = -1;
    // The boxes with a "Do not show this again" check box, and whether the user ticks it.
    QStringList optOutInformations;
    bool optOutAnswer = false;
    // The questions asked, and the answer (Yes when true).
    QStringList questions;
    bool questionAnswer = false;
    // The Save As dialog: what it was shown and what it answers.
    std::optional<pimlai::SaveDialogRequest> saveShown;
    std::optional<pimlai::SaveDialogResult> saveAnswer;
    // What a dialog of the program's own answers; the test may work the dialog (it is shown)
    // before answering. Rejected when not set.
    std::function<int(QDialog&)> execAnswer;

    std::optional<QString> getOpenFileName(
        QWidget*, const QString& filter, const QString& directory) override
    {
        openFilter = filter;
        openDirectory = directory;
        return openAnswer;
    }
    std::optional<QFont> getFont(QWidget*, const QFont& initial) override
    {
        fontShown = initial;
        return fontAnswer;
    }
    void information(QWidget*, const QString& text) override { informations << text; }
    void errorReport(QWidget*, const QString& text) override { errors << text; }
    std::optional<pimlai::PrintDialogResult> print(
        QWidget*, QPrinter&, const pimlai::PrintDialogRequest& request) override
    {
        printShown = request;
        return printAnswer;
    }
    bool printerSetup(QWidget*, QPrinter& printer) override { return printerSetupAnswer(printer); }
    std::optional<int> goToPage(QWidget*, int current, int pageCount) override
    {
        pageShown = std::make_pair(current, pageCount);
        return pageAnswer;
    }
    bool informationWithOptOut(QWidget*, const QString& text) override
    {
        optOutInformations << text;
        return optOutAnswer;
    }
    std::optional<pimlai::SaveDialogResult> saveReport(
        QWidget*, const pimlai::SaveDialogRequest& request) override
    {
        saveShown = request;
        return saveAnswer;
    }
    bool question(QWidget*, const QString& text) override
    {
        questions << text;
        return questionAnswer;
    }
    int exec(QDialog& dialog) override
    {
        if (!execAnswer)
            return QDialog::Rejected;
        dialog.show();
        const int result = execAnswer(dialog);
        dialog.hide();
        return result;
    }
    std::unique_ptr<pimlai::Progress> progress(QWidget*, const QString&, int steps) override
    {
        progressSteps = steps;
        return std::make_unique<Scripted>(*this);
    }

private:
    class Scripted final : public pimlai::Progress {
    public:
        explicit Scripted(FakeDialogs& owner)
            : owner_(owner)
        {
        }
        bool advance(int done, const QString&) override
        {
            owner_.progressShown << done;
            return done != owner_.cancelAt;
        }

    private:
        FakeDialogs& owner_;
    };
};
