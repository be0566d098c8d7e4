#include "thai_fonts.h"

#include <QFont>
#include <QStringList>

namespace pimlai {

void installThaiFontSubstitutes()
{
    QFont::insertSubstitutions(
        kThaiFontFamily, { QStringLiteral("Tlwg Typo"), QStringLiteral("Tlwg Typewriter") });
}

} // namespace pimlai
