/*
 * Checks the path of the settings file with and without XDG_CONFIG_HOME. The program plays two
 * parts: as the test it starts itself with a changed environment, and as the child it prints the
 * path and exits. The variable PIMLAI_PRINT_SETTINGS_PATH tells the two apart.
 */
#include "platform/settings_file.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

// Where the settings file lives decides whether a user finds it; Qt computes the folder once,
// so each case runs in a program of its own (this one, started again by the test).
class SettingsFileTest : public QObject {
    Q_OBJECT

private slots:
    void path_data();
    void path();
};

void SettingsFileTest::path_data()
{
    QTest::addColumn<bool>("xdgSet");
    QTest::newRow("home") << false;
    QTest::newRow("XDG_CONFIG_HOME") << true;
}

void SettingsFileTest::path()
{
    QFETCH(bool, xdgSet);
    QTemporaryDir home;
    QTemporaryDir xdg;
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home.path());
    if (xdgSet)
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), xdg.path());
    else
        environment.remove(QStringLiteral("XDG_CONFIG_HOME"));
    environment.insert(QStringLiteral("PIMLAI_PRINT_SETTINGS_PATH"), QStringLiteral("1"));
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(), {});
    QVERIFY(child.waitForFinished(30000));
    QCOMPARE(child.exitCode(), 0);
    const QString expected = xdgSet ? xdg.filePath(QStringLiteral("pimlai/pimlai.conf"))
                                    : home.filePath(QStringLiteral(".config/pimlai/pimlai.conf"));
    // Trimming takes off the line end that puts() adds.
    QCOMPARE(QString::fromLocal8Bit(child.readAllStandardOutput()).trimmed(), expected);
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // This must come before the tests are run, or each child would start another child. Only the
    // presence of the variable counts, not its value.
    if (qEnvironmentVariableIsSet("PIMLAI_PRINT_SETTINGS_PATH")) {
        std::puts(qPrintable(pimlai::programSettingsPath()));
        return 0;
    }
    SettingsFileTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "settings_file_test.moc"
