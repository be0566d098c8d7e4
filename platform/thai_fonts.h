#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

namespace pimlai {

// The family reports are shown and printed in. It is rarely installed on Linux; fixed-pitch Thai
// fonts in which vowel and tone marks take no width stand in for it.
inline const QString kThaiFontFamily = QStringLiteral("Couria New Thai");

// A line that shows at a glance whether a font draws Thai and keeps its columns.
inline const QString kThaiSampleText = QStringLiteral("ภาษาไทย กขค 0123 ABC");

// Registers the stand-ins for kThaiFontFamily with Qt's font substitution, best first. Needs a
// QGuiApplication. Tlwg Mono is deliberately not among them: Qt draws its marks over the
// following letter.
void installThaiFontSubstitutes();

// The installed families a report can be shown in, without symbol fonts, each once (whatever
// foundries make it) and each list sorted alphabetically: first the fixed-pitch ones that have
// Thai letters, then the other fixed-pitch ones, then the proportional ones, in which a report's
// columns do not line up.
struct FontFamilies {
    QStringList thaiFixedPitch;
    QStringList otherFixedPitch;
    QStringList proportional;
    QStringList fixedPitch() const { return thaiFixedPitch + otherFixedPitch; }
    QStringList all() const { return fixedPitch() + proportional; }
};
FontFamilies fontFamiliesThaiFirst();

// Whether the family has Thai letters and gives every letter the same width, as a report's
// columns need.
bool isThaiFixedPitch(const QString& family);

// The font the window system draws for `font`: the installed family that stands in for a missing
// one, in the same point size (a size given in pixels is turned into points).
QFont fontInUse(const QFont& font);

} // namespace pimlai
