#include "recent_files.h"

#include "platform/native_name.h"
#include "platform/settings_file.h"

#include <QFileInfo>
#include <QSettings>
#include <QVariant>

#include <algorithm>

namespace pimlai {

namespace {

const QString kKey = QStringLiteral("RecentFiles");
// The page each file was left at, in the order of the list: a list written by an earlier
// version has none, and its files open at page 1.
const QString kPagesKey = QStringLiteral("RecentFilePages");

struct Entry {
    QString name;
    int page = 1;
};

// Names are kept as their bytes, which need not be UTF-8 (the settings file shows those
// escaped); a list written as text by an earlier version still reads.
QList<Entry> readList(const QSettings& settings)
{
    const QVariant value = settings.value(kKey);
    QVariantList entries;
    if (value.typeId() == QMetaType::QVariantList || value.typeId() == QMetaType::QStringList)
        entries = value.toList();
    else if (value.isValid())
        entries << value;
    const QVariantList pages = settings.value(kPagesKey).toList();
    QList<Entry> list;
    for (qsizetype i = 0; i < entries.size() && list.size() < RecentFiles::kMaxFiles; ++i) {
        const QVariant& entry = entries[i];
        const QString name = entry.typeId() == QMetaType::QByteArray
            ? nameFromNative(entry.toByteArray().toStdString())
            : entry.toString();
        if (name.isEmpty() || std::any_of(list.begin(), list.end(), [&](const Entry& e) {
                return e.name == name;
            }))
            continue;
        bool valid = false;
        const int page = i < pages.size() ? pages[i].toInt(&valid) : 1;
        list.append({ name, valid && page >= 1 ? page : 1 });
    }
    return list;
}

qsizetype indexOf(const QList<Entry>& list, const QString& name)
{
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (list[i].name == name)
            return i;
    }
    return -1;
}

// Several windows may change the list at once: each reads it as the others left it and writes
// it back under the settings file's lock, so no window's report is lost to another's write.
template <typename Change> void updateList(Change change)
{
    updateProgramSettings([&](QSettings& settings) {
        QList<Entry> list = readList(settings);
        if (!change(list))
            return false;
        QVariantList names;
        QVariantList pages;
        for (const Entry& entry : list.mid(0, RecentFiles::kMaxFiles)) {
            names << QByteArray::fromStdString(nativeName(entry.name));
            pages << entry.page;
        }
        settings.setValue(kKey, names);
        settings.setValue(kPagesKey, pages);
        return true;
    });
}

} // namespace

QStringList RecentFiles::files()
{
    QStringList names;
    for (const Entry& entry : readList(*ProgramSettings()))
        names << entry.name;
    return names;
}

void RecentFiles::add(const QString& fileName)
{
    const QString absolute = QFileInfo(fileName).absoluteFilePath();
    updateList([&](QList<Entry>& list) {
        const qsizetype at = indexOf(list, absolute);
        const Entry entry { absolute, at < 0 ? 1 : list[at].page };
        if (at >= 0)
            list.removeAt(at);
        list.prepend(entry);
        return true;
    });
}

void RecentFiles::remove(const QString& fileName)
{
    updateList([&](QList<Entry>& list) {
        const qsizetype at = indexOf(list, fileName);
        if (at >= 0)
            list.removeAt(at);
        return at >= 0;
    });
}

int RecentFiles::lastPage(const QString& fileName)
{
    const QList<Entry> list = readList(*ProgramSettings());
    const qsizetype at = indexOf(list, QFileInfo(fileName).absoluteFilePath());
    return at < 0 ? 1 : list[at].page;
}

void RecentFiles::setLastPage(const QString& fileName, int page)
{
    const QString absolute = QFileInfo(fileName).absoluteFilePath();
    updateList([&](QList<Entry>& list) {
        const qsizetype at = indexOf(list, absolute);
        if (at < 0 || list[at].page == page)
            return false;
        list[at].page = page;
        return true;
    });
}

} // namespace pimlai
