/*
 * Carries SavedOptions to one group of a QSettings and back. Writing clears the group first and
 * stores just the options that are present; reading checks each value by itself, so one bad entry
 * costs only that option and its key goes to the caller's list. The helpers in the unnamed
 * namespace turn stored text into Qt types and return empty for what cannot be used. The two
 * directions must agree on keys and on text forms, so a change to how a value is written needs the
 * matching change where it is read.
 */
#include "options_store.h"

#include "platform/settings_file.h"
#include "platform/thai_fonts.h"

#include <QDir>
#include <QPrinterInfo>
#include <QSettings>

namespace pimlai {

namespace ok = option_keys;

namespace {

// Far beyond any font a report is read in, and well inside what Qt can draw.
constexpr int kLargestPointSize = 999;
constexpr int kLongestFamily = 256;

// An absent key gives an invalid QVariant, which fails the type test, so a font saved without its
// family is refused here too.
std::optional<QString> readFamily(const QVariant& value)
{
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    const QString family = value.toString().trimmed();
    if (family.isEmpty() || family.size() > kLongestFamily)
        return std::nullopt;
    // One control character refuses the whole name; nothing is stripped out to rescue it.
    for (const QChar c : family)
        if (!c.isPrint())
            return std::nullopt;
    return family;
}

std::optional<qreal> readPointSize(const QVariant& value)
{
    bool isNumber = false;
    // Going through text reads a stored number and a stored string alike. An absent value becomes
    // empty text, which is no number.
    const qreal size = value.toString().toDouble(&isNumber);
    // Written as a negated range because "nan" parses as a number: every comparison with NaN is
    // false, so it is refused here, where "size < 1 || size > 999" would let it pass.
    if (!isNumber || !(size >= 1 && size <= kLargestPointSize))
        return std::nullopt;
    return size;
}

std::optional<QPageSize> readPaper(const QString& key)
{
    // QPageSize offers no lookup from key to id, so each id's key is compared. Custom is passed
    // over, since its key says nothing of the sheet's size.
    for (int id = 0; id <= QPageSize::LastPageSize; ++id) {
        const auto pageId = static_cast<QPageSize::PageSizeId>(id);
        if (pageId != QPageSize::Custom && QPageSize::key(pageId) == key)
            return QPageSize(pageId);
    }
    return std::nullopt;
}

// Four widths in millimetres, "left top right bottom", none of them more than a sheet could give.
std::optional<QMarginsF> readMargins(const QString& text)
{
    // Runs of blanks count as one separator, so "10  10 12.5 10" still gives four parts.
    const QStringList parts = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (parts.size() != 4)
        return std::nullopt;
    qreal sides[4] {};
    for (int i = 0; i < 4; ++i) {
        bool isNumber = false;
        sides[i] = parts[i].toDouble(&isNumber);
        // The same negated form as in readPointSize keeps NaN out. Both 0 and 100 are accepted.
        if (!isNumber || !(sides[i] >= 0 && sides[i] <= 100))
            return std::nullopt;
    }
    return QMarginsF(sides[0], sides[1], sides[2], sides[3]);
}

// The font is only kept when both its face name and its size can be used.
std::optional<QFont> readFont(const QSettings& settings, const QString& familyKey,
    const QString& sizeKey, QStringList& rejected)
{
    // Neither key means the font was never saved, which is no error. With only one of them there,
    // the missing half is reported as rejected.
    if (!settings.contains(familyKey) && !settings.contains(sizeKey))
        return std::nullopt;
    const std::optional<QString> family = readFamily(settings.value(familyKey));
    const std::optional<qreal> size = readPointSize(settings.value(sizeKey));
    // Both halves are tested before returning, so two bad values report two keys.
    if (!family)
        rejected << familyKey;
    if (!size)
        rejected << sizeKey;
    if (!family || !size)
        return std::nullopt;
    QFont font(*family);
    font.setPointSizeF(*size);
    return font;
}

} // namespace

QFont defaultDisplayFont()
{
    return QFont(kThaiFontFamily, kDisplayFontPointSize);
}

bool writeOptions(QSettings& settings, const SavedOptions& options)
{
    // Without this, an option that is empty this time would keep its old value in the file and
    // return at the next read. It must come before beginGroup, which would make the name relative
    // to the group itself.
    settings.remove(kOptionsGroup);
    settings.beginGroup(kOptionsGroup);
    if (options.compensationWidth)
        settings.setValue(ok::kCompensationWidth, *options.compensationWidth);
    if (options.encodingChoice) {
        const std::string_view name = encodingChoiceName(*options.encodingChoice);
        settings.setValue(
            ok::kEncoding, QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size())));
    }
    if (options.displayFont) {
        settings.setValue(ok::kDisplayFont, options.displayFont->family());
        settings.setValue(ok::kDisplayFontSize, options.displayFont->pointSizeF());
    }
    if (options.printFont) {
        settings.setValue(ok::kPrintFont, options.printFont->family());
        settings.setValue(ok::kPrintFontSize, options.printFont->pointSizeF());
    }
    if (options.landscape)
        settings.setValue(ok::kOrientation,
            *options.landscape ? QStringLiteral("Landscape") : QStringLiteral("Portrait"));
    if (options.printerName)
        settings.setValue(ok::kPrinter, *options.printerName);
    // A custom size is left out because readPaper could not find it again; the missing key then
    // reads back as not saved.
    if (options.paper && options.paper->id() != QPageSize::Custom)
        settings.setValue(ok::kPaper, options.paper->key());
    if (options.margins)
        settings.setValue(ok::kMargins,
            QStringLiteral("%1 %2 %3 %4")
                .arg(options.margins->left())
                .arg(options.margins->top())
                .arg(options.margins->right())
                .arg(options.margins->bottom()));
    if (options.fitToSheet)
        settings.setValue(ok::kFitToSheet, *options.fitToSheet);
    if (options.windowGeometry)
        settings.setValue(ok::kWindowGeometry, *options.windowGeometry);
    settings.endGroup();
    // setValue only changes the copy in memory. A failed write shows in status() after sync, not
    // before.
    settings.sync();
    return settings.status() == QSettings::NoError;
}

SavedOptions readOptions(QSettings& settings, QStringList& rejected)
{
    SavedOptions options;
    // Tested first, since an unreadable file would otherwise look like one with nothing saved.
    if (settings.status() != QSettings::NoError) {
        rejected << QDir::toNativeSeparators(programSettingsPath());
        return options;
    }
    settings.beginGroup(kOptionsGroup);

    if (settings.contains(ok::kCompensationWidth)) {
        bool isNumber = false;
        // Parsed from text so that "2.5" or a word clears isNumber; the range is tested only after
        // that.
        const int width = settings.value(ok::kCompensationWidth).toString().toInt(&isNumber);
        if (isNumber && (width == kCompensationNone || (width >= 1 && width <= 3)))
            options.compensationWidth = width;
        else
            rejected << ok::kCompensationWidth;
    }
    if (settings.contains(ok::kEncoding)) {
        const QVariant value = settings.value(ok::kEncoding);
        // Kept in a local because the string_view below only borrows its bytes.
        const QByteArray name = value.toString().toLatin1();
        options.encodingChoice = value.typeId() == QMetaType::QString
            ? parseEncodingChoice(
                std::string_view(name.constData(), static_cast<std::size_t>(name.size())))
            : std::nullopt;
        if (!options.encodingChoice)
            rejected << ok::kEncoding;
    }
    options.displayFont = readFont(settings, ok::kDisplayFont, ok::kDisplayFontSize, rejected);
    options.printFont = readFont(settings, ok::kPrintFont, ok::kPrintFontSize, rejected);
    if (settings.contains(ok::kOrientation)) {
        const QString orientation = settings.value(ok::kOrientation).toString();
        // The match is exact, case included: "landscape" is rejected.
        if (orientation == QLatin1String("Landscape") || orientation == QLatin1String("Portrait"))
            options.landscape = orientation == QLatin1String("Landscape");
        else
            rejected << ok::kOrientation;
    }
    if (settings.contains(ok::kPrinter)) {
        const QVariant value = settings.value(ok::kPrinter);
        const QString name = value.toString();
        // An empty name stands for printing to a PDF file, which is always there.
        if (value.typeId() == QMetaType::QString
            && (name.isEmpty() || QPrinterInfo::availablePrinterNames().contains(name)))
            options.printerName = name;
        else
            rejected << ok::kPrinter;
    }
    if (settings.contains(ok::kPaper)) {
        options.paper = readPaper(settings.value(ok::kPaper).toString());
        if (!options.paper)
            rejected << ok::kPaper;
    }
    if (settings.contains(ok::kMargins)) {
        options.margins = readMargins(settings.value(ok::kMargins).toString());
        if (!options.margins)
            rejected << ok::kMargins;
    }
    if (settings.contains(ok::kFitToSheet)) {
        // Compared as text because QVariant::toBool would take nearly any word, "yes" or "off"
        // alike, for true.
        const QString fit = settings.value(ok::kFitToSheet).toString();
        if (fit == QLatin1String("true") || fit == QLatin1String("false"))
            options.fitToSheet = fit == QLatin1String("true");
        else
            rejected << ok::kFitToSheet;
    }
    if (settings.contains(ok::kWindowGeometry)) {
        const QVariant value = settings.value(ok::kWindowGeometry);
        // Text typed into the file arrives as a QString and is refused. The bytes themselves are
        // not examined here.
        if (value.typeId() == QMetaType::QByteArray && !value.toByteArray().isEmpty())
            options.windowGeometry = value.toByteArray();
        else
            rejected << ok::kWindowGeometry;
    }
    settings.endGroup();
    return options;
}

bool removeOptions(QSettings& settings)
{
    // Both names are removed from the top level, with no group open. Removing a group that is not
    // there is no error.
    settings.remove(kOptionsGroup);
    settings.remove(kStartMessagesGroup);
    settings.sync();
    return settings.status() == QSettings::NoError;
}

} // namespace pimlai
