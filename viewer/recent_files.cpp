#include "recent_files.h"

#include "platform/settings_file.h"

#include <QFileInfo>
#include <QSettings>

namespace pimlai {

namespace {

const QString kKey = QStringLiteral("RecentFiles");

QSettings settings()
{
    return programSettings();
}

} // namespace

QStringList RecentFiles::files()
{
    QStringList list = settings().value(kKey).toStringList();
    list.removeAll(QString());
    list.removeDuplicates();
    return list.mid(0, kMaxFiles);
}

void RecentFiles::add(const QString& fileName)
{
    const QString absolute = QFileInfo(fileName).absoluteFilePath();
    QStringList list = files();
    list.removeAll(absolute);
    list.prepend(absolute);
    settings().setValue(kKey, list.mid(0, kMaxFiles));
}

void RecentFiles::remove(const QString& fileName)
{
    QStringList list = files();
    list.removeAll(fileName);
    settings().setValue(kKey, list);
}

} // namespace pimlai
