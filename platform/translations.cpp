#include "translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace pimlai {

namespace {

bool install(const QString& name, const QString& folder)
{
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (translator->load(QLocale(), name, QStringLiteral("_"), folder))
        return QCoreApplication::installTranslator(translator);
    delete translator;
    return false;
}

} // namespace

void installTranslations()
{
    // Qt's own texts (its file dialog, print and page set-up dialogs, buttons, context menus)
    // come from the system's translation of Qt where it has one for the language. Debian ships
    // none for Thai: the program carries its own, under the name Qt's would have.
    if (!install(QStringLiteral("qtbase"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        install(QStringLiteral("qtbase"), QStringLiteral(":/i18n"));
    // Installed last, so asked first. Built into the program, so a copy run from the build
    // speaks the same as an installed one.
    install(QStringLiteral("pimlai"), QStringLiteral(":/i18n"));
}

} // namespace pimlai
