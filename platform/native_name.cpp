#include "native_name.h"

#include "report/cp874.h"
#include "report/io_error.h"

#include <algorithm>

namespace pimlai {

namespace {

constexpr char16_t kEscapeBase = 0xDC00;

// The length of the well-formed UTF-8 sequence at the start of bytes and its code point, or 0.
std::size_t utf8Sequence(std::string_view bytes, char32_t& codePoint)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    const unsigned char lead = byte(0);
    std::size_t length = 0;
    char32_t min = 0;
    if (lead < 0x80) {
        codePoint = lead;
        return 1;
    }
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        codePoint = lead & 0x1F;
        min = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        codePoint = lead & 0x0F;
        min = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        codePoint = lead & 0x07;
        min = 0x10000;
    } else {
        return 0;
    }
    if (bytes.size() < length)
        return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80)
            return 0;
        codePoint = (codePoint << 6) | (byte(i) & 0x3F);
    }
    if (codePoint < min || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
        return 0;
    return length;
}

void appendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

bool isEscapedByte(char16_t u)
{
    return u >= kEscapeBase + 0x80 && u <= kEscapeBase + 0xFF;
}

bool isControl(char16_t u)
{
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
        char32_t c = 0;
        const std::size_t length = utf8Sequence(bytes, c);
        if (length == 0) {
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
        if (QChar::isHighSurrogate(u) && i + 1 < name.size()
            && QChar::isLowSurrogate(name[i + 1].unicode())) {
            appendUtf8(bytes, QChar::surrogateToUcs4(u, name[i + 1].unicode()));
            ++i;
        } else if (u >= kEscapeBase + 0x80 && u <= kEscapeBase + 0xFF) {
            bytes.push_back(static_cast<char>(u - kEscapeBase));
        } else if (QChar::isSurrogate(u)) {
            appendUtf8(bytes, 0xFFFD);
        } else {
            appendUtf8(bytes, u);
        }
    }
    return bytes;
}

QString escapedName(QStringView name)
{
    if (std::none_of(name.begin(), name.end(), [](QChar c) { return isControl(c.unicode()); }))
        return name.toString();
    QString shown;
    shown.reserve(name.size() + 8);
    for (const QChar c : name) {
        const char16_t u = c.unicode();
        switch (u) {
        case u'\\':
            shown += QStringLiteral("\\\\");
            break;
        case u'\'':
            shown += QStringLiteral("\\'");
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
    return QStringLiteral("\"%1\": %2")
        .arg(displayName(nameFromNative(error.fileName())),
            QString::fromLocal8Bit(error.reason().c_str()));
}

} // namespace pimlai
