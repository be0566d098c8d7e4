#pragma once

#include "platform/background_task.h"
#include "report/compensation.h"
#include "report/encoding.h"
#include "report/line_scan.h"
#include "report/report_file.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace pimlai {

class LongLine;

// The text of the pages a view shows, as repaired and decoded lines. It keeps no copy of a page:
// only where its lines start (a compact index found in one pass over the page) and an open handle
// on the report, and it reads, repairs and decodes a line when asked for it. A long page is
// indexed on a worker thread after the first screen is read; lines are added as they are found.
// A line too long for the screen is only ever read around the part asked for.
//
// Columns are those of a line as shown: in code page 874 every byte of the repaired line is one
// character, so a column is also a byte; in UTF-8 a column is a UTF-16 unit of the decoded line,
// a bad sequence taking one.
class PageText : public QObject {
    Q_OBJECT
public:
    explicit PageText(QObject* parent = nullptr);
    ~PageText() override;

    // Forgets every page and stops indexing.
    void clear();
    // Adds the page that starts at pageStart in the named report after the pages held, each line
    // repaired with the given width and decoded from the encoding. Throws IoError when the report
    // cannot be read.
    void appendPage(const std::string& path, ByteOffset pageStart, CompensationWidth width,
        ReportEncoding encoding);
    // The same from a report the caller has opened, which the page keeps reading.
    void appendPage(std::shared_ptr<ReportFile> file, ByteOffset pageStart, CompensationWidth width,
        ReportEncoding encoding);
    // True while a worker is still finding the lines of the last page added.
    bool indexing() const;
    // Indexes the rest of the page on the calling thread and returns when it is done.
    void finishIndexing();

    // Lines known so far.
    std::int64_t lineCount() const;

    // A line as kept for drawing: all of a short line's text, or the long line it is seen through.
    struct Line {
        QString text;
        std::shared_ptr<LongLine> longLine;
        ByteOffset bytes = 0; // raw bytes of the line in the report
        bool isLong() const { return longLine != nullptr; }
    };
    // The line, read when it is not held already.
    const Line& line(std::int64_t line) const;
    // Reads, in one go where they lie close together, the lines not held already.
    void prefetch(std::int64_t first, std::int64_t last) const;
    // One line whole, read afresh.
    QString lineText(std::int64_t line) const;
    // Columns [fromColumn, toColumn) of a line.
    QString windowText(std::int64_t line, std::int64_t fromColumn, std::int64_t toColumn) const;
    // Characters in the line; of a long line it passes over all of it the first time.
    std::int64_t lineLength(std::int64_t line) const;
    // A length the line has at least, found without a pass over a long line.
    std::int64_t knownLength(std::int64_t line) const;

    // Part of a long line from the character that starts screen cell `cell`.
    struct Window {
        QString text;
        std::int64_t column = 0; // column of the text's first character
        std::int64_t cells = 0; // screen cells before it
    };
    // At most `count` columns of a long line from a screen cell on. Nothing while the worker has
    // not reached that far; it is asked to, and checkpointsFound tells when it gets further.
    std::optional<Window> cellWindow(std::int64_t line, std::int64_t cell, std::size_t count) const;
    // The screen cells before a column of a long line.
    std::int64_t cellsBefore(std::int64_t line, std::int64_t column) const;
    // True when the line's end can be found without waiting for the worker.
    bool endKnown(std::int64_t line) const;
    // Has the worker pass over a long line, so that its end becomes known.
    void requestEnd(std::int64_t line) const;

    // Bytes of the report that lines [from, to] span.
    ByteOffset bytesOfLines(std::int64_t from, std::int64_t to) const;

signals:
    // More lines of the last page are known (and with them, maybe, the scan's end).
    void linesAdded();
    // The worker has read up to `scanned` of the `total` bytes after the page start.
    void indexProgress(std::int64_t scanned, std::int64_t total);
    void indexFinished();
    // The text of a line changed: the one read while the scan had not finished it.
    void lineChanged(std::int64_t line);
    // The worker has found more of the long line it passes over.
    void checkpointsFound();

private:
    struct Segment;
    struct Located {
        Segment* segment;
        std::int64_t index;
    };
    Located locate(std::int64_t line) const;
    std::shared_ptr<LongLine> longLineOf(
        const Segment& segment, ByteOffset begin, ByteOffset end) const;
    // Has the long line's checkpoints found off the GUI thread, once the current event is done.
    void requestCheckpoints(const Segment& segment, const std::shared_ptr<LongLine>& line) const;
    void onLines();
    void onCheckpoints(const LongLine* line);
    void stopIndexer();
    void stopLongLineBuilder();
    void forgetProvisionalLine();
    void forget(std::int64_t line) const;

    std::vector<std::unique_ptr<Segment>> segments_;
    mutable std::vector<std::pair<std::int64_t, std::unique_ptr<Line>>> lines_;
    // Finds the lines of the last page added.
    BackgroundTask indexer_ { this, QStringLiteral("LineIndexer") };
    mutable std::vector<std::shared_ptr<LongLine>> longLines_;
    // Finds the checkpoints of `building_`, one long line at a time.
    BackgroundTask longLineBuilder_ { this, QStringLiteral("LongLineBuilder") };
    std::shared_ptr<LongLine> building_;
    // A long line whose pass ended without reaching its end (the file changed under it): it is
    // read on the GUI thread from then on.
    std::weak_ptr<LongLine> unfinishedLine_;
};

} // namespace pimlai
