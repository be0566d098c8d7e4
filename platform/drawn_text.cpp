#include "drawn_text.h"

#include <QDir>
#include <QTemporaryFile>

namespace pimlai {

namespace {
// Above this the record goes on in the temporary file.
constexpr qsizetype kMemoryLimit = 1024 * 1024;
// What is read back from the file at a time.
constexpr qint64 kReadChunk = 1024 * 1024;
} // namespace

DrawnText::DrawnText() = default;
DrawnText::~DrawnText() = default;

void DrawnText::putNumber(quint32 value)
{
    while (value >= 0x80) {
        packed_ += char(0x80 | (value & 0x7f));
        value >>= 7;
    }
    packed_ += char(value);
}

void DrawnText::beginRun(int groups)
{
    if (packed_.size() >= kMemoryLimit && !spill())
        complete_ = false;
    putNumber(quint32(groups));
    ++runCount_;
}

void DrawnText::addGroup(int glyphs, const QString& text)
{
    putNumber(quint32(glyphs));
    if (text.isEmpty()) {
        putNumber(0);
        return;
    }
    auto known = textIndex_.constFind(text);
    if (known == textIndex_.constEnd()) {
        known = textIndex_.insert(text, int(texts_.size()));
        texts_ << text;
    }
    putNumber(quint32(*known + 1));
}

bool DrawnText::spill()
{
    if (!complete_)
        return false;
    if (!spill_) {
        spill_ = std::make_unique<QTemporaryFile>(
            QDir::tempPath() + QStringLiteral("/pimlai-XXXXXX.text"));
        if (!spill_->open())
            return false;
    }
    if (spill_->write(packed_) != packed_.size())
        return false;
    packed_.clear();
    return true;
}

bool DrawnText::finishRecording()
{
    readAt_ = 0;
    if (!complete_)
        return false;
    if (!spill_)
        return true;
    if (reading_) {
        // Read again from the start: everything is in the file by now.
        packed_.clear();
        if (!spill_->seek(0)) {
            complete_ = false;
            return false;
        }
        return true;
    }
    reading_ = true;
    // What is still in memory goes after what was spilled, and everything is read from the file.
    if (!spill() || !spill_->flush() || !spill_->seek(0)) {
        complete_ = false;
        return false;
    }
    return true;
}

bool DrawnText::refill()
{
    if (!spill_ || spill_->atEnd())
        return false;
    packed_ = packed_.mid(readAt_) + spill_->read(kReadChunk);
    readAt_ = 0;
    return readAt_ < packed_.size();
}

bool DrawnText::takeNumber(quint32& value)
{
    value = 0;
    for (int shift = 0; shift < 35; shift += 7) {
        if (readAt_ >= packed_.size() && !refill())
            return false;
        const auto byte = quint8(packed_[readAt_++]);
        value |= quint32(byte & 0x7f) << shift;
        if (!(byte & 0x80))
            return true;
    }
    return false;
}

} // namespace pimlai
