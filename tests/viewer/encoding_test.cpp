#include "tests/support/report_bytes.h"
#include "tests/support/window_fixture.h"
#include "tests/support/write_report.h"
#include "viewer/main_window.h"
#include "viewer/report_view.h"

#include "report/cp874.h"
#include "report/encoding.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

using pimlai::EncodingChoice;

namespace {

const QString kThai = QStringLiteral("Thai (TIS-620 / Windows-874)");
const QString kUnicode = QStringLiteral("Unicode (UTF-8)");
const QString kUtf16 = QStringLiteral("Unicode (UTF-16)");

QByteArray utf16(const QString& text, bool bigEndian)
{
    QByteArray bytes;
    for (const QChar c : text) {
        const char low = static_cast<char>(c.unicode() & 0xFF);
        const char high = static_cast<char>(c.unicode() >> 8);
        bytes.append(bigEndian ? high : low).append(bigEndian ? low : high);
    }
    return bytes;
}

} // namespace

// Reports in UTF-8 in the window: detected or chosen in View -> Encoding, shown as the same
// report in code page 874 is, and searched in their own encoding.
class EncodingTest : public QObject, private WindowFixture {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void menuEntries();
    void sampleAndItsUtf8CopyShowTheSame_data();
    void sampleAndItsUtf8CopyShowTheSame();
    void sampleInUtf16ShowsTheSame();
    void utf16WithoutMarkIsChosen();
    void choiceOverridesDetection();
    void byteOrderMarkIsNotShown();
    void badSequenceTakesOneColumn();
    void longLineCopiesTheSame();
    void reportRewrittenInUtf8IsReadInIt();
    void findThaiInUtf8_data();
    void findThaiInUtf8();

private:
    QString encodingStatus() const
    {
        return window_->findChild<QLabel*>(QStringLiteral("EncodingStatus"))->text();
    }
    // Every page of the report as the view shows it.
    QStringList pages()
    {
        QStringList shown;
        action("FirstPage1")->trigger();
        for (;;) {
            shown << view()->text();
            if (currentPage() == window_->findChild<QLineEdit*>("MaxPage")->text())
                return shown;
            action("Next1")->trigger();
        }
    }
};

void EncodingTest::init()
{
    startWindow();
}

void EncodingTest::cleanup()
{
    stopWindow();
}

void EncodingTest::menuEntries()
{
    const struct {
        const char* name;
        EncodingChoice choice;
    } entries[] = { { "EncodingAutomatic1", EncodingChoice::Automatic },
        { "EncodingThai1", EncodingChoice::Cp874 }, { "EncodingUtf81", EncodingChoice::Utf8 },
        { "EncodingUtf161", EncodingChoice::Utf16 } };
    for (const auto& entry : entries) {
        const std::string_view caption = pimlai::encodingChoiceCaption(entry.choice);
        QCOMPARE(action(entry.name)->text(),
            QString::fromUtf8(caption.data(), static_cast<qsizetype>(caption.size())));
        QVERIFY(action(entry.name)->isCheckable());
    }
    QVERIFY(action("EncodingAutomatic1")->isChecked());
    QCOMPARE(window_->encodingChoice(), EncodingChoice::Automatic);
    // The entries exclude each other; choosing one with no report open reads nothing.
    action("EncodingThai1")->trigger();
    QVERIFY(!action("EncodingAutomatic1")->isChecked());
    QCOMPARE(window_->encodingChoice(), EncodingChoice::Cp874);
    QCOMPARE(encodingStatus(), QString());
    QVERIFY(dialogs_->informations.isEmpty());
}

void EncodingTest::sampleAndItsUtf8CopyShowTheSame_data()
{
    QTest::addColumn<QString>("width");
    QTest::newRow("none") << "None1";
    QTest::newRow("one space") << "OneSpace1";
    QTest::newRow("two spaces") << "TwoSpaces1";
    QTest::newRow("three spaces") << "ThreeSpaces1";
}

void EncodingTest::sampleAndItsUtf8CopyShowTheSame()
{
    QFETCH(QString, width);
    action(width.toLatin1().constData())->trigger();
    open(QStringLiteral(PIMLAI_SAMPLE_REPORT));
    QCOMPARE(window_->statusText(), QStringLiteral("Display page 1"));
    QCOMPARE(encodingStatus(), kThai);
    const QStringList expected = pages();
    QCOMPARE(expected.size(), 3);
    QVERIFY(expected.join(QString()).contains(QStringLiteral("\u0E48")));

    open(QStringLiteral(PIMLAI_SAMPLE_REPORT_UTF8));
    QCOMPARE(window_->statusText(), QStringLiteral("Display page 1"));
    QCOMPARE(encodingStatus(), kUnicode);
    QCOMPARE(window_->encodingInUse().encoding, pimlai::ReportEncoding::Utf8);
    QCOMPARE(pages(), expected);
}

void EncodingTest::sampleInUtf16ShowsTheSame()
{
    open(QStringLiteral(PIMLAI_SAMPLE_REPORT));
    const QStringList expected = pages();
    QVERIFY(expected.join(QString()).contains(QStringLiteral("\u0E48")));

    QFile sample(QStringLiteral(PIMLAI_SAMPLE_REPORT_UTF8));
    QVERIFY(sample.open(QIODevice::ReadOnly));
    const QString text = QChar(0xFEFF) + QString::fromUtf8(sample.readAll());
    for (const bool bigEndian : { false, true }) {
        open(utf16(text, bigEndian), bigEndian ? "big.out" : "little.out");
        QCOMPARE(window_->statusText(), QStringLiteral("Display page 1"));
        QCOMPARE(encodingStatus(), kUtf16);
        QCOMPARE(pages(), expected);
    }
}

// UTF-16 without a mark is not guessed; chosen, it is read, on the page shown and with its own
// pages; chosen away, the report's bytes are read again.
void EncodingTest::utf16WithoutMarkIsChosen()
{
    const QString text = QStringLiteral("ก่า  x\n\fที่ 2\nน้ำ  y\n\fthree\n");
    open(utf16(text, false));
    QVERIFY(encodingStatus() != kUtf16);
    QCOMPARE(window_->findChild<QLineEdit*>("MaxPage")->text(), QStringLiteral("3"));
    action("Next1")->trigger();
    QVERIFY(view()->text() != QStringLiteral("ที่ 2\nน้ำ   y"));

    action("EncodingUtf161")->trigger();
    QCOMPARE(encodingStatus(), kUtf16);
    QCOMPARE(currentPage(), QStringLiteral("2"));
    QCOMPARE(view()->text(), QStringLiteral("ที่ 2\nน้ำ   y"));
    QCOMPARE(pages(),
        QStringList(
            { QStringLiteral("ก่า   x"), QStringLiteral("ที่ 2\nน้ำ   y"), QStringLiteral("three") }));

    action("EncodingThai1")->trigger();
    QCOMPARE(encodingStatus(), kThai);
    QVERIFY(view()->text() != QStringLiteral("three"));
    QVERIFY(dialogs_->informations.isEmpty());
}

void EncodingTest::choiceOverridesDetection()
{
    const QString text = QStringLiteral("ก่า  x\n\fที่ 2\nน้ำ  y\n");
    open(text.toUtf8());
    action("Next1")->trigger();
    const QString shown = view()->text();
    QCOMPARE(shown, QStringLiteral("ที่ 2\nน้ำ   y"));
    QCOMPARE(encodingStatus(), kUnicode);

    // Read as code page 874 the same page shows each byte as a character, on the same page.
    action("EncodingThai1")->trigger();
    QCOMPARE(currentPage(), QStringLiteral("2"));
    QCOMPARE(encodingStatus(), kThai);
    QCOMPARE(window_->statusText(), QStringLiteral("Display page 2"));
    const QByteArray page2 = text.toUtf8().mid(text.toUtf8().indexOf('\f') + 1);
    QCOMPARE(view()->lineText(0),
        QString::fromStdU16String(
            pimlai::decodeCp874(page2.left(page2.indexOf('\n')).toStdString())));
    QCOMPARE(window_->encodingInUse().encoding, pimlai::ReportEncoding::Cp874);

    // The choice holds for the next report opened, and Automatic detects again.
    open(text.toUtf8(), QStringLiteral("other.out"));
    QCOMPARE(encodingStatus(), kThai);
    action("Next1")->trigger();
    action("EncodingAutomatic1")->trigger();
    QCOMPARE(currentPage(), QStringLiteral("2"));
    QCOMPARE(view()->text(), shown);
    QCOMPARE(encodingStatus(), kUnicode);

    // A code page 874 report chosen as UTF-8: each byte that is no UTF-8 shows as U+FFFD.
    open(cp874Bytes(QStringLiteral("ก่า  x\n")), QStringLiteral("thai.out"));
    QCOMPARE(encodingStatus(), kThai);
    action("EncodingUtf81")->trigger();
    QCOMPARE(encodingStatus(), kUnicode);
    QCOMPARE(view()->text(), QStringLiteral("\uFFFD\uFFFD\uFFFD  x"));

    // Close leaves no encoding on the status line.
    action("Close1")->trigger();
    QCOMPARE(encodingStatus(), QString());
}

void EncodingTest::byteOrderMarkIsNotShown()
{
    open(QByteArray("\xEF\xBB\xBF") + QStringLiteral("กิ่ง  x\nline 2\f\nnext\n").toUtf8());
    QCOMPARE(encodingStatus(), kUnicode);
    QCOMPARE(window_->encodingInUse().byteOrderMarkSize, std::size_t { 3 });
    QCOMPARE(view()->text(), QStringLiteral("กิ่ง    x\nline 2"));
    view()->selectAll();
    view()->copy();
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("กิ่ง    x\nline 2"));
    action("Next1")->trigger();
    action("Previous1")->trigger();
    QCOMPARE(view()->lineText(0), QStringLiteral("กิ่ง    x"));
}

void EncodingTest::badSequenceTakesOneColumn()
{
    // A character cut short, a stray continuation byte and a byte no UTF-8 holds: one U+FFFD
    // each, and the field after the gap stays where the marks put it. Such a report is not
    // detected as UTF-8: it is chosen.
    action("EncodingUtf81")->trigger();
    open(QByteArray("\xE0\xB8 ก่\x81 \xFF  x\n") + QStringLiteral("ก่า  x\n").toUtf8());
    QCOMPARE(encodingStatus(), kUnicode);
    QCOMPARE(view()->lineText(0), QStringLiteral("\uFFFD ก่\uFFFD \uFFFD   x"));
    QCOMPARE(view()->lineText(1), QStringLiteral("ก่า   x"));
}

void EncodingTest::longLineCopiesTheSame()
{
    // A line far longer than the view reads whole, in both encodings.
    QString line;
    for (int i = 0; line.size() < 30000; ++i)
        line += QStringLiteral("ที่ %1  ค่า  ").arg(i);
    const QString text = QStringLiteral("head\n") + line + QStringLiteral("\ntail\n");
    open(cp874Bytes(text), QStringLiteral("thai.out"));
    view()->selectAll();
    const QString expected = view()->selectedText();
    QVERIFY(expected.size() > line.size());

    open(text.toUtf8(), QStringLiteral("utf8.out"));
    QCOMPARE(encodingStatus(), kUnicode);
    view()->selectAll();
    QCOMPARE(view()->selectedText(), expected);
    view()->copy();
    QCOMPARE(QApplication::clipboard()->text(), expected);
    // The far end of the long line, drawn from its window.
    view()->setHorizontalOffset(1e9);
    view()->repaint();
    QCOMPARE(view()->lineText(1), expected.section(QLatin1Char('\n'), 1, 1));
}

void EncodingTest::reportRewrittenInUtf8IsReadInIt()
{
    const QString text = QStringLiteral("ก่า  x\n\fที่ 2\nน้ำ  y\n");
    const QString path = writeReport(dir_, QStringLiteral("report.out"), cp874Bytes(text));
    open(path);
    action("Next1")->trigger();
    const QString shown = view()->text();
    QCOMPARE(encodingStatus(), kThai);
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(file.write(text.toUtf8()), text.toUtf8().size());
    }
    QVERIFY(window_->refreshIfChanged());
    QCOMPARE(window_->statusText(), QStringLiteral("Report changed on disk: 2 pages"));
    QCOMPARE(currentPage(), QStringLiteral("2"));
    QCOMPARE(encodingStatus(), kUnicode);
    QCOMPARE(view()->text(), shown);
}

void EncodingTest::findThaiInUtf8_data()
{
    QTest::addColumn<QString>("width");
    QTest::addColumn<QString>("word");
    QTest::addColumn<qint64>("column");
    // The columns are those of the same report in code page 874: "ที่" carries two marks and
    // "ค่า" one, paid for at the gaps after them.
    QTest::newRow("none") << "None1" << QStringLiteral("มีน้ำ") << qint64(12);
    QTest::newRow("three spaces") << "ThreeSpaces1" << QStringLiteral("มีน้ำ") << qint64(15);
    QTest::newRow("two spaces") << "TwoSpaces1" << QStringLiteral("ค่า") << qint64(8);
}

void EncodingTest::findThaiInUtf8()
{
    QFETCH(QString, width);
    QFETCH(QString, word);
    QFETCH(qint64, column);
    open(QStringLiteral("apple\n\fpage two\nที่   ค่า   มีน้ำ end\n").toUtf8());
    action(width.toLatin1().constData())->trigger();
    action("Find1")->trigger();
    auto* box = window_->findChild<QLineEdit*>("FindText");
    box->setText(word);
    QTest::keyClick(box, Qt::Key_Return);
    QTRY_VERIFY(!window_->findRunning());
    QCOMPARE(currentPage(), QStringLiteral("2"));
    QCOMPARE(view()->anchor(), (pimlai::ReportView::Position { 1, column }));
    QCOMPARE(view()->selectedText(), word);
    // Text no code page holds can be in a UTF-8 report; this one has none.
    box->setText(QStringLiteral("中"));
    QTest::keyClick(box, Qt::Key_Return);
    QTRY_VERIFY(!window_->findRunning());
    QCOMPARE(window_->findChild<QLabel*>("FindMessage")->text(), QStringLiteral("Not found"));
}

QTEST_MAIN(EncodingTest)
#include "encoding_test.moc"
