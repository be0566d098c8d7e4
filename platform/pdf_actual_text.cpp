/*
 * Copies a PDF while wrapping groups of drawn glyphs in /Span marks that carry their text as
 * /ActualText, led by the record in DrawnText. markQtLayout edits the file's bytes object by
 * object, and when it reports a mismatch markActualText turns to markAnyLayout, which runs a
 * PageFilter over every page while qpdf writes. Both take the record's numbers in the same order:
 * a group count at each BT, then a glyph count and a text id at the first Tj of each group. Each
 * Tj counts as one glyph, and both refuse a file that shows more or less than was recorded. Both
 * also pass the fonts' ToUnicode maps through standardizeToUnicode.
 */
#include "pdf_actual_text.h"

#include "platform/drawn_text.h"
#include "platform/pdf_to_unicode.h"

#include <QFile>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

#include <zlib.h>

#include <algorithm>
#include <exception>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace pimlai {

namespace {

// Inflates a whole zlib stream, a buffer at a time. ok turns false unless the stream reaches its
// end mark: input that is empty or cut short leaves inflate without progress, which ends the loop
// as an error. What was inflated before an error is still returned, so callers must look at ok.
QByteArray inflateStream(const QByteArray& in, bool* ok)
{
    QByteArray out;
    z_stream z {};
    *ok = inflateInit(&z) == Z_OK;
    if (!*ok)
        return out;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.constData()));
    z.avail_in = uInt(in.size());
    char buffer[65536];
    int rc = Z_OK;
    do {
        z.next_out = reinterpret_cast<Bytef*>(buffer);
        z.avail_out = sizeof buffer;
        rc = inflate(&z, Z_NO_FLUSH);
        if (rc != Z_OK && rc != Z_STREAM_END) {
            *ok = false;
            break;
        }
        // avail_out is the part of the buffer left unused, so the difference is what this round
        // produced.
        out.append(buffer, qsizetype(sizeof buffer - z.avail_out));
    } while (rc != Z_STREAM_END);
    inflateEnd(&z);
    return out;
}

QByteArray deflateStream(const QByteArray& in)
{
    // compressBound gives the largest size the packed data can take; compress2 then sets size to
    // the real length, to which the array is cut.
    uLongf size = compressBound(uLong(in.size()));
    QByteArray out(qsizetype(size), Qt::Uninitialized);
    compress2(reinterpret_cast<Bytef*>(out.data()), &size,
        reinterpret_cast<const Bytef*>(in.constData()), uLong(in.size()), Z_DEFAULT_COMPRESSION);
    out.truncate(qsizetype(size));
    return out;
}

// The text as the hexadecimal digits of a PDF string in big-endian UTF-16, led by the byte order
// mark FEFF that tells readers the encoding. U+0E01 gives FEFF0E01. An empty text still gives
// FEFF, so an empty result cannot come from here.
std::string utf16Hex(const QString& text)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string hex("FEFF");
    for (QChar c : text) { // UTF-16 code units, surrogates included
        const char16_t u = c.unicode();
        for (int shift = 12; shift >= 0; shift -= 4)
            hex += digits[(u >> shift) & 0xF];
    }
    return hex;
}

// The decimal number right after the first occurrence of key, or -1 when the key is missing or no
// digit follows it. For a reference such as "/Length 12 0 R" this is 12, the number of the object
// referred to.
int numberAfter(const QByteArray& data, const char* key)
{
    const qsizetype at = data.indexOf(key);
    if (at < 0)
        return -1;
    qsizetype p = at + qsizetype(qstrlen(key));
    int value = 0;
    bool any = false;
    while (p < data.size() && data[p] >= '0' && data[p] <= '9') {
        value = value * 10 + (data[p++] - '0');
        any = true;
    }
    return any ? value : -1;
}

// Walks the record of the drawn text along the pages' content, page after page. A page's
// content is filtered while the writer writes it, so the pages must come in drawing order; any
// mismatch with the record stops the marking (the caller keeps the document as drawn).
struct Marking {
    explicit Marking(DrawnText& record)
        : drawn(record)
    {
    }

    DrawnText& drawn;
    std::string error;
    int nextPage = 0;
    // Runs begun so far, one for each BT; after the last page it must equal the record's
    // runCount().
    qsizetype runIndex = 0;
    bool inRun = false;
    // Groups of the current run that have not begun; loaded at BT, lowered at the first glyph of
    // each group, and 0 again by ET.
    quint32 groupsLeft = 0;
    // Glyphs of the current group still to come; at 0 the next Tj begins a new group.
    quint32 glyphsLeft = 0;
    std::string actual; // the current group's span text, empty when its glyphs tell it

    // Keeps the first reason, since later mismatches are mostly consequences of it.
    bool fail(const char* why)
    {
        if (error.empty())
            error = why;
        return false;
    }
};

class PageFilter : public QPDFObjectHandle::TokenFilter {
public:
    PageFilter(std::shared_ptr<Marking> marking, int page)
        : marking_(std::move(marking))
        , page_(page)
    {
    }

    void handleToken(const QPDFTokenizer::Token& token) override
    {
        Marking& m = *marking_;
        begin();
        // After a mismatch the tokens pass through unchanged, so that the writer can finish;
        // markAnyLayout looks at the error afterwards and refuses the result.
        if (!m.error.empty()) {
            write(token.getRawValue());
            return;
        }
        if (token.getType() != QPDFTokenizer::tt_word) {
            // Operands wait for their operator: a span opens before a glyph's operand.
            operands_ += token.getRawValue();
            return;
        }
        const std::string& op = token.getValue();
        if (op == "BT") {
            if (m.runIndex >= m.drawn.runCount() || !m.drawn.takeNumber(m.groupsLeft))
                m.fail("more text in the file than was drawn");
            ++m.runIndex;
            m.inRun = true;
            m.glyphsLeft = 0;
        } else if (op == "ET") {
            if (m.inRun && (m.groupsLeft != 0 || m.glyphsLeft != 0))
                m.fail("fewer glyphs in the file than were drawn");
            m.inRun = false;
        } else if (m.inRun && op == "Tj") {
            // A group starts here. A run recorded as 2, 1, 0, 2, 1 has two groups: one glyph with
            // id 0, which stays bare, then two glyphs that share a span with text 1. Text ids
            // count from 1. A glyph count of 0 is refused because the unsigned decrement below
            // would wrap around.
            if (m.glyphsLeft == 0) {
                quint32 id = 0;
                if (m.groupsLeft == 0 || !m.drawn.takeNumber(m.glyphsLeft)
                    || !m.drawn.takeNumber(id) || m.glyphsLeft == 0
                    || id > quint32(m.drawn.textCount())) {
                    m.fail("more glyphs in the file than were drawn");
                    flush(token);
                    return;
                }
                --m.groupsLeft;
                m.actual = id == 0 ? std::string() : utf16Hex(m.drawn.text(id));
                if (!m.actual.empty()) {
                    // The span opens before the glyph's operand, after the space that leads it.
                    const std::size_t operand = operands_.find_first_not_of(" \t\r\n\f");
                    write(operands_.substr(0, operand));
                    operands_.erase(0, operand);
                    write("/Span <</ActualText <" + m.actual + ">>> BDC\n");
                }
            }
            flush(token);
            // The span closes after the operator of the group's last glyph. The line break comes
            // first because the raw token brings no white space of its own to part Tj from EMC.
            if (--m.glyphsLeft == 0 && !m.actual.empty())
                write("\nEMC");
            return;
        }
        flush(token);
    }

    // Writes what no operator followed, such as white space at the end. Calling begin() here
    // counts a page without any tokens too, which the page check in markAnyLayout relies on.
    void handleEOF() override
    {
        begin();
        write(operands_);
        operands_.clear();
    }

private:
    // Runs its check once a page, at the first token or at the end of the content. All pages share
    // one position in the record, so a page written out of turn would take another page's groups.
    void begin()
    {
        if (started_)
            return;
        started_ = true;
        if (marking_->nextPage++ != page_)
            marking_->fail("the pages were not written in order");
    }

    void flush(const QPDFTokenizer::Token& op)
    {
        write(operands_);
        operands_.clear();
        write(op.getRawValue());
    }

    std::shared_ptr<Marking> marking_;
    int page_;
    bool started_ = false;
    std::string operands_;
};

// So that readers which take the text from the fonts' ToUnicode maps alone, ignoring the spans,
// find a Thai mark the font draws in a shifted form as the mark itself.
void standardizeFontMaps(QPDF& pdf)
{
    // Pages often share fonts; a map already seen under its object number is not worked on again.
    std::set<QPDFObjGen> done;
    for (QPDFPageObjectHelper& page : QPDFPageDocumentHelper(pdf).getAllPages()) {
        QPDFObjectHandle fonts = page.getAttribute("/Resources", false).getKey("/Font");
        if (!fonts.isDictionary())
            continue;
        for (auto& [name, font] : fonts.ditems()) {
            if (!font.isDictionary())
                continue;
            QPDFObjectHandle map = font.getKey("/ToUnicode");
            if (!map.isStream() || !done.insert(map.getObjGen()).second)
                continue;
            // The data comes back decoded, which is why the replacement is stored with a null
            // filter and null decode parameters.
            const std::shared_ptr<Buffer> data = map.getStreamData(qpdf_dl_generalized);
            std::string cmap(reinterpret_cast<const char*>(data->getBuffer()), data->getSize());
            if (standardizeToUnicode(cmap))
                map.replaceStreamData(
                    cmap, QPDFObjectHandle::newNull(), QPDFObjectHandle::newNull());
        }
    }
}

} // namespace

bool markQtLayout(const QString& source, const QString& target, DrawnText& drawn, QString* error)
{
    auto fail = [error](const char* why) {
        if (error)
            *error = QString::fromLatin1(why);
        return false;
    };
    if (!drawn.finishRecording())
        return fail("the record of the drawn text is incomplete");
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return fail("cannot read the file");
    // The cross-reference table Qt writes: one section from object 0, then the trailer.
    const qint64 size = in.size();
    // The last 64 bytes are enough for startxref, the offset and the end mark.
    in.seek(qMax<qint64>(0, size - 64));
    const QByteArray tail = in.read(64);
    const qint64 xrefAt = numberAfter(tail, "startxref\n");
    if (xrefAt <= 0 || xrefAt >= size || !in.seek(xrefAt))
        return fail("no cross-reference table");
    // The table is read a piece at a time: a job of hundreds of thousands of pages has millions
    // of objects, 20 bytes each in the table, and memory must not grow with the job.
    const QByteArray head = in.read(32);
    if (!head.startsWith("xref\n0 "))
        return fail("no cross-reference table");
    const int count = numberAfter(head, "xref\n0 ");
    // The entries begin after the line that holds the count, whose digits start at position 7.
    // With "xref\n0 12\n" the line break is at 9, so the entries start 10 bytes past xrefAt and
    // the trailer 240 bytes after them.
    const qint64 entries = xrefAt + head.indexOf('\n', 7) + 1;
    const qint64 trailerAt = entries + qint64(count) * 20;
    if (count <= 0 || trailerAt >= size || !in.seek(trailerAt))
        return fail("unexpected cross-reference table");
    QByteArray trailer = in.read(size - trailerAt);
    if (!trailer.startsWith("trailer\n"))
        return fail("unexpected cross-reference table");
    // The trailer dictionary is kept as it is, since object numbers and their count do not change;
    // the old startxref goes because the table moves.
    trailer.truncate(trailer.lastIndexOf("startxref\n"));
    // Where each object starts (-1 for one not in use), and once it is written, where it starts
    // in the output; and the objects in use in file order. 12 bytes an object.
    std::vector<qint64> offsets(std::size_t(count), -1);
    std::vector<int> byOffset;
    byOffset.reserve(std::size_t(count));
    constexpr int kEntriesRead = 4096;
    for (int first = 0; first < count; first += kEntriesRead) {
        const int n = std::min(kEntriesRead, count - first);
        if (!in.seek(entries + qint64(first) * 20))
            return fail("unexpected cross-reference table");
        const QByteArray block = in.read(qint64(n) * 20);
        if (block.size() != qsizetype(n) * 20)
            return fail("unexpected cross-reference table");
        // Object 0 heads the list of free entries and is no real object, so it keeps -1.
        for (int k = first == 0 ? 1 : 0; k < n; ++k) {
            const QByteArrayView entry(block.constData() + qsizetype(k) * 20, 20);
            // An entry is ten digits of offset, a space, five digits of generation and a space,
            // which puts the letter for in use or free at position 17.
            if (entry.at(17) == 'n') {
                offsets[std::size_t(first + k)] = entry.first(10).toLongLong();
                byOffset.push_back(first + k);
            }
        }
    }

    // The target must be another file than the source, which is still being read below. A failure
    // from here on leaves a partial copy in the target.
    QFile out(target);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return fail("cannot write the file");
    const auto offsetOf = [&offsets](int object) { return offsets[std::size_t(object)]; };
    // In file order an object's bytes reach to the start of the next one, and those of the last to
    // the cross-reference table.
    std::sort(
        byOffset.begin(), byOffset.end(), [&](int a, int b) { return offsetOf(a) < offsetOf(b); });
    const qint64 firstObject = byOffset.empty() ? xrefAt : offsetOf(byOffset.front());
    in.seek(0);
    out.write(in.read(firstObject));
    // Qt writes each page's dictionary before its content stream, and the stream's length as
    // the object right after the stream.
    int contentsObject = -1;
    int lengthObject = -1;
    QByteArray newLength;
    qsizetype runIndex = 0;
    for (auto it = byOffset.begin(); it != byOffset.end(); ++it) {
        const auto next = std::next(it);
        const qint64 end = next == byOffset.end() ? xrefAt : offsetOf(*next);
        const int object = *it;
        const qint64 start = offsetOf(object);
        in.seek(start);
        QByteArray body = in.read(end - start);
        // The line break in the pattern keeps the page tree's /Type /Pages from matching.
        if (body.contains("/Type /Page\n"))
            contentsObject = numberAfter(body, "/Contents ");
        if (object == contentsObject) {
            // The length is a reference, so this is the number of the object that holds it; that
            // object is rewritten when the loop comes to it.
            lengthObject = numberAfter(body, "/Length ");
            const qsizetype s = body.indexOf(">>\nstream\n");
            // The stream's data starts 10 bytes after s, the length of this pattern. The end is
            // searched from the back, as packed data may happen to hold the same bytes.
            const qsizetype e = body.lastIndexOf("\nendstream\n");
            if (lengthObject < 0 || s < 0 || e < s || !body.contains("/FlateDecode"))
                return fail("unexpected page contents");
            bool ok = false;
            const QByteArray data = inflateStream(body.mid(s + 10, e - s - 10), &ok);
            if (!ok)
                return fail("cannot read page contents");
            QByteArray text;
            text.reserve(data.size() + data.size() / 2);
            bool inRun = false;
            quint32 groupsLeft = 0;
            quint32 glyphsLeft = 0;
            QString actual;
            // The same walk through the record as in PageFilter, a line at a time. Operand and
            // operator share a line here, so the span can open before the whole line and nothing
            // has to be held back.
            for (qsizetype p = 0; p < data.size();) {
                qsizetype nl = data.indexOf('\n', p);
                if (nl < 0)
                    nl = data.size() - 1;
                const QByteArrayView line(data.constData() + p, nl - p);
                if (line == "BT") {
                    if (runIndex >= drawn.runCount() || !drawn.takeNumber(groupsLeft))
                        return fail("more text in the file than was drawn");
                    ++runIndex;
                    inRun = true;
                    glyphsLeft = 0;
                } else if (line == "ET") {
                    if (inRun && (groupsLeft != 0 || glyphsLeft != 0))
                        return fail("fewer glyphs in the file than were drawn");
                    inRun = false;
                } else if (inRun && line.endsWith("> Tj")) {
                    if (glyphsLeft == 0) {
                        quint32 id = 0;
                        if (groupsLeft == 0 || !drawn.takeNumber(glyphsLeft)
                            || !drawn.takeNumber(id) || glyphsLeft == 0
                            || id > quint32(drawn.textCount()))
                            return fail("more glyphs in the file than were drawn");
                        --groupsLeft;
                        actual = id == 0 ? QString() : drawn.text(id);
                        if (!actual.isEmpty())
                            text += "/Span <</ActualText <"
                                + QByteArray::fromStdString(utf16Hex(actual)) + ">>> BDC\n";
                    }
                    text.append(data.constData() + p, nl + 1 - p);
                    if (--glyphsLeft == 0 && !actual.isEmpty())
                        text += "EMC\n";
                    p = nl + 1;
                    continue;
                }
                text.append(data.constData() + p, nl + 1 - p);
                p = nl + 1;
            }
            const QByteArray packed = deflateStream(text);
            body = body.left(s + 10) + packed + body.mid(e);
            newLength = QByteArray::number(packed.size());
            contentsObject = -1;
        } else if (const qsizetype s = body.indexOf(">>\nstream\n/CIDInit /ProcSet findresource");
                   s > 0 && !body.left(s).contains("/Filter")) {
            // A font's ToUnicode map, which Qt writes as plain text with its length in place.
            const int length = numberAfter(body, "/Length ");
            if (length < 0 || s + 10 + length > body.size())
                return fail("unexpected character map");
            std::string cmap = body.mid(s + 10, length).toStdString();
            // The length is replaced in the dictionary part alone, so the same words inside the
            // map's text would stay untouched.
            if (standardizeToUnicode(cmap))
                body = body.left(s).replace("/Length " + QByteArray::number(length),
                           "/Length " + QByteArray::number(qsizetype(cmap.size())))
                    + ">>\nstream\n" + QByteArray::fromStdString(cmap) + body.mid(s + 10 + length);
        } else if (object == lengthObject) {
            body = QByteArray::number(object) + " 0 obj\n" + newLength + "\nendobj\n";
            lengthObject = -1;
        }
        // From here the entry holds the place in the output. Objects further on still have their
        // source offsets, which the loop needs to find where each begins and ends.
        offsets[std::size_t(object)] = out.pos();
        out.write(body);
    }
    if (runIndex != drawn.runCount())
        return fail("less text in the file than was drawn");
    // The new table in object order, written as it is made; the entries of objects not in use
    // are copied from the old one.
    const qint64 newXref = out.pos();
    byOffset = {};
    out.write("xref\n0 " + QByteArray::number(count) + "\n");
    QByteArray table;
    for (int i = 0; i < count; ++i) {
        if (offsetOf(i) >= 0) {
            // Each entry must take exactly 20 bytes: offset 1234 becomes "0000001234 00000 n " and
            // a line break.
            table += QByteArray::number(offsetOf(i)).rightJustified(10, '0') + " 00000 n \n";
        } else {
            if (!in.seek(entries + qint64(i) * 20))
                return fail("unexpected cross-reference table");
            table += in.read(20);
        }
        if (table.size() >= 64 * 1024) {
            out.write(table);
            table.clear();
        }
    }
    out.write(table + trailer + "startxref\n" + QByteArray::number(newXref) + "\n%%EOF\n");
    // Flushing before success is reported lets an error in writing the last buffered bytes count
    // as a failure too.
    if (out.error() != QFileDevice::NoError || !out.flush())
        return fail("cannot write the file");
    return true;
}

bool markAnyLayout(const QString& source, const QString& target, DrawnText& drawn, QString* error)
{
    auto fail = [error](const std::string& why) {
        if (error)
            *error = QString::fromStdString(why);
        return false;
    };
    if (!drawn.finishRecording())
        return fail("the record of the drawn text is incomplete");
    auto marking = std::make_shared<Marking>(drawn);
    try {
        QPDF pdf;
        pdf.setSuppressWarnings(true);
        pdf.processFile(QFile::encodeName(source).constData());
        int page = 0;
        for (QPDFPageObjectHelper& each : QPDFPageDocumentHelper(pdf).getAllPages())
            each.addContentTokenFilter(std::make_shared<PageFilter>(marking, page++));
        // The writer keeps the name's pointer until write(): the bytes must outlive it.
        const QByteArray targetName = QFile::encodeName(target);
        standardizeFontMaps(pdf);
        QPDFWriter writer(pdf, targetName.constData());
        writer.setDecodeLevel(qpdf_dl_generalized);
        writer.setCompressStreams(true);
        writer.write();
        // The filters run during write(), so a mismatch shows up only now.
        if (!marking->error.empty())
            return fail(marking->error);
        if (marking->nextPage != page)
            return fail("a page's text was not written");
    } catch (const std::exception& e) {
        // A mismatch already noted tells more than the exception that came after it.
        return fail(marking->error.empty() ? e.what() : marking->error);
    }
    if (marking->runIndex != drawn.runCount())
        return fail("less text in the file than was drawn");
    return true;
}

// The second way writes the target anew, over whatever the first left there. When it succeeds,
// error may still hold the first way's reason, so error has a meaning only when false is returned.
bool markActualText(const QString& source, const QString& target, DrawnText& drawn, QString* error)
{
    if (markQtLayout(source, target, drawn, error))
        return true;
    return markAnyLayout(source, target, drawn, error);
}

} // namespace pimlai
