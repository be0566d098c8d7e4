#include "platform/native_name.h"
#include "report/io_error.h"

#include <QTest>

#include <string>

using namespace pimlai;

// How a file name looks in messages: on a terminal (its bytes kept) and in the window (decoded).
class NativeNameTest : public QObject {
    Q_OBJECT

private slots:
    void shownNames_data();
    void shownNames();
    void ioErrorNamesTheFileAsTheWindowShowsIt();
};

void NativeNameTest::shownNames_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("escaped");
    QTest::addColumn<QString>("displayed");

    // Names without control characters are shown as they are, whatever else they hold.
    QTest::newRow("plain") << QByteArray("/r/a b.out") << QByteArray("/r/a b.out")
                           << QStringLiteral("/r/a b.out");
    QTest::newRow("quote and backslash alone")
        << QByteArray("it's\\x.out") << QByteArray("it's\\x.out") << QStringLiteral("it's\\x.out");
    QTest::newRow("UTF-8 Thai") << QByteArray("\xe0\xb8\x81.out") << QByteArray("\xe0\xb8\x81.out")
                                << QStringLiteral("\u0e01.out");
    // A TIS-620 name keeps its bytes for a terminal and is read as code page 874 in the window.
    QTest::newRow("TIS-620") << QByteArray("\xc3\xd2\xc2.out") << QByteArray("\xc3\xd2\xc2.out")
                             << QStringLiteral("\u0e23\u0e32\u0e22.out");

    // A title change and a screen clear, a bell and a new line.
    QTest::newRow("terminal escapes") << QByteArray("a\x1b]0;PWNED\x07\x1b[2J\nb.out")
                                      << QByteArray("a\\e]0;PWNED\\x07\\e[2J\\nb.out")
                                      << QStringLiteral("a\\e]0;PWNED\\x07\\e[2J\\nb.out");
    QTest::newRow("tab, return, delete")
        << QByteArray("a\tb\rc\x7f") << QByteArray("a\\tb\\rc\\x7f")
        << QStringLiteral("a\\tb\\rc\\x7f");
    // Once escaped, a backslash or quote of the name is too, so the name reads back exactly.
    QTest::newRow("escaped with quote and backslash")
        << QByteArray("it's\\\n") << QByteArray("it\\'s\\\\\\n") << QStringLiteral("it\\'s\\\\\\n");
    // C1 controls: CSI as a character (UTF-8 C2 9B) and as a lone byte, which an 8-bit terminal
    // also takes for CSI. The window reads the byte as code page 874, where it is no character.
    QTest::newRow("C1 character") << QByteArray("a\xc2\x9b"
                                                "2J")
                                  << QByteArray("a\\u009b2J") << QStringLiteral("a\\u009b2J");
    QTest::newRow("C1 byte in TIS-620") << QByteArray("\x9b"
                                                      "2J\xc3")
                                        << QByteArray("\\x9b"
                                                      "2J\xc3")
                                        << QStringLiteral("\ufffd2J\u0e23");
    QTest::newRow("line separator") << QByteArray("a\xe2\x80\xa8"
                                                  "b")
                                    << QByteArray("a\\u2028b") << QStringLiteral("a\\u2028b");
}

void NativeNameTest::shownNames()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, escaped);
    QFETCH(QString, displayed);
    const QString name = nameFromNative(bytes.toStdString());
    QCOMPARE(QByteArray::fromStdString(nativeName(escapedName(name))), escaped);
    QCOMPARE(displayName(name), displayed);
}

void NativeNameTest::ioErrorNamesTheFileAsTheWindowShowsIt()
{
    const IoError error("/r/\xc3\xd2\xc2\n.out", "No such file or directory");
    QCOMPARE(ioErrorText(error),
        QStringLiteral("\"/r/\u0e23\u0e32\u0e22\\n.out\": No such file or directory"));
}

QTEST_GUILESS_MAIN(NativeNameTest)
#include "native_name_test.moc"
