#pragma once

#include <QSettings>
#include <QString>

#include <functional>
#include <memory>

namespace pimlai {

// The groups of the file: the options Save Options keeps, and which start-up messages the user
// asked not to see again.
inline const QString kOptionsGroup = QStringLiteral("Options");
inline const QString kStartMessagesGroup = QStringLiteral("StartMessages");

// A settings file larger than this is not read: the program writes a few kilobytes, and Qt would
// take minutes and gigabytes over a file of millions of keys.
inline constexpr qint64 kLargestSettingsFile = 1024 * 1024;

// Where the one file the program keeps between runs lives: ~/.config/pimlai/pimlai.conf, or
// $XDG_CONFIG_HOME/pimlai/pimlai.conf. Everything that is kept (saved options, recent files, the
// choices of the start-up messages) lives in its own group of it.
QString programSettingsPath();
// The folder of the saved export profiles (NAME.ini), read by pimlai-print --profile and the
// window's Export to Spreadsheet alike.
QString exportProfileFolder();

// The settings file as it is now, for reading. Only a regular file is read (a link to one is
// followed): a device or a FIFO is never opened, and the file is opened without blocking and its
// type checked again on the descriptor. QSettings works on a private copy, so whatever is set
// here never reaches the file; changes go through updateProgramSettings().
class ProgramSettings {
public:
    ProgramSettings();
    ~ProgramSettings();
    ProgramSettings(const ProgramSettings&) = delete;
    ProgramSettings& operator=(const ProgramSettings&) = delete;

    QSettings& operator*() { return *settings_; }
    QSettings* operator->() { return settings_.get(); }

    // Why the file was left unread (not a regular file, larger than kLargestSettingsFile, not
    // readable), for the status line; empty when it was read or is not there.
    const QString& problem() const { return problem_; }
    // False when the file is there but was left unread.
    bool readable() const { return problem_.isEmpty(); }

private:
    struct Copy;
    std::unique_ptr<Copy> copy_;
    std::unique_ptr<QSettings> settings_;
    QString problem_;
};

// Changes the settings file: under a lock shared by every run, reads it afresh as
// ProgramSettings does, lets change alter it, and writes the result whole through the same
// checked replace as a PDF (the file keeps its mode, owner and attributes; a link is followed to
// the regular file it names and never written through to anything else), or removes the file
// when nothing is left in it. change returns false to leave the file as it is. Returns false when
// the file was left as it is: it could not be read (see ProgramSettings::problem), locked or
// written, or change said so.
bool updateProgramSettings(const std::function<bool(QSettings&)>& change);

} // namespace pimlai
