/*
 * Answers the one registry key the program reads from the SystemRoot environment variable. A
 * lookup goes from registry() to openKey(), which yields a key only while that variable is set,
 * and then to readString(), which reads the variable again.
 */
#include "registry.h"

#include <QDir>
#include <QtGlobal>

namespace pimlai {

namespace {

constexpr char kSystemRootVariable[] = "SystemRoot";

QString withoutOuterBackslashes(QString path)
{
    while (path.startsWith(QLatin1Char('\\')))
        path.remove(0, 1);
    while (path.endsWith(QLatin1Char('\\')))
        path.chop(1);
    return path;
}

class EnvironmentKey final : public RegistryKey {
public:
    QString readString(const QString& name) const override
    {
        if (name.compare(kSystemRootValue, Qt::CaseInsensitive) != 0)
            return {};
        return qEnvironmentVariable(kSystemRootVariable);
    }
};

Registry* current = nullptr;

} // namespace

std::unique_ptr<RegistryKey> EnvironmentRegistry::openKey(
    RegistryRoot root, const QString& path) const
{
    if (root != RegistryRoot::LocalMachine)
        return nullptr;
    // Both sides are stripped, so a path with or without its leading or trailing backslash
    // matches.
    if (withoutOuterBackslashes(path).compare(
            withoutOuterBackslashes(kCurrentVersionKey), Qt::CaseInsensitive)
        != 0)
        return nullptr;
    if (!qEnvironmentVariableIsSet(kSystemRootVariable))
        return nullptr;
    return std::make_unique<EnvironmentKey>();
}

Registry& registry()
{
    static EnvironmentRegistry environment;
    return current ? *current : environment;
}

// The pointer is kept as it is, so the replacement must outlive its use here.
void setRegistry(Registry* replacement)
{
    current = replacement;
}

QString windowsFilePath(const QString& windowsDirectory, const QString& backslashPath)
{
    // No separator is added, so backslashPath must begin with one.
    QString relative = backslashPath;
    relative.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return QDir::cleanPath(windowsDirectory + relative);
}

} // namespace pimlai
