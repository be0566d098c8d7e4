#include "recent_files.h"

#include "platform/settings_file.h"

#include <QFileInfo>
#include <QSettings>

namespace pimlai {

namespace {

const QString kKey = QStringLiteral("RecentFiles");

} // namespace

QStringList RecentFiles::files()
{
    QStringList list = ProgramSettings()->value(kKey).toStringList();
    list.removeAll(QString());
    list.removeDuplicates();
    return list.mid(0, kMaxFiles);
}

void RecentFiles::add(const QString& fileName)
{
    const QString absolute = QFileInfo(fileName).absoluteFilePath();
    updateProgramSettings([&](QSettings& settings) {
        QStringList list = settings.value(kKey).toStringList();
        list.removeAll(QString());
        list.removeDuplicates();
        list.removeAll(absolute);
        list.prepend(absolute);
        settings.setValue(kKey, list.mid(0, kMaxFiles));
        return true;
    });
}

void RecentFiles::remove(const QString& fileName)
{
    updateProgramSettings([&](QSettings& settings) {
        QStringList list = settings.value(kKey).toStringList();
        list.removeAll(fileName);
        settings.setValue(kKey, list);
        return true;
    });
}

} // namespace pimlai
