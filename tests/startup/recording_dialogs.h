#pragma once

#include "platform/dialogs.h"

#include <QStringList>

// Answers every dialog at once and keeps the texts of the message boxes, so a test can check
// what the user would have been told and nothing ever waits for a click.
class RecordingDialogs final : public pimlai::Dialogs {
public:
    RecordingDialogs() { pimlai::setDialogs(this); }
    ~RecordingDialogs() override { pimlai::setDialogs(nullptr); }
    RecordingDialogs(const RecordingDialogs&) = delete;
    RecordingDialogs& operator=(const RecordingDialogs&) = delete;

    QStringList informationTexts;
    QStringList errorTexts;

    std::optional<QString> getOpenFileName(QWidget*, const QString&) override
    {
        return std::nullopt;
    }
    std::optional<QFont> getFont(QWidget*, const QFont&) override { return std::nullopt; }
    void information(QWidget*, const QString& text) override { informationTexts << text; }
    void errorReport(QWidget*, const QString& text) override { errorTexts << text; }
    std::optional<pimlai::PrintDialogResult> print(
        QWidget*, QPrinter&, const pimlai::PrintDialogRequest&) override
    {
        return std::nullopt;
    }
    bool printerSetup(QWidget*, QPrinter&) override { return false; }
};
