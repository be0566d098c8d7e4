#include "page_reader.h"

namespace pimlai {

std::string ReadPageLine(ReportFile& file, unsigned char& lastByte)
{
    std::string line;
    for (;;) {
        const std::string_view bytes = file.buffered();
        if (bytes.empty())
            return line;
        std::size_t text = 0;
        while (text < bytes.size() && static_cast<unsigned char>(bytes[text]) >= 0x20)
            ++text;
        if (text > 0) {
            line.append(bytes.data(), text);
            lastByte = static_cast<unsigned char>(bytes[text - 1]);
        }
        if (text == bytes.size()) {
            file.consume(text);
            continue;
        }
        lastByte = static_cast<unsigned char>(bytes[text]);
        file.consume(text + 1);
        if (lastByte == kLineFeed || lastByte == kFormFeed)
            return line;
    }
}

} // namespace pimlai
