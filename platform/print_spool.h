#pragma once

#include <QIODevice>
#include <QString>

#include <sys/types.h>

#include <functional>
#include <memory>
#include <string>

namespace pimlai {

// Where a document goes while it is drawn, and how it is handed over once it is complete. The PDF
// writer writes into it; every write is checked, and the first failure (a full disk, a file size
// limit) is kept for checkWritten() and commit() to report, since the writer ignores it.
//
// A file target gets the document whole or not at all: it is written to a temporary file in the
// folder of the target (nameless where the file system allows, so a killed run leaves nothing),
// flushed and synced, and only then renamed over the target; the old file stays untouched until
// that rename. The new file keeps the old one's mode, owner and group (as far as this process may
// set them) and extended attributes, ACLs among them; a file made anew gets the mode the umask
// leaves. A symbolic link is followed: the file it finally names is replaced, and the link stays
// a link. A name that stands for an open descriptor (/dev/stdout, /dev/stderr, /dev/fd/N,
// /proc/self/fd/N) is written to that descriptor as a stream, and a target that is not a regular
// file (a character device, a FIFO) is written straight through, as a stream. Failures throw
// PrinterError with one line of text.
class PrintSpool final : public QIODevice {
public:
    // The document for the file named target (bytes, as the file system takes them). label names
    // the target in messages.
    // stop is asked while an open waits (a FIFO without a reader) and on every write; once it
    // returns true nothing more is written and stopped() holds.
    static std::unique_ptr<PrintSpool> toFile(
        const std::string& target, const QString& label, const std::function<bool()>& stop = {});
    // The same for a file that has to stay a regular file (the program's settings): a target
    // that is anything else, or a name standing for a descriptor, is refused.
    static std::unique_ptr<PrintSpool> toRegularFile(
        const std::string& target, const QString& label);
    // The document for an open descriptor, written as a stream; it is not closed.
    static std::unique_ptr<PrintSpool> toStream(int fd, const QString& label);
    // The document in the temporary folder, or in folder when given, for a print queue to read
    // by documentPath().
    static std::unique_ptr<PrintSpool> forQueue(
        const QString& label, const std::string& folder = {});

    ~PrintSpool() override;
    PrintSpool(const PrintSpool&) = delete;
    PrintSpool& operator=(const PrintSpool&) = delete;

    void setStopRequest(std::function<bool()> stop) { stop_ = std::move(stop); }
    // A document that only this process reads back need not reach the disk first: commit()
    // then leaves out the sync.
    void setReadBackOnly() { readBackOnly_ = true; }
    bool stopped() const { return stopped_; }
    // Whether the document goes out as it is written (a descriptor, a device, a FIFO): what was
    // written cannot be taken back.
    bool isStream() const { return kind_ == Kind::Stream; }

    // Throws PrinterError when a write has failed, PrintStopped when a stop came. A stream is
    // asked, too, whether it can still be written, so that a closed pipe or a full device stops
    // a job at once, not once the whole document is made.
    void checkWritten();
    // Where a document that ends up in this one is best made first: on the same file system as
    // a file target, so that a full disk shows at the first write; the temporary folder for the
    // rest.
    std::string workFolder() const;
    // Completes the document: written out, synced, and for a file renamed into place. Throws
    // PrinterError when any step fails; the target is then as it was before the job.
    void commit();
    // Drops the document: nothing more is written and the temporary file is gone.
    void discard() noexcept;
    // The name a print queue reads the committed document from.
    std::string documentPath() const;
    // The name of the file a writer that makes its document by name (libxlsxwriter, which
    // opens it anew and cuts it short) is to make it in: the document itself for a file target;
    // for a stream, a nameless file of its own in the temporary folder, which commit() sends down
    // the stream from where the stream stands, so that a descriptor opened to append is appended
    // to, never cut short.
    std::string namedDocumentPath();

    bool isSequential() const override { return true; }

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 size) override;

private:
    enum class Kind { File, Stream, Queue };
    PrintSpool(Kind kind, QString label);
    static std::unique_ptr<PrintSpool> openFile(const std::string& target, const QString& label,
        const std::function<bool()>& stop, bool regularOnly);

    void openTemporary(const std::string& folder, mode_t mode);
    bool flushBuffer();
    // Writes the bytes to fd_; false with error_ or stopped_ set when that fails.
    bool writeOut(const char* data, std::size_t size);
    void probeStream();
    // Sends what was made in the file of namedDocumentPath() down the stream.
    void sendStaged();
    [[noreturn]] void fail(int error) const;
    void closeFd() noexcept;

    Kind kind_;
    QString label_;
    int fd_ = -1;
    bool ownsFd_ = true;
    // The file of namedDocumentPath() for a stream; -1 while there is none.
    int staged_ = -1;
    // The final name of a file target, links followed.
    std::string target_;
    // The temporary file's name; empty while it has none.
    std::string temporary_;
    std::string buffer_;
    // Bytes written to fd_, and how many of them the disk has been asked to take already.
    off_t written_ = 0;
    off_t writtenBack_ = 0;
    int error_ = 0;
    bool stopped_ = false;
    bool readBackOnly_ = false;
    bool discarded_ = false;
    std::function<bool()> stop_;
};

} // namespace pimlai
