/*
 * Skips spaces, takes at most one sign and gathers digits in a single pass; every failure ends at
 * the one throw.
 */
#include "str_to_int.h"

#include <QCoreApplication>

#include <limits>

namespace pimlai {

int strToInt(const QString& text)
{
    qsizetype i = 0;
    while (i < text.size() && text[i] == QLatin1Char(' '))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-'))) {
        negative = text[i] == QLatin1Char('-');
        ++i;
    }
    const qsizetype digits = i;
    // Accumulated as a negative number so that the smallest int fits.
    long long value = 0;
    constexpr long long kMin = std::numeric_limits<int>::min();
    bool valid = true;
    for (; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9') {
            valid = false;
            break;
        }
        value = value * 10 - (c - u'0');
        // Checking after each digit keeps value within about ten times kMin, so long long cannot
        // overflow however long the text is.
        if (value < kMin) {
            valid = false;
            break;
        }
    }
    // With no digit read, i still equals digits, so an empty text or a lone sign throws.
    if (valid && i > digits) {
        if (negative)
            return static_cast<int>(value);
        // 2147483648 without a minus passes the kMin check but is one too large here, and throws.
        if (-value <= std::numeric_limits<int>::max())
            return static_cast<int>(-value);
    }
    throw ConversionError(
        QCoreApplication::translate("StrToInt", "'%1' is not a valid integer value")
            .arg(text)
            .toStdString());
}

} // namespace pimlai
