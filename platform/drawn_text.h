#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>

class QTemporaryFile;

namespace pimlai {

// What the glyph runs drawn on a PDF stand for, in drawing order, so the text of the file can be
// told to readers (search, copy) after Qt has written it. A job of hundreds of thousands of pages
// records a few bytes per Thai cluster with marks; past 1 MiB the record moves on to a
// temporary file, so memory stays bounded however long the job is.
//
// For each glyph run: its number of groups, then per group its number of glyphs and the text it
// stands for (0 when the glyphs' own character mapping tells it, else 1 + an index into the
// table of texts).
class DrawnText {
public:
    DrawnText();
    ~DrawnText();
    DrawnText(const DrawnText&) = delete;
    DrawnText& operator=(const DrawnText&) = delete;

    // Recording.
    void beginRun(int groups);
    // text empty: the glyphs map back to their characters by themselves.
    void addGroup(int glyphs, const QString& text);
    qsizetype runCount() const { return runCount_; }
    // False once spilling to the temporary file failed; the record is unusable then.
    bool isComplete() const { return complete_; }

    // Reading back, from the start, in the order recorded. Call finishRecording() first; calling
    // it again reads the record once more from the start.
    bool finishRecording();
    bool takeNumber(quint32& value);
    // The text of a group id from takeNumber (>= 1).
    QString text(quint32 id) const { return texts_.value(qsizetype(id) - 1); }
    qsizetype textCount() const { return texts_.size(); }

    // Bytes of the record held in memory now.
    qsizetype memoryBytes() const { return packed_.size(); }

private:
    void putNumber(quint32 value);
    bool spill();
    bool refill();

    QByteArray packed_;
    qsizetype readAt_ = 0;
    std::unique_ptr<QTemporaryFile> spill_;
    QStringList texts_;
    QHash<QString, int> textIndex_;
    qsizetype runCount_ = 0;
    bool complete_ = true;
    bool reading_ = false;
};

} // namespace pimlai
