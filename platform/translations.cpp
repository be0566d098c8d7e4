#include "translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace pimlai {

namespace {

// Qt's own texts that our windows and pimlai-print show. Debian ships no Thai translation of Qt,
// so our translation files carry these few; they are named here for lupdate to keep them there.
// A translation of Qt's for the language, where one is installed, is asked first.
[[maybe_unused]] constexpr const char* kQtTexts[][2] = {
    { "QPlatformTheme", QT_TRANSLATE_NOOP("QPlatformTheme", "OK") },
    { "QPlatformTheme", QT_TRANSLATE_NOOP("QPlatformTheme", "Cancel") },
    { "QPlatformTheme", QT_TRANSLATE_NOOP("QPlatformTheme", "Close") },
    { "QPlatformTheme", QT_TRANSLATE_NOOP("QPlatformTheme", "&Yes") },
    { "QPlatformTheme", QT_TRANSLATE_NOOP("QPlatformTheme", "&No") },
    { "QCommandLineParser", QT_TRANSLATE_NOOP("QCommandLineParser", "Usage: %1") },
    { "QCommandLineParser", QT_TRANSLATE_NOOP("QCommandLineParser", "[options]") },
    { "QCommandLineParser", QT_TRANSLATE_NOOP("QCommandLineParser", "Options:") },
    { "QCommandLineParser", QT_TRANSLATE_NOOP("QCommandLineParser", "Arguments:") },
    { "QCommandLineParser", QT_TRANSLATE_NOOP("QCommandLineParser", "Unknown option '%1'.") },
    { "QCommandLineParser", QT_TRANSLATE_NOOP("QCommandLineParser", "Unknown options: %1.") },
    { "QCommandLineParser", QT_TRANSLATE_NOOP("QCommandLineParser", "Missing value after '%1'.") },
    { "QCommandLineParser",
        QT_TRANSLATE_NOOP("QCommandLineParser", "Unexpected value after '%1'.") },
};

void install(const QString& name, const QString& folder)
{
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (translator->load(QLocale(), name, QStringLiteral("_"), folder))
        QCoreApplication::installTranslator(translator);
    else
        delete translator;
}

} // namespace

void installTranslations()
{
    // Built into the program, so a copy run from the build speaks the same as an installed one.
    install(QStringLiteral("pimlai"), QStringLiteral(":/i18n"));
    install(QStringLiteral("qtbase"), QLibraryInfo::path(QLibraryInfo::TranslationsPath));
}

} // namespace pimlai
