#include "thai_fonts.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>

#include <algorithm>

namespace pimlai {

void installThaiFontSubstitutes()
{
    QFont::insertSubstitutions(
        kThaiFontFamily, { QStringLiteral("Tlwg Typo"), QStringLiteral("Tlwg Typewriter") });
}

namespace {

bool lessIgnoringCase(const QString& a, const QString& b)
{
    return QString::compare(a, b, Qt::CaseInsensitive) < 0;
}

// Some fixed-pitch fonts do not say so (fontconfig has no spacing for Tlwg Typewriter), so a
// family that is not marked fixed is measured: narrow and wide letters alike.
bool measuresFixed(const QString& family, const QString& letters)
{
    const QFontMetrics metrics(QFont(family, 12));
    const int width = metrics.horizontalAdvance(QLatin1Char('M'));
    for (const QChar letter : letters)
        if (metrics.horizontalAdvance(letter) != width)
            return false;
    return width > 0;
}

// Qt names a family made by more than one foundry once for each ("Nimbus Mono PS [UKWN]",
// "Nimbus Mono PS [urw]"); the family alone picks the same letters.
QString withoutFoundry(const QString& family)
{
    const qsizetype bracket = family.lastIndexOf(QLatin1String(" ["));
    return bracket > 0 && family.endsWith(QLatin1Char(']')) ? family.left(bracket) : family;
}

} // namespace

bool isThaiFixedPitch(const QString& family)
{
    const QList<QFontDatabase::WritingSystem> systems = QFontDatabase::writingSystems(family);
    if (!systems.contains(QFontDatabase::Thai) || systems.contains(QFontDatabase::Symbol))
        return false;
    return QFontDatabase::isFixedPitch(family) || measuresFixed(family, QStringLiteral("il0.กม"));
}

FontFamilies fontFamiliesThaiFirst()
{
    QStringList families;
    for (const QString& family : QFontDatabase::families()) {
        // A symbol font shows a report as pictures; Qt marks such fonts with the writing system
        // Symbol (Standard Symbols PS, Wingdings, ...).
        if (!QFontDatabase::writingSystems(family).contains(QFontDatabase::Symbol)
            && !QFontDatabase::isPrivateFamily(family))
            families << withoutFoundry(family);
    }
    families.removeDuplicates();
    std::sort(families.begin(), families.end(), lessIgnoringCase);
    FontFamilies result;
    for (const QString& family : families) {
        if (isThaiFixedPitch(family))
            result.thaiFixedPitch << family;
        else if (QFontDatabase::isFixedPitch(family)
            || measuresFixed(family, QStringLiteral("il0.W")))
            result.otherFixedPitch << family;
        else
            result.proportional << family;
    }
    return result;
}

QFont fontInUse(const QFont& font)
{
    const QFontInfo info(font);
    QFont used(font);
    used.setFamily(info.family());
    if (font.pointSizeF() <= 0)
        used.setPointSizeF(info.pointSizeF());
    return used;
}

} // namespace pimlai
