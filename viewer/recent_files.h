#pragma once

#include <QString>
#include <QStringList>

namespace pimlai {

// The reports opened last, most recent first, kept between runs in the user's configuration
// (QSettings of organisation and application "pimlai": ~/.config/pimlai/pimlai.conf).
class RecentFiles {
public:
    static constexpr qsizetype kMaxFiles = 8;

    static QStringList files();
    // Puts the file first, by its absolute name, and drops the oldest beyond kMaxFiles.
    static void add(const QString& fileName);
    static void remove(const QString& fileName);
};

} // namespace pimlai
