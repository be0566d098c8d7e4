#pragma once

#include <QString>
#include <QStringList>

namespace pimlai {

// The reports opened last, most recent first, each with the page that was on display when it
// was left, kept between runs in the user's configuration (QSettings of organisation and
// application "pimlai": ~/.config/pimlai/pimlai.conf).
class RecentFiles {
public:
    static constexpr qsizetype kMaxFiles = 8;

    static QStringList files();
    // Puts the file first, by its absolute name, and drops the oldest beyond kMaxFiles. A file
    // already listed keeps its page.
    static void add(const QString& fileName);
    static void remove(const QString& fileName);
    // The page on display when the listed file was left; 1 when none is kept.
    static int lastPage(const QString& fileName);
    // Keeps the page for the file when it is listed; the order stays as it is.
    static void setLastPage(const QString& fileName, int page);
};

} // namespace pimlai
