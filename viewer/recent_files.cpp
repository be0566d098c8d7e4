#include "recent_files.h"

#include "platform/native_name.h"
#include "platform/settings_file.h"

#include <QFileInfo>
#include <QSettings>
#include <QVariant>

namespace pimlai {

namespace {

const QString kKey = QStringLiteral("RecentFiles");

// Names are kept as their bytes, which need not be UTF-8 (the settings file shows those
// escaped); a list written as text by an earlier version still reads.
QStringList readList(const QSettings& settings)
{
    const QVariant value = settings.value(kKey);
    QVariantList entries;
    if (value.typeId() == QMetaType::QVariantList || value.typeId() == QMetaType::QStringList)
        entries = value.toList();
    else if (value.isValid())
        entries << value;
    QStringList list;
    for (const QVariant& entry : entries) {
        const QString name = entry.typeId() == QMetaType::QByteArray
            ? nameFromNative(entry.toByteArray().toStdString())
            : entry.toString();
        if (!name.isEmpty() && !list.contains(name))
            list << name;
    }
    return list.mid(0, RecentFiles::kMaxFiles);
}

// Several windows may change the list at once: each reads it as the others left it and writes
// it back under the settings file's lock, so no window's report is lost to another's write.
template <typename Change> void updateList(Change change)
{
    updateProgramSettings([&](QSettings& settings) {
        QStringList list = readList(settings);
        change(list);
        QVariantList entries;
        for (const QString& name : list.mid(0, RecentFiles::kMaxFiles))
            entries << QByteArray::fromStdString(nativeName(name));
        settings.setValue(kKey, entries);
        return true;
    });
}

} // namespace

QStringList RecentFiles::files()
{
    return readList(*ProgramSettings());
}

void RecentFiles::add(const QString& fileName)
{
    const QString absolute = QFileInfo(fileName).absoluteFilePath();
    updateList([&](QStringList& list) {
        list.removeAll(absolute);
        list.prepend(absolute);
    });
}

void RecentFiles::remove(const QString& fileName)
{
    updateList([&](QStringList& list) { list.removeAll(fileName); });
}

} // namespace pimlai
