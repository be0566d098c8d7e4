#pragma once

#include <QSettings>
#include <QString>

namespace pimlai {

// The groups of the file: the options Save Options keeps, and which start-up messages the user
// asked not to see again.
inline const QString kOptionsGroup = QStringLiteral("Options");
inline const QString kStartMessagesGroup = QStringLiteral("StartMessages");

// The one file the program keeps between runs: ~/.config/pimlai/pimlai.conf, or
// $XDG_CONFIG_HOME/pimlai/pimlai.conf. Everything that is kept (saved options, the choices of
// the start-up messages) lives in its own group of it.
QSettings programSettings();

// Where programSettings() reads and writes.
QString programSettingsPath();

} // namespace pimlai
