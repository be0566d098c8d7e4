/*
 * Runs a cupsd of the test's own in a temporary folder, with its own configuration, spool and
 * socket, and one queue that prints to a file. Filters and MIME files have to be added before
 * start(), which reads both lists once while it builds the server's folders. start() points
 * CUPS_SERVER at the private socket, and from then on the client programs run through tool() talk
 * to this server. The paths handed out hang on root_, which start() sets; when start() fails, the
 * reason is left in error_.
 */
#include "private_cups.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kModel = QStringLiteral("lsb/usr/cupsfilters/Generic-PDF_Printer-PDF.ppd");
const QString kPpdFile = QStringLiteral("/usr/share/ppd/cupsfilters/Generic-PDF_Printer-PDF.ppd");
const QString kCupsd = QStringLiteral("/usr/sbin/cupsd");
const QString kDriverd = QStringLiteral("/usr/lib/cups/daemon/cups-driverd");

// cupsd gives its filters a fixed environment: a sanitizer build's filters get the test's
// sanitizer settings (leak suppressions among them) as the server's own.
QByteArray sanitizerSettings()
{
    // ASAN_OPTIONS=detect_leaks=1 becomes the line "SetEnv ASAN_OPTIONS detect_leaks=1". Unset and
    // empty variables add nothing, so the result may be empty.
    QByteArray lines;
    for (const char* name : { "ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS" }) {
        const QByteArray value = qgetenv(name);
        if (!value.isEmpty())
            lines += QByteArray("SetEnv ") + name + ' ' + value + '\n';
    }
    return lines;
}

bool writeFile(const QString& name, const QByteArray& bytes)
{
    QFile file(name);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Polls until the condition holds or the time is up, letting events run in between.
template <typename Condition> bool waitFor(Condition condition, int timeoutMs)
{
    // The condition is tried before the clock is read, so it runs at least once even with a
    // timeout of 0. A try under way is not cut short: one that runs a tool can push the wait past
    // the limit.
    const QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QTest::qWait(50);
    }
    return true;
}

} // namespace

PrivateCups::~PrivateCups()
{
    // Nothing to stop when start() gave up before launching cupsd, or when the server has already
    // ended.
    if (cupsd_.state() == QProcess::NotRunning)
        return;
    cupsd_.terminate(); // SIGTERM to our own cupsd's process id, never to a system one
    if (!cupsd_.waitForFinished(10000))
        cupsd_.kill();
}

// Gives the reason why the server cannot run here, or nullopt when it can. cups-driverd is not
// asked for, since start() can do without it.
std::optional<QString> PrivateCups::unavailable()
{
    if (::geteuid() != 0)
        return QStringLiteral(
            "A private cupsd needs root (its file: queues and SystemGroup root).");
    if (!QFileInfo(kCupsd).isExecutable() || !QFileInfo::exists(kPpdFile))
        return QStringLiteral("cupsd or the cups-filters Generic PDF driver is not installed "
                              "(packages cups-daemon cups-client cups-filters).");
    return std::nullopt;
}

QString PrivateCups::queue()
{
    return QStringLiteral("pimlai-test");
}

// Meaningful only once start() has set root_; the same goes for the other paths below.
QString PrivateCups::socket() const
{
    return root_ + QStringLiteral("/cups.sock");
}

QString PrivateCups::filesConfiguration() const
{
    return root_ + QStringLiteral("/cups-files.conf");
}

// Only noted here; start() makes the copy, under the file's own name. Of two added files with the
// same name the later one wins.
void PrivateCups::addFilter(const QString& program)
{
    filters_ << program;
}

void PrivateCups::addMimeFile(const QString& file)
{
    mimeFiles_ << file;
}

// Folders that stand for CUPS's own: a link to each entry of the installed one, and copies of the
// added files. They are copied, not linked, as cupsd only runs a filter whose own folder and file
// belong to root and are not writable by others.
bool PrivateCups::makeOwnFolders(QString& serverBin, QString& dataDir)
{
    // Mirrors one installed folder. For "filter", /usr/lib/cups/backend becomes the link
    // serverbin/backend, while serverbin/filter is a real folder holding a link to each installed
    // filter, so files can be added there without touching the installed ones.
    const auto overlay = [this](const QString& installed, const QString& own, const QString& sub,
                             const QStringList& added) {
        QDir(root_).mkpath(own + QLatin1Char('/') + sub);
        const QDir from(installed);
        for (const QString& entry : from.entryList(QDir::AllEntries | QDir::NoDotAndDotDot)) {
            // The sub folder is left out because mkpath has already made it as a real folder; a
            // link of that name could not be created.
            if (entry != sub && !QFile::link(from.filePath(entry), own + QLatin1Char('/') + entry))
                return false;
        }
        const QDir fromSub(from.filePath(sub));
        for (const QString& entry : fromSub.entryList(QDir::AllEntries | QDir::NoDotAndDotDot)) {
            if (!QFile::link(fromSub.filePath(entry),
                    own + QLatin1Char('/') + sub + QLatin1Char('/') + entry))
                return false;
        }
        for (const QString& file : added) {
            const QString target
                = own + QLatin1Char('/') + sub + QLatin1Char('/') + QFileInfo(file).fileName();
            // QFile::copy does not overwrite, so a link of the same name has to go first. Only the
            // link is removed, not the installed file, and in this way an added file can take the
            // place of an installed one.
            QFile::remove(target);
            if (!QFile::copy(file, target))
                return false;
        }
        return true;
    };
    serverBin = root_ + QStringLiteral("/serverbin");
    dataDir = root_ + QStringLiteral("/datadir");
    // Both folders are mirrored even when only one list has entries; the other is then links
    // throughout, apart from its real sub folder.
    if (!overlay(QStringLiteral("/usr/lib/cups"), serverBin, QStringLiteral("filter"), filters_)
        || !overlay(
            QStringLiteral("/usr/share/cups"), dataDir, QStringLiteral("mime"), mimeFiles_)) {
        error_ = QStringLiteral("cannot make the server's own ServerBin and DataDir in ") + root_;
        return false;
    }
    return true;
}

// start() gives this path to the queue as its device, so every job goes to the same file.
QString PrivateCups::printedFile() const
{
    return root_ + QStringLiteral("/out/printed.pdf");
}

QString PrivateCups::spooledFile(int job) const
{
    // Job 7 gives spool/d00007-001, the job's first document. PreserveJobFiles in the
    // configuration keeps it there after the job is done.
    return root_ + QStringLiteral("/spool/d%1-001").arg(job, 5, 10, QLatin1Char('0'));
}

bool PrivateCups::start()
{
    if (!dir_.isValid()) {
        error_ = QStringLiteral("cannot make a temporary folder: ") + dir_.errorString();
        return false;
    }
    root_ = dir_.path();
    // The filters run as user lp: the folder must be open to them, its scratch space too.
    QFile::setPermissions(root_,
        QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup
            | QFile::ReadOther | QFile::ExeOther);
    // The names match the folders in the configuration below, and "out" takes the printed file.
    // tmp then gets mode 01777 by chmod: open to every user, with the sticky bit, which QFile's
    // permissions cannot express.
    for (const char* sub : { "spool", "tmp", "state", "cache", "log", "out" })
        QDir(root_).mkpath(QString::fromLatin1(sub));
    ::chmod(QFile::encodeName(root_ + QStringLiteral("/tmp")).constData(), 01777);
    const QString socket = this->socket();
    // The installed folders serve as they are unless something was added; makeOwnFolders then
    // replaces both paths.
    QString serverBin = QStringLiteral("/usr/lib/cups");
    QString dataDir = QStringLiteral("/usr/share/cups");
    if ((!filters_.isEmpty() || !mimeFiles_.isEmpty()) && !makeOwnFolders(serverBin, dataDir))
        return false;
    // FileDevice permits the file: queue made below. The sanitizer lines are joined on after arg()
    // has run, so a percent sign in them is not taken for a placeholder.
    const bool configured = writeFile(root_ + QStringLiteral("/cups-files.conf"),
                                QStringLiteral("ServerRoot %1\n"
                                               "RequestRoot %1/spool\n"
                                               "TempDir %1/tmp\n"
                                               "StateDir %1/state\n"
                                               "CacheDir %1/cache\n"
                                               "AccessLog %1/log/access_log\n"
                                               "ErrorLog %1/log/error_log\n"
                                               "PageLog %1/log/page_log\n"
                                               "ServerBin %2\n"
                                               "DataDir %3\n"
                                               "FileDevice Yes\n"
                                               "SystemGroup root\n")
                                        .arg(root_, serverBin, dataDir)
                                        .toLocal8Bit()
                                    + sanitizerSettings())
        && writeFile(root_ + QStringLiteral("/cupsd.conf"),
            QStringLiteral("Listen %1\n"
                           "Browsing No\n"
                           "WebInterface No\n"
                           "PreserveJobFiles Yes\n"
                           "LogLevel info\n"
                           "<Location />\n"
                           "</Location>\n")
                .arg(socket)
                .toLocal8Bit());
    if (!configured) {
        error_ = QStringLiteral("cannot write the configuration in ") + root_;
        return false;
    }

    // Changes the test process's own environment, which tool() hands on to the programs it runs.
    // PRINTER and LPDEST have to go because either would outrank the default queue set at the end
    // of start().
    qputenv("CUPS_SERVER", QFile::encodeName(socket));
    qunsetenv("PRINTER");
    qunsetenv("LPDEST");

    cupsd_.setProgram(kCupsd);
    // With -f cupsd stays in the foreground, so it remains the child process that the destructor
    // can signal and wait for.
    cupsd_.setArguments(
        { QStringLiteral("-f"), QStringLiteral("-c"), root_ + QStringLiteral("/cupsd.conf"),
            QStringLiteral("-s"), root_ + QStringLiteral("/cups-files.conf") });
    cupsd_.setProcessChannelMode(QProcess::ForwardedChannels);
    cupsd_.start();
    if (!cupsd_.waitForStarted(10000)) {
        error_ = QStringLiteral("cupsd: ") + cupsd_.errorString();
        return false;
    }
    // The socket appears before cupsd takes connections on it: ask the scheduler itself.
    const auto running = [] {
        return tool(QStringLiteral("lpstat"), { QStringLiteral("-r") })
                   .value_or(QString())
                   .trimmed()
            == QLatin1String("scheduler is running");
    };
    if (!waitFor(running, 10000)) {
        error_ = QStringLiteral("the private cupsd did not come up");
        return false;
    }

    // The model names the driver through cups-driverd (package cups); without it the same PPD
    // file is given directly.
    QStringList add { QStringLiteral("-p"), queue(), QStringLiteral("-E"), QStringLiteral("-v"),
        QStringLiteral("file://") + printedFile(), QStringLiteral("-o"),
        QStringLiteral("media-default=iso_a4_210x297mm") };
    if (QFileInfo(kDriverd).isExecutable())
        add << QStringLiteral("-m") << kModel;
    else
        add << QStringLiteral("-P") << kPpdFile;
    // The second call makes the queue the default, so that programs naming no printer reach it. It
    // runs only if the queue was made, and a failure of either leaves its message in error_.
    return tool(QStringLiteral("lpadmin"), add, &error_)
        && tool(QStringLiteral("lpadmin"), { QStringLiteral("-d"), queue() }, &error_);
}

bool PrivateCups::waitForJob(int job, int timeoutMs, const QString& queue) const
{
    // The printed file appears empty first: wait for the job to be done, not for the file.
    const QString name = queue + QLatin1Char('-') + QString::number(job);
    // Job 7 is looked for as "pimlai-test-7" followed by white space, so job 70 does not match.
    // lpstat's completed list also holds cancelled and aborted jobs: true means that the job has
    // ended, not that it printed.
    const auto completed = [&name, &queue] {
        return tool(QStringLiteral("lpstat"),
                   { QStringLiteral("-W"), QStringLiteral("completed"), QStringLiteral("-o"),
                       queue })
                   .value_or(QString())
                   .split(QLatin1Char('\n'))
                   .filter(QRegularExpression(QStringLiteral("^%1\\s").arg(name)))
                   .size()
            == 1;
    };
    return waitFor(completed, timeoutMs);
}

// Unlike an empty string, which is a successful run without output, nullopt means that the program
// did not start, took over 30 seconds, crashed or returned a code other than 0.
std::optional<QString> PrivateCups::tool(
    const QString& program, const QStringList& arguments, QString* error)
{
    QProcess process;
    // Its messages are read, so they must not be translated.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // LC_ALL outranks LANG and the other LC_ variables; start() compares lpstat's answer with
    // English words.
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit
        || process.exitCode() != 0) {
        // Both texts are needed: errorString tells why a program did not start or finish, standard
        // error why one that ran returned a failure.
        if (error)
            *error = program + QLatin1Char(' ') + arguments.join(QLatin1Char(' '))
                + QStringLiteral(": ") + process.errorString() + QLatin1Char(' ')
                + QString::fromLocal8Bit(process.readAllStandardError());
        return std::nullopt;
    }
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}
