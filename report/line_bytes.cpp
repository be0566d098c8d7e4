/*
 * Reads spans of a report's bytes and strips their control bytes: readLineText cuts the span to
 * its limit, fetches it through readSpan and filters it with appendTextBytes.
 */
#include "line_bytes.h"

namespace pimlai {

void appendTextBytes(std::string_view raw, std::string& out)
{
    for (const char c : raw) {
        // Where char is signed, Thai bytes would compare as negative and be dropped without the
        // cast.
        if (static_cast<unsigned char>(c) >= 0x20)
            out.push_back(c);
    }
}

std::string readSpan(ReportFile& file, ByteOffset begin, ByteOffset end)
{
    std::string bytes;
    if (end <= begin)
        return bytes;
    bytes.resize(static_cast<std::size_t>(end - begin));
    file.seek(begin);
    std::size_t got = 0;
    while (got < bytes.size()) {
        const std::size_t n = file.readRaw(bytes.data() + got, bytes.size() - got);
        if (n == 0)
            break;
        got += n;
    }
    bytes.resize(got);
    return bytes;
}

std::string readLineText(
    ReportFile& file, ByteOffset begin, ByteOffset end, std::size_t maxRawBytes)
{
    // The limit counts raw bytes, so the text may be shorter still.
    if (end > begin && static_cast<std::uint64_t>(end - begin) > maxRawBytes)
        end = begin + static_cast<ByteOffset>(maxRawBytes);
    const std::string raw = readSpan(file, begin, end);
    std::string text;
    text.reserve(raw.size());
    appendTextBytes(raw, text);
    return text;
}

} // namespace pimlai
