#include "settings_file.h"

namespace pimlai {

QSettings programSettings()
{
    // The native format is an INI file on Linux; naming it keeps the path the same whatever
    // QSettings::setDefaultFormat says.
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("pimlai"),
        QStringLiteral("pimlai"));
}

QString programSettingsPath()
{
    return programSettings().fileName();
}

} // namespace pimlai
