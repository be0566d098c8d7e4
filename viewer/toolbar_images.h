#pragma once

#include <QIcon>

namespace pimlai {

// Indices of the toolbar glyphs, as the toolbar refers to them.
enum class ToolbarImage {
    Open = 0,
    Print = 2,
    Previous = 18,
    Next = 19,
    Portrait = 20,
    Landscape = 21,
    PrintPreview = 22,
    Spreadsheet = 23,
};

// The glyph drawn for one index; drawn rather than loaded so it is sharp at any size and needs no
// image plug-in.
QIcon toolbarImage(ToolbarImage image);

// The program's picture: window icon and About window.
QIcon programImage();

} // namespace pimlai
