#pragma once

namespace pimlai {

// Makes Qt's accessibility layer describe every PageColumnsView as a read-only text of its page's
// lines with the caret in it, so that screen readers can read the page the columns are marked
// on. Safe to call often.
void installPageColumnsViewAccessibility();

} // namespace pimlai
