/*
 * Carries file names between raw bytes and QString without losing bytes that do not decode, and
 * turns names and messages into text fit to show. nameFromNative and nativeName are the two
 * directions and share one mapping, kEscapeBase plus the byte. The display functions all end in
 * escaped(), and displayName first goes back through nativeName when it needs the original bytes.
 */
#include "native_name.h"

#include "report/cp874.h"
#include "report/io_error.h"
#include "report/utf8.h"

#include <algorithm>

namespace pimlai {

namespace {

// Added to a byte to hold it in a QString: byte 0xE0 becomes U+DCE0, and subtracting the base
// gives 0xE0 back.
constexpr char16_t kEscapeBase = 0xDC00;

bool isEscapedByte(char16_t u)
{
    return u >= kEscapeBase + 0x80 && u <= kEscapeBase + 0xFF;
}

bool isControl(char16_t u)
{
    // Besides the C0 and C1 controls and DEL, the Unicode line and paragraph separators count, as
    // they too break a line. Of the held bytes, only 0x80 to 0x9F do; 0xA1, say, passes as text.
    return u < 0x20 || u == 0x7F || (u >= 0x80 && u <= 0x9F) || u == 0x2028 || u == 0x2029
        || (isEscapedByte(u) && u - kEscapeBase <= 0x9F);
}

QString hex(unsigned value, int digits)
{
    return QStringLiteral("%1").arg(value, digits, 16, QLatin1Char('0'));
}

} // namespace

QString nameFromNative(std::string_view bytes)
{
    QString name;
    name.reserve(static_cast<qsizetype>(bytes.size()));
    while (!bytes.empty()) {
        const Utf8Step step = nextUtf8(bytes);
        const char32_t c = step.character;
        const std::size_t length = step.size;
        // Only one byte is taken here, so decoding starts afresh at the next one and a valid
        // character right after a bad byte is still found.
        if (c == kBadSequence) {
            name.append(QChar(kEscapeBase + static_cast<unsigned char>(bytes.front())));
            bytes.remove_prefix(1);
            continue;
        }
        if (c >= 0x10000) {
            name.append(QChar(QChar::highSurrogate(c)));
            name.append(QChar(QChar::lowSurrogate(c)));
        } else {
            name.append(QChar(static_cast<char16_t>(c)));
        }
        bytes.remove_prefix(length);
    }
    return name;
}

std::string nativeName(QStringView name)
{
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(name.size()));
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t u = name[i].unicode();
        // Pairs are tested first because the second half of a real one can fall in the range of
        // held bytes: U+1F480 is D83D DC80, and its DC80 must not be written as byte 0x80.
        if (QChar::isHighSurrogate(u) && i + 1 < name.size()
            && QChar::isLowSurrogate(name[i + 1].unicode())) {
            appendUtf8(bytes, QChar::surrogateToUcs4(u, name[i + 1].unicode()));
            ++i;
        } else if (u >= kEscapeBase + 0x80 && u <= kEscapeBase + 0xFF) {
            bytes.push_back(static_cast<char>(u - kEscapeBase));
        } else if (QChar::isSurrogate(u)) {
            // A surrogate that is neither paired nor a held byte has no UTF-8 form, so it becomes
            // the replacement character and does not survive the round trip.
            appendUtf8(bytes, 0xFFFD);
        } else {
            appendUtf8(bytes, u);
        }
    }
    return bytes;
}

namespace {

// The control characters of text in a shell's $'...' notation; with quoting, a backslash and a
// quote too, so that the text reads back exactly.
QString escaped(QStringView text, bool quoting)
{
    // Without a control character even backslashes and quotes stay single, also when quoting is
    // asked for.
    if (std::none_of(text.begin(), text.end(), [](QChar c) { return isControl(c.unicode()); }))
        return text.toString();
    QString shown;
    shown.reserve(text.size() + 8);
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        switch (u) {
        case u'\\':
            shown += quoting ? QStringLiteral("\\\\") : QStringLiteral("\\");
            break;
        case u'\'':
            shown += quoting ? QStringLiteral("\\'") : QStringLiteral("'");
            break;
        case 0x1B:
            shown += QStringLiteral("\\e");
            break;
        case u'\n':
            shown += QStringLiteral("\\n");
            break;
        case u'\r':
            shown += QStringLiteral("\\r");
            break;
        case u'\t':
            shown += QStringLiteral("\\t");
            break;
        default:
            if (!isControl(u))
                shown += c;
            else if (isEscapedByte(u))
                shown += QStringLiteral("\\x") + hex(u - kEscapeBase, 2);
            else if (u < 0x80)
                shown += QStringLiteral("\\x") + hex(u, 2);
            else
                shown += QStringLiteral("\\u") + hex(u, 4);
        }
    }
    return shown;
}

} // namespace

QString escapedName(QStringView name)
{
    return escaped(name, true);
}

QString escapedControls(QStringView text)
{
    return escaped(text, false);
}

QString displayName(QStringView name)
{
    if (std::none_of(name.begin(), name.end(), [](QChar c) { return isEscapedByte(c.unicode()); }))
        return escapedName(name);
    // Bytes that are not UTF-8 mean the whole name was written in code page 874, even where a
    // pair of its bytes happens to form a UTF-8 character.
    return escapedName(QString::fromStdU16String(decodeCp874(nativeName(name))));
}

QString ioErrorText(const IoError& error)
{
    // Both values go into a single arg() call, so a "%2" inside the file name is not taken for a
    // placeholder.
    return QStringLiteral("\"%1\": %2")
        .arg(displayName(nameFromNative(error.fileName())),
            QString::fromLocal8Bit(error.reason().c_str()));
}

} // namespace pimlai
