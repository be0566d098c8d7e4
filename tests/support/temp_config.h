#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QString>
#include <QTemporaryDir>

// Puts the program's settings file in a folder of its own for as long as it lives, so no test
// reads or writes the settings of the user who runs it. Programs started by the test inherit the
// folder through XDG_CONFIG_HOME.
class TempConfig {
public:
    TempConfig()
        : previous_(qgetenv("XDG_CONFIG_HOME"))
    {
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.path()));
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.path());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir.path());
    }
    ~TempConfig()
    {
        if (previous_.isNull())
            qunsetenv("XDG_CONFIG_HOME");
        else
            qputenv("XDG_CONFIG_HOME", previous_);
    }
    TempConfig(const TempConfig&) = delete;
    TempConfig& operator=(const TempConfig&) = delete;

    // Where the program keeps its settings while this lives.
    QString file() const { return dir.filePath(QStringLiteral("pimlai/pimlai.conf")); }
    // Writes the file as given, as a user with an editor might.
    bool write(const QByteArray& text) const
    {
        QDir().mkpath(dir.filePath(QStringLiteral("pimlai")));
        QFile out(file());
        return out.open(QIODevice::WriteOnly | QIODevice::Truncate)
            && out.write(text) == text.size();
    }

    QTemporaryDir dir;

private:
    QByteArray previous_;
};
