#pragma once

#include <QString>

namespace pimlai {

// The family reports are shown and printed in. It is rarely installed on Linux; fixed-pitch Thai
// fonts in which vowel and tone marks take no width stand in for it.
inline const QString kThaiFontFamily = QStringLiteral("Couria New Thai");

// Registers the stand-ins for kThaiFontFamily with Qt's font substitution, best first. Needs a
// QGuiApplication. Tlwg Mono is deliberately not among them: Qt draws its marks over the
// following letter.
void installThaiFontSubstitutes();

} // namespace pimlai
