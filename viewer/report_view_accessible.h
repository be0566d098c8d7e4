#pragma once

namespace pimlai {

// Makes Qt's accessibility layer describe every ReportView through ReportViewAccessible, so
// that screen readers get the text in sight, the caret and the selection. Safe to call often.
void installReportViewAccessibility();

} // namespace pimlai
