#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <optional>

// A CUPS server of a test's own: a cupsd with its whole state in a temporary folder and one
// queue, the default, that turns every job into a PDF file in that folder. While it runs,
// CUPS_SERVER points this process and the programs it starts at it.
class PrivateCups {
public:
    PrivateCups() = default;
    ~PrivateCups();
    PrivateCups(const PrivateCups&) = delete;
    PrivateCups& operator=(const PrivateCups&) = delete;

    // Why no private server can run here (not root, CUPS not installed), or nothing.
    static std::optional<QString> unavailable();
    // A filter program and .types or .convs files for this server alone: it runs with a ServerBin
    // and a DataDir of its own that hold them beside everything CUPS installed. Before start().
    void addFilter(const QString& program);
    void addMimeFile(const QString& file);

    // Starts the server and adds the queue; false with the reason in error() when it fails.
    bool start();
    const QString& error() const { return error_; }

    static QString queue();
    // The socket clients reach the server at, as lp -h takes it.
    QString socket() const;
    // The server's cups-files.conf, which names its ServerBin and DataDir (cupsfilter -c).
    QString filesConfiguration() const;
    // Where the queue writes what it printed; each job replaces it.
    QString printedFile() const;
    // The document CUPS spooled for the n-th job since the start.
    QString spooledFile(int job) const;
    // Waits until the n-th job since the start is completed; false after the timeout.
    bool waitForJob(
        int job, int timeoutMs = 30000, const QString& queue = PrivateCups::queue()) const;

    // Runs a CUPS client tool against the server; its output, or nothing with the reason in error.
    static std::optional<QString> tool(
        const QString& program, const QStringList& arguments, QString* error = nullptr);

private:
    QTemporaryDir dir_ { QStringLiteral("/tmp/pimlai-cups-XXXXXX") };
    QString root_;
    QProcess cupsd_;
    QString error_;
    QStringList filters_;
    QStringList mimeFiles_;

    bool makeOwnFolders(QString& serverBin, QString& dataDir);
};
