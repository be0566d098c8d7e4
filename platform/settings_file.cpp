#include "settings_file.h"

#include "platform/native_name.h"
#include "platform/print_spool.h"
#include "platform/printer_error.h"
#include "report/small_file.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace pimlai {

namespace {

// Long enough for another run to finish writing the file, short enough not to look hung.
constexpr int kLockWaitMs = 5000;

enum class FileState { Missing, Read, Refused };

QString reasonOf(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// Reads the file into bytes; a file that is not there is no problem, anything that is not a
// regular file of at most kLargestSettingsFile bytes is left unread and problem says why.
FileState readSettingsFile(const QString& path, QByteArray& bytes, QString& problem)
{
    const QString label = displayName(QDir::toNativeSeparators(path));
    const SmallFile file = readSmallFile(nativeName(path), kLargestSettingsFile);
    switch (file.state) {
    case SmallFile::State::Missing:
        return FileState::Missing;
    case SmallFile::State::Read:
        bytes = QByteArray::fromStdString(file.bytes);
        return FileState::Read;
    case SmallFile::State::NotRegular:
        problem = QCoreApplication::translate("ProgramSettings",
            "The settings file %1 is not a regular file; its settings are not used.")
                      .arg(label);
        break;
    case SmallFile::State::TooLarge:
        problem = QCoreApplication::translate("ProgramSettings",
            "The settings file %1 is larger than 1 MiB; its settings are not used.")
                      .arg(label);
        break;
    case SmallFile::State::Unreadable:
        problem = QCoreApplication::translate("ProgramSettings",
            "The settings file %1 cannot be read (%2); its settings are not used.")
                      .arg(label, reasonOf(file.error));
        break;
    }
    return FileState::Refused;
}

} // namespace

QString programSettingsPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/pimlai/pimlai.conf");
}

QString exportProfileFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/pimlai/profiles");
}

// QSettings reads and writes files by name, blocking on a FIFO and replacing whatever a link
// leads to; it only ever sees this copy of the file, in a folder of its own.
struct ProgramSettings::Copy {
    QTemporaryDir dir;
    QString file() const { return dir.filePath(QStringLiteral("pimlai.conf")); }
};

ProgramSettings::ProgramSettings()
    : copy_(std::make_unique<Copy>())
{
    QByteArray bytes;
    if (readSettingsFile(programSettingsPath(), bytes, problem_) == FileState::Read) {
        QFile copy(copy_->file());
        if (!copy_->dir.isValid() || !copy.open(QIODevice::WriteOnly)
            || copy.write(bytes) != bytes.size() || !copy.flush())
            problem_ = QCoreApplication::translate("ProgramSettings",
                "The settings file %1 cannot be read (%2); its settings are not used.")
                           .arg(displayName(QDir::toNativeSeparators(programSettingsPath())),
                               copy.errorString());
    }
    settings_ = std::make_unique<QSettings>(copy_->file(), QSettings::IniFormat);
}

ProgramSettings::~ProgramSettings() = default;

bool updateProgramSettings(const std::function<bool(QSettings&)>& change)
{
    const QString path = programSettingsPath();
    QDir().mkpath(QFileInfo(path).absolutePath());
    // The same lock QSettings itself takes, so two runs do not both read the file, change it and
    // write it, the one losing the other's change.
    QLockFile lock(path + QStringLiteral(".lock"));
    if (!lock.tryLock(kLockWaitMs))
        return false;
    ProgramSettings current;
    if (!current.readable() || !change(*current))
        return false;
    current->sync();
    if (current->status() != QSettings::NoError)
        return false;
    const std::string target = nativeName(path);
    if (current->allKeys().isEmpty())
        return ::unlink(target.c_str()) == 0 || errno == ENOENT;

    QFile written(current->fileName());
    if (!written.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = written.readAll();
    try {
        const std::unique_ptr<PrintSpool> spool
            = PrintSpool::toRegularFile(target, QDir::toNativeSeparators(path));
        if (spool->write(bytes) != bytes.size())
            spool->checkWritten();
        spool->commit();
    } catch (const PrinterError&) {
        return false;
    }
    return true;
}

} // namespace pimlai
