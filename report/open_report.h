#pragma once

#include "encoding.h"
#include "page_index.h"

#include <string>
#include <utility>

namespace pimlai {

// The report on display, as one value for everything that reads it (the pages shown, the search,
// printing, the preview and the text export): the name it was opened by, as the bytes the system
// takes; where its pages begin, with what the file was when they were found (index.identity);
// and the encoding its text is read in.
struct OpenReport {
    OpenReport() = default;
    OpenReport(std::string path, PageIndex index, EncodingInUse inUse = {})
        : path(std::move(path))
        , index(std::move(index))
        , inUse(inUse)
    {
    }

    std::string path;
    PageIndex index;
    EncodingInUse inUse;

    bool isOpen() const noexcept { return !path.empty(); }
    int pageCount() const noexcept { return index.PageCount(); }
    // Where the text of page n begins: past a byte order mark on page 1. Throws
    // std::out_of_range for a page past the last.
    ByteOffset textStart(int page) const { return pageTextOffset(index, page, inUse); }
};

} // namespace pimlai
