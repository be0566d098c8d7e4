#pragma once

#include "platform/text_device.h"
#include "report/compensation.h"
#include "report/encoding.h"
#include "report/line_text.h"
#include "report/page_index.h"
#include "report/page_reader.h"
#include "report/report_file.h"

#include <cstddef>
#include <functional>
#include <string>

namespace pimlai {

struct PageRange {
    int first = 1;
    int last = 1;
};

// Called before each page is written with the page number; returning false stops the job.
using PageProgress = std::function<bool(int page)>;
// Asked before every line; returning true stops the job. A page may be one line of millions of
// bytes or millions of short lines, so asking between pages alone could leave a stop unheard.
using StopRequest = std::function<bool()>;

// Writes pages range.first to range.last of the report to the device: each line compensated in
// the report's encoding, which the device is set to, and followed by a line end, and a form feed
// and a line end between two pages, none after the last. Unlike the screen, an empty line that ends
// a page is written. A range with last < first writes nothing; a last page past the end of the
// report ends the job at the report's last page (a blank tail after the last form feed is none), so
// only range.first must have been found by the scan. Pages are read one after the other from where
// the previous one ended; page 1 from past its byte order mark, which is never written. Throws
// ReportChanged when the report is no longer the one the index was scanned from, and IoError when
// it cannot be read. Returns false when progress or stop stopped the job.
bool writePages(ReportFile& report, const PageIndex& index, PageRange range,
    CompensationWidth width, const EncodingInUse& inUse, TextDevice& device,
    const PageProgress& progress = {}, const StopRequest& stop = {});

// A line longer than this is read, repaired and written in parts of about this size, so that
// memory stays the same however long it is and a stop is heard between two parts.
inline constexpr std::size_t kLinePartBytes = 64 * 1024;

// Writes the rest of a line whose first kLinePartBytes are in line, a part at a time, and its
// line end. Returns false when stop said so between two parts.
template <class Device>
bool writeLongLine(ReportFile& report, unsigned char& lastByte, std::string& line,
    std::string& compensated, CompensationWidth width, ReportEncoding encoding, Device& device,
    const StopRequest& stop)
{
    LineCompensator compensator(width, encoding);
    for (bool ended = false;;) {
        const std::size_t end = ended ? line.size() : linePartEnd(line, encoding);
        compensator.feed(std::string_view(line).substr(0, end), compensated);
        device.write(compensated);
        line.erase(0, end);
        if (ended)
            break;
        if (stop && stop())
            return false;
        ended = appendPageLine(report, lastByte, line, kLinePartBytes);
    }
    device.writeLineEnd();
    return true;
}

// writePages for a device of a known type, so that a final device's calls are made directly
// and can be inlined: a report may hold millions of short pages.
template <class Device>
bool writePagesTo(ReportFile& report, const PageIndex& index, PageRange range,
    CompensationWidth width, const EncodingInUse& inUse, Device& device,
    const PageProgress& progress = {}, const StopRequest& stop = {})
{
    if (range.last < range.first)
        return true;
    if (index.identity)
        report.expectIdentity(*index.identity);
    device.setEncoding(inUse.encoding);
    const ReportEncoding encoding = inUse.encoding;
    report.seek(pageTextOffset(index, range.first, inUse));
    // The last byte read carries over from page to page: an empty page at the very end of the
    // report then reads as one empty line.
    unsigned char lastByte = 0;
    std::string line;
    std::string compensated;
    const bool reportsProgress = static_cast<bool>(progress);
    const bool mayStop = static_cast<bool>(stop);
    for (int page = range.first;; ++page) {
        if (reportsProgress && !progress(page))
            return false;
        // Such a page reads no byte, so the last byte read still holds the form feed before it.
        const bool startsAtEnd = report.eof();
        for (;;) {
            if (mayStop && stop())
                return false;
            if (!readPageLinePart(report, lastByte, line, kLinePartBytes)) {
                if (!writeLongLine(
                        report, lastByte, line, compensated, width, encoding, device, stop))
                    return false;
            } else if (line.empty()) {
                device.writeLine(line);
            } else {
                compensateLine(line, width, encoding, compensated);
                device.writeLine(compensated);
            }
            if (pageEnded(report, lastByte))
                break;
        }
        // A page ended by the end of the file is the report's last, and so is one that only
        // line ends and spaces follow.
        if (page == range.last || startsAtEnd || lastByte != kFormFeed
            || report.position() >= index.blankTail)
            return true;
        device.writeLine("\f");
    }
}

} // namespace pimlai
