#include "tests/support/report_bytes.h"
#include "tests/support/window_fixture.h"
#include "viewer/main_window.h"
#include "viewer/report_view.h"

#include <QTest>

#include <dlfcn.h>

#include <vector>

namespace {

// Thai runs on without spaces between words; these lines are whole phrases of several words.
const char* const kPhrases[] = {
    "รายงานเงินเดือนพนักงาน",
    "ประจำเดือนธันวาคม",
    "บริษัทตัวอย่างจำกัด",
    "ภาษาไทยง่ายนิดเดียว",
    "น้ำมันเชื้อเพลิงราคาแพง",
};

// Where libthai itself breaks a phrase, asked directly: the answer the window's word steps must
// give. Empty when libthai cannot be loaded.
std::vector<int> libthaiBreaks(const QByteArray& tis620)
{
    using New = void* (*)(const char*);
    using FindBreaks = int (*)(void*, const unsigned char*, int*, std::size_t);
    using Delete = void (*)(void*);
    static void* library = dlopen("libthai.so.0", RTLD_NOW);
    if (!library)
        return {};
    const auto brkNew = reinterpret_cast<New>(dlsym(library, "th_brk_new"));
    const auto findBreaks = reinterpret_cast<FindBreaks>(dlsym(library, "th_brk_find_breaks"));
    const auto brkDelete = reinterpret_cast<Delete>(dlsym(library, "th_brk_delete"));
    if (!brkNew || !findBreaks || !brkDelete)
        return {};
    void* breaker = brkNew(nullptr);
    std::vector<int> breaks(static_cast<std::size_t>(tis620.size()) + 1);
    const int n = findBreaks(breaker, reinterpret_cast<const unsigned char*>(tis620.constData()),
        breaks.data(), breaks.size());
    brkDelete(breaker);
    breaks.resize(static_cast<std::size_t>(std::max(n, 0)));
    return breaks;
}

} // namespace

// Thai words in the page: Ctrl+Right and Ctrl+Left step by them, with Shift they select, and a
// double-click selects one; the words are those of the dictionary word breaker (libthai).
class ThaiWordsTest : public QObject, private WindowFixture {
    Q_OBJECT

private slots:
    void init() { startWindow(); }
    void cleanup() { stopWindow(); }
    void wordStepsAreTheBreakersWords();
    void doubleClickSelectsOneWord();
};

void ThaiWordsTest::wordStepsAreTheBreakersWords()
{
    QString report;
    for (const char* phrase : kPhrases)
        report += QString::fromUtf8(phrase) + QLatin1Char('\n');
    open(cp874Bytes(report));
    pimlai::ReportView* page = view();
    page->setFocus();
    for (int line = 0; line < static_cast<int>(std::size(kPhrases)); ++line) {
        const QString phrase = QString::fromUtf8(kPhrases[line]);
        const std::vector<int> breaks = libthaiBreaks(cp874Bytes(phrase));
        QVERIFY2(!breaks.empty(), "libthai finds the words of the phrase");
        std::vector<int> expected = breaks;
        expected.push_back(static_cast<int>(phrase.size()));

        // Ctrl+Right from the start of the line stops at each word the breaker found.
        QTest::keyClick(page, Qt::Key_Home, Qt::ControlModifier);
        for (int i = 0; i < line; ++i)
            QTest::keyClick(page, Qt::Key_Down);
        QTest::keyClick(page, Qt::Key_Home);
        std::vector<int> stops;
        for (std::size_t i = 0; i < expected.size(); ++i) {
            QTest::keyClick(page, Qt::Key_Right, Qt::ControlModifier);
            QCOMPARE(page->caret().line, line);
            stops.push_back(static_cast<int>(page->caret().column));
        }
        QCOMPARE(stops, expected);
        // Ctrl+Left goes back by the same words.
        std::vector<int> back;
        for (std::size_t i = 0; i < expected.size(); ++i) {
            QTest::keyClick(page, Qt::Key_Left, Qt::ControlModifier);
            back.push_back(static_cast<int>(page->caret().column));
        }
        std::vector<int> expectedBack(expected.rbegin() + 1, expected.rend());
        expectedBack.push_back(0);
        QCOMPARE(back, expectedBack);
        // Ctrl+Shift+Right selects the first word.
        QTest::keyClick(page, Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(page->selectedText(), phrase.left(breaks[0]));
    }
}

// A double-click in a Thai word selects that word, as the breaker found it, and not the space
// after it.
void ThaiWordsTest::doubleClickSelectsOneWord()
{
    const QString phrase = QString::fromUtf8(kPhrases[0]);
    open(cp874Bytes(phrase + QStringLiteral(" x\n")));
    const std::vector<int> breaks = libthaiBreaks(cp874Bytes(phrase));
    QVERIFY(breaks.size() >= 2);
    pimlai::ReportView* page = view();
    const QFontMetrics metrics(page->font());
    // The page's font is fixed-pitch: every letter takes the width of the first.
    const int cell = metrics.horizontalAdvance(phrase.left(1));
    const int y = pimlai::ReportView::kMargin + page->lineHeight() / 2;
    const auto click = [&](int column) {
        QTest::mouseDClick(page->viewport(), Qt::LeftButton, {},
            QPoint(pimlai::ReportView::kMargin + column * cell + cell / 2, y));
    };
    // In the second word, then in the last, which ends at the space.
    click(breaks[0] + 1);
    QCOMPARE(page->selectedText(), phrase.mid(breaks[0], breaks[1] - breaks[0]));
    click(breaks.back() + 1);
    QCOMPARE(page->selectedText(), phrase.mid(breaks.back()));
}

QTEST_MAIN(ThaiWordsTest)
#include "thai_words_test.moc"
