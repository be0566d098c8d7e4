#include "cups_filter_job.h"

#include "platform/native_name.h"
#include "report/utf16.h"

#include <QFile>
#include <QMarginsF>
#include <QRegularExpression>

#include <cups/cups.h>

#include <algorithm>
#include <cmath>
#include <string_view>

namespace pimlai {

namespace {

constexpr double kMillimetresPerPoint = 25.4 / 72;
constexpr double kLargestMarginPoints = kLargestMarginMillimetres / kMillimetresPerPoint;
// The most of a value an ERROR: line quotes.
constexpr std::size_t kQuotedBytes = 200;
// The largest sheet a printer takes: wide-format rolls are up to about 3 m wide, and a sheet
// longer than 5 m is no page. Beyond, a custom size is a mistake, and drawing on it would take
// memory and time without end.
constexpr double kWidestSheetMillimetres = 3000;
constexpr double kLongestSheetMillimetres = 5000;

// The job's options as CUPS reads them, freed with it.
class JobOptions {
public:
    explicit JobOptions(const char* text)
        : count_(cupsParseOptions(text, 0, &options_))
    {
    }
    ~JobOptions() { cupsFreeOptions(count_, options_); }
    JobOptions(const JobOptions&) = delete;
    JobOptions& operator=(const JobOptions&) = delete;

    const char* value(const char* name) const { return cupsGetOption(name, count_, options_); }
    int count() const { return count_; }
    const char* nameAt(int i) const { return options_[i].name; }

private:
    cups_option_t* options_ = nullptr;
    int count_ = 0;
};

// A value as a message quotes it: at most kQuotedBytes of it, cut between two characters, so a
// client's megabyte of option does not become a megabyte of log line.
QString quoted(std::string_view value)
{
    if (value.size() <= kQuotedBytes)
        return escapedName(QString::fromUtf8(value.data(), static_cast<qsizetype>(value.size())));
    std::size_t cut = kQuotedBytes;
    while (cut > 0 && (static_cast<unsigned char>(value[cut]) & 0xC0) == 0x80)
        --cut;
    return escapedName(QString::fromUtf8(value.data(), static_cast<qsizetype>(cut)))
        + QStringLiteral("...");
}

QString badValue(const char* name, const char* value, const QString& expected)
{
    // Escaped: a line end in a value would start a line of its own that CUPS reads as a message.
    return QStringLiteral("Bad value \"%1\" for the option %2: %3")
        .arg(quoted(value), QString::fromLatin1(name), expected);
}

// CUPS's own words for yes and no; a bare option name reads as "true".
std::optional<bool> parseBoolean(const QString& text)
{
    static const QStringList yes { QStringLiteral("true"), QStringLiteral("yes"),
        QStringLiteral("on") };
    static const QStringList no { QStringLiteral("false"), QStringLiteral("no"),
        QStringLiteral("off") };
    if (yes.contains(text, Qt::CaseInsensitive))
        return true;
    if (no.contains(text, Qt::CaseInsensitive))
        return false;
    return std::nullopt;
}

std::optional<double> parseNumber(const QString& text, double least, double most)
{
    bool ok = false;
    const double number = text.toDouble(&ok);
    if (!ok || !std::isfinite(number) || number < least || number > most)
        return std::nullopt;
    return number;
}

// One range of report pages in the forms IPP and lp give: N, F-L, F- (to the end) or -L.
std::optional<PageSelection> parseJobPages(const QString& text)
{
    QString range = text.trimmed();
    if (range.startsWith(QLatin1Char('-')))
        range.prepend(QLatin1Char('1'));
    if (range.endsWith(QLatin1Char('-')))
        range.append(QString::number(PageSelection::kLastPage));
    return parsePageSelection(range);
}

// A paper named the way IPP (iso_a4_210x297mm), a PPD (A4, Letter) or an older client (a4) names
// it. media may also name a tray or a kind of paper after a comma, which the printer sees to.
std::optional<QPageSize> parsePaper(const QString& media)
{
    for (const QString& part : media.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QByteArray name = part.trimmed().toUtf8();
        const pwg_media_t* size = pwgMediaForPWG(name.constData());
        if (!size)
            size = pwgMediaForPPD(name.constData());
        if (!size)
            size = pwgMediaForLegacy(name.constData());
        if (size && size->width > 0 && size->length > 0) {
            // PWG sizes are in hundredths of a millimetre.
            const double width = size->width / 100.0;
            const double length = size->length / 100.0;
            if (std::min(width, length) > kWidestSheetMillimetres
                || std::max(width, length) > kLongestSheetMillimetres)
                return std::nullopt;
            return QPageSize(
                QSizeF(width, length), QPageSize::Millimeter, QString(), QPageSize::FuzzyMatch);
        }
    }
    return std::nullopt;
}

} // namespace

std::optional<QString> applyJobOptions(
    const char* jobOptions, PageRangesBy rangesBy, PrintOptions& options)
{
    const JobOptions job(jobOptions);
    const auto text = [&job](const char* name) { return QString::fromUtf8(job.value(name)); };

    // A misspelt option of our own would be passed over without a word and print the report
    // otherwise than asked.
    static const QStringList ours { QStringLiteral("pimlai-compensation"),
        QStringLiteral("pimlai-encoding"), QStringLiteral("pimlai-font"),
        QStringLiteral("pimlai-size") };
    for (int i = 0; i < job.count(); ++i) {
        const QString name = QString::fromUtf8(job.nameAt(i));
        if (name.startsWith(QLatin1String("pimlai-")) && !ours.contains(name))
            return QStringLiteral("Unknown option %1: the options are %2.")
                .arg(quoted(job.nameAt(i)), ours.join(QLatin1String(", ")));
    }

    if (const char* value = job.value("landscape")) {
        const std::optional<bool> landscape = parseBoolean(text("landscape"));
        if (!landscape)
            return badValue("landscape", value, QStringLiteral("give true or false."));
        options.landscape = *landscape;
    }
    // The IPP attribute wins over the older option when a client sends both.
    if (const char* value = job.value("orientation-requested")) {
        const QString orientation = text("orientation-requested");
        if (orientation == QLatin1String("3"))
            options.landscape = false;
        else if (orientation == QLatin1String("4"))
            options.landscape = true;
        else
            return badValue("orientation-requested", value,
                QStringLiteral("give 3 (portrait) or 4 (landscape)."));
    }
    if (const char* value = job.value("page-ranges")) {
        const QStringList ranges = text("page-ranges").split(QLatin1Char(','));
        if (rangesBy == PageRangesBy::ThisFilter && ranges.size() > 1)
            return badValue("page-ranges", value,
                QStringLiteral("give one range of pages: N, F-L, F- or -L with 1 <= F <= L."));
        PageSelection upTo { 1, 1 };
        for (const QString& range : ranges) {
            const std::optional<PageSelection> pages = parseJobPages(range);
            if (!pages)
                return badValue("page-ranges", value,
                    QStringLiteral("give ranges of pages: N, F-L, F- or -L with 1 <= F <= L, "
                                   "separated by commas."));
            options.pages = *pages;
            upTo.last = std::max(upTo.last, pages->last);
        }
        if (rangesBy == PageRangesBy::FollowingFilter)
            options.pages = upTo;
    }
    if (const char* value = job.value("fit-to-page")) {
        const std::optional<bool> fit = parseBoolean(text("fit-to-page"));
        if (!fit)
            return badValue("fit-to-page", value, QStringLiteral("give true or false."));
        options.fit = *fit;
    }
    for (const char* name : { "PageSize", "media" }) {
        if (const char* value = job.value(name)) {
            options.paper = parsePaper(text(name));
            if (!options.paper)
                return badValue(name, value,
                    QStringLiteral("give a paper size such as A4, Letter or iso_a4_210x297mm, "
                                   "at most 3 by 5 metres."));
        }
    }
    for (const char* name : { "page-left", "page-top", "page-right", "page-bottom" }) {
        const char* value = job.value(name);
        if (!value)
            continue;
        const std::optional<double> points = parseNumber(text(name), 0, kLargestMarginPoints);
        if (!points)
            return badValue(name, value,
                QStringLiteral("give a number of points from 0 to %1.")
                    .arg(std::floor(kLargestMarginPoints)));
        const double millimetres = *points * kMillimetresPerPoint;
        const std::string_view side(name);
        if (side == "page-left")
            options.margins.setLeft(millimetres);
        else if (side == "page-top")
            options.margins.setTop(millimetres);
        else if (side == "page-right")
            options.margins.setRight(millimetres);
        else
            options.margins.setBottom(millimetres);
    }

    if (const char* value = job.value("pimlai-compensation")) {
        const std::optional<CompensationWidth> width
            = parseCompensationWidth(text("pimlai-compensation"));
        if (!width)
            return badValue("pimlai-compensation", value, QStringLiteral("give none, 1, 2 or 3."));
        options.width = *width;
    }
    if (const char* value = job.value("pimlai-encoding")) {
        const std::optional<EncodingChoice> choice = parseEncodingChoice(value);
        if (!choice)
            return badValue(
                "pimlai-encoding", value, QStringLiteral("give auto, cp874, utf-8 or utf-16."));
        options.encoding = *choice;
    }
    if (const char* value = job.value("pimlai-font")) {
        if (text("pimlai-font").trimmed().isEmpty())
            return badValue("pimlai-font", value, QStringLiteral("give a font family."));
        options.fontFamily = text("pimlai-font");
    }
    if (const char* value = job.value("pimlai-size")) {
        const std::optional<double> size
            = parseNumber(text("pimlai-size"), kSmallestFontSize, kLargestFontSize);
        if (!size)
            return badValue("pimlai-size", value,
                QStringLiteral("give a number of points from %1 to %2.")
                    .arg(kSmallestFontSize)
                    .arg(kLargestFontSize));
        options.fontSize = *size;
    }
    return std::nullopt;
}

PageRangesBy pageRangesBy(const char* contentType, const char* finalContentType, const char* ppd)
{
    const std::string_view finalType = finalContentType ? finalContentType : "";
    // Run by hand, or by cupsfilter for the PDF alone.
    if (finalType.empty() || (!ppd && finalType == "application/pdf"))
        return PageRangesBy::ThisFilter;
    if (!ppd || !contentType)
        return PageRangesBy::FollowingFilter;
    QFile file(QString::fromLocal8Bit(ppd));
    if (!file.open(QIODevice::ReadOnly))
        return PageRangesBy::FollowingFilter;
    // *cupsFilter2: "source destination cost program" or *cupsFilter: "source cost program".
    static const QRegularExpression filterLine(
        QStringLiteral("^\\*cupsFilter2?:\\s*\"(\\S+)\\s[^\"]*\\spimlai-texttopdf\""));
    const QString source = QString::fromLatin1(contentType);
    while (!file.atEnd()) {
        const QRegularExpressionMatch match
            = filterLine.match(QString::fromLatin1(file.readLine()));
        if (match.hasMatch() && match.captured(1).compare(source, Qt::CaseInsensitive) == 0)
            return PageRangesBy::ThisFilter;
    }
    return PageRangesBy::FollowingFilter;
}

std::optional<QString> nonTextKind(std::string_view head)
{
    struct Signature {
        std::string_view bytes;
        const char* kind;
    };
    static constexpr Signature kSignatures[] = {
        { "%PDF-", "a PDF document" },
        { "%!", "a PostScript document" },
        { "\x89PNG", "a PNG image" },
        { "\xFF\xD8\xFF", "a JPEG image" },
        { "GIF87a", "a GIF image" },
        { "GIF89a", "a GIF image" },
        { { "II*\0", 4 }, "a TIFF image" },
        { { "MM\0*", 4 }, "a TIFF image" },
        { "PK\x03\x04", "a ZIP archive or an office document" },
        { "\x1F\x8B", "a compressed file" },
    };
    // CUPS itself types a PDF by "%PDF" after any blank lines.
    const std::size_t start = head.find_first_not_of("\r\n");
    const std::string_view body = start == std::string_view::npos ? head : head.substr(start);
    for (const Signature& signature : kSignatures) {
        if (body.starts_with(signature.bytes))
            return QString::fromLatin1(signature.kind);
    }
    // A NUL byte is in no text in code page 874 or UTF-8, but in most binary formats; UTF-16
    // has one in every ASCII character, and is told by its byte order mark.
    if (!utf16ByteOrderMark(head) && head.find('\0') != std::string_view::npos)
        return QStringLiteral("a binary file");
    return std::nullopt;
}

} // namespace pimlai
