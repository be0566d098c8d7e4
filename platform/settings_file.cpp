#include "settings_file.h"

#include "platform/native_name.h"
#include "platform/print_spool.h"
#include "platform/printer_error.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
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
    const std::string name = nativeName(path);
    const auto unreadable = [&](int error) {
        problem = QCoreApplication::translate("ProgramSettings",
            "The settings file %1 cannot be read (%2); its settings are not used.")
                      .arg(label, reasonOf(error));
        return FileState::Refused;
    };
    const auto notRegular = [&] {
        problem = QCoreApplication::translate("ProgramSettings",
            "The settings file %1 is not a regular file; its settings are not used.")
                      .arg(label);
        return FileState::Refused;
    };
    const auto tooLarge = [&] {
        problem = QCoreApplication::translate("ProgramSettings",
            "The settings file %1 is larger than 1 MiB; its settings are not used.")
                      .arg(label);
        return FileState::Refused;
    };
    // A device is not even opened: opening one can act (a tape rewinds, a modem hangs up).
    struct stat st { };
    if (::stat(name.c_str(), &st) != 0)
        return errno == ENOENT ? FileState::Missing : unreadable(errno);
    if (!S_ISREG(st.st_mode))
        return notRegular();
    // Without blocking, and checked on the descriptor: what the name leads to may have changed.
    const int fd = ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT ? FileState::Missing : unreadable(errno);
    FileState state = FileState::Read;
    if (::fstat(fd, &st) != 0) {
        state = unreadable(errno);
    } else if (!S_ISREG(st.st_mode)) {
        state = notRegular();
    } else if (st.st_size > kLargestSettingsFile) {
        state = tooLarge();
    } else {
        // One byte more than allowed tells a file that grew since fstat.
        bytes.resize(kLargestSettingsFile + 1);
        qsizetype size = 0;
        while (size < bytes.size()) {
            const ssize_t n
                = ::read(fd, bytes.data() + size, static_cast<std::size_t>(bytes.size() - size));
            if (n == 0)
                break;
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                state = unreadable(errno);
                break;
            }
            size += n;
        }
        bytes.resize(size);
        if (state == FileState::Read && size > kLargestSettingsFile)
            state = tooLarge();
    }
    ::close(fd);
    if (state != FileState::Read)
        bytes.clear();
    return state;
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
