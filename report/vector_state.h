#pragma once

namespace pimlai {

// Clears the upper halves of the processor's wide vector registers (VZEROUPPER) where it has
// them. Library code that uses them and leaves them set (some of the startup and the settings
// code runs such) makes every SSE instruction after it slow on some processors, and the line
// work of an export or a print job is mostly such instructions (copies, searches): on one
// machine that was a fifth of an export's time. Called before a loop over lines, and after code
// not ours runs inside it. Does nothing elsewhere.
void clearUpperVectorHalves() noexcept;

} // namespace pimlai
