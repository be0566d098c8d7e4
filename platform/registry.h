#pragma once

#include <QString>

#include <memory>
#include <stdexcept>

namespace pimlai {

// The registry roots the program reads from.
enum class RegistryRoot { LocalMachine };

// The key that tells where Windows lives, and its value holding the Windows directory.
inline const QString kCurrentVersionKey
    = QStringLiteral("\\Software\\Microsoft\\Windows\\CurrentVersion");
inline const QString kSystemRootValue = QStringLiteral("SystemRoot");

// A value exists but is not of the kind asked for.
class RegistryError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// An open key. Destroying it releases it.
class RegistryKey {
public:
    virtual ~RegistryKey() = default;
    // The text of a value; empty when the key has no such value. Throws RegistryError when the
    // value is there but is not text.
    virtual QString readString(const QString& name) const = 0;
};

class Registry {
public:
    virtual ~Registry() = default;
    // Opens an existing key for reading; nullptr when there is none. Never creates a key.
    virtual std::unique_ptr<RegistryKey> openKey(RegistryRoot root, const QString& path) const = 0;
};

// Linux has no registry. The one key the program reads exists only when the environment
// variable SystemRoot is set, and its "SystemRoot" value is that variable, so pointing it at a
// Wine prefix's drive_c/windows (or any folder laid out the same way) gives the program a
// Windows directory. Key paths and value names compare without regard to case, as Windows does.
class EnvironmentRegistry final : public Registry {
public:
    std::unique_ptr<RegistryKey> openKey(RegistryRoot root, const QString& path) const override;
};

// The registry in force: an EnvironmentRegistry unless another was installed.
Registry& registry();
// Installs another registry (tests); nullptr restores the environment's. The caller keeps
// ownership.
void setRegistry(Registry* replacement);

// The Windows directory joined with a path written the Windows way ("\Fonts\courth.ttf"), as a
// native path.
QString windowsFilePath(const QString& windowsDirectory, const QString& backslashPath);

} // namespace pimlai
