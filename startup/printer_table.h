#pragma once

#include <QString>

#include <cstdint>

namespace pimlai {

// The data file of the "Generic / Text Only" printer driver holds, for each byte from 0xA1 to
// 0xFF, what the driver sends for it; writing the byte itself there makes the driver pass Thai
// TIS-620 text through to the printer unchanged.
inline constexpr std::int64_t kPrinterTableFirstOffset = 2734;
inline constexpr std::int64_t kPrinterTableStride = 33;
inline constexpr int kPrinterTablePatches = 95;
inline constexpr int kPrinterTableFirstByte = 161;

// Writes the table's bytes into the existing file at path. The file is never created and never
// extended: a file that ends before the last offset is not written at all, and returns false. So
// is a symbolic link, a file with more than one name (a hard link), or anything else but a
// regular file at path. A write that fails stops the patch there and returns false.
bool patchPrinterTable(const QString& path);

} // namespace pimlai
