/*
 * Checks the table from private-use codes to Thai characters against the glyph names in installed
 * fonts, and the rewriting of a PDF's ToUnicode map that replaces such codes. The font test asks
 * fc-list for the files and reads them with FreeType. The rewriting test needs no fonts: it puts
 * given blocks in a fixed frame and compares the whole text, so a change outside the blocks shows
 * too.
 */
#include "platform/pdf_to_unicode.h"

#include <QFile>
#include <QProcess>
#include <QTest>

#include <ft2build.h>
#include FT_FREETYPE_H

using namespace pimlai;

namespace {

// A ToUnicode map as Qt's PDF writer frames it, around the given blocks.
std::string cmapWith(const std::string& blocks)
{
    // The input and the expected map are both built with this frame, so they differ only in their
    // blocks.
    return "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
           "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
           "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n"
        + blocks + "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
}

} // namespace

class PdfToUnicodeTest : public QObject {
    Q_OBJECT

private slots:
    // Every private-use glyph of the installed Thai fonts that is named after a character maps to
    // that character (uni0E48.low for the lowered mai ek); one named after its own code point
    // draws no character and maps to none.
    void tableAgreesWithTheFonts_data()
    {
        QTest::addColumn<QString>("family");
        QTest::newRow("Tlwg Typo") << QStringLiteral("Tlwg Typo");
        QTest::newRow("Tlwg Typewriter") << QStringLiteral("Tlwg Typewriter");
        QTest::newRow("Couria New Thai") << QStringLiteral("Couria New Thai");
    }

    void tableAgreesWithTheFonts()
    {
        QFETCH(QString, family);
        QProcess list;
        list.start(QStringLiteral("fc-list"), { family, QStringLiteral("file") });
        QVERIFY(list.waitForFinished());
        // Each line of output is one font file. Skipping empty parts drops the piece after the
        // last line end, so a family that is not installed gives an empty list.
        const QStringList files = QString::fromUtf8(list.readAllStandardOutput())
                                      .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        if (files.isEmpty() && family == QLatin1String("Couria New Thai"))
            QSKIP("Couria New Thai is not installed");
        QVERIFY2(!files.isEmpty(), qPrintable(family));
        FT_Library library = nullptr;
        QCOMPARE(FT_Init_FreeType(&library), 0);
        int named = 0;
        for (QString file : files) {
            // Keeps the path in front of the first colon: "/f/a.otf: " becomes "/f/a.otf".
            file = file.section(QLatin1Char(':'), 0, 0).trimmed();
            FT_Face face = nullptr;
            QVERIFY2(FT_New_Face(library, QFile::encodeName(file).constData(), 0, &face) == 0,
                qPrintable(file));
            QVERIFY(FT_HAS_GLYPH_NAMES(face));
            for (char32_t c = 0xF700; c <= 0xF7FF; ++c) {
                // Index 0 means that the font has no glyph for this code.
                const FT_UInt glyph = FT_Get_Char_Index(face, c);
                if (glyph == 0)
                    continue;
                char name[64] = {};
                QCOMPARE(FT_Get_Glyph_Name(face, glyph, name, sizeof name), 0);
                const QString glyphName = QString::fromLatin1(name);
                bool ok = false;
                // Takes the four hex digits after "uni" and ignores any suffix: "uni0E48.low"
                // gives 0E48. A name of another form fails the check below.
                const uint shown = glyphName.mid(3, 4).toUInt(&ok, 16);
                QVERIFY2(glyphName.startsWith(QLatin1String("uni")) && ok, name);
                // A glyph for F7xx named after that same code gives 0, the table's answer for no
                // character.
                const uint expected = shown == uint(c) ? 0 : shown;
                QVERIFY2(uint(thaiCharacterOfPrivateUse(c)) == expected,
                    qPrintable(file + QLatin1Char(' ') + glyphName));
                named += expected != 0;
            }
            FT_Done_Face(face);
        }
        FT_Done_FreeType(library);
        // Keeps the test from passing when hardly any glyph was compared: the total must come to
        // 30 or more for each file.
        QVERIFY(named >= 30 * files.size());
    }

    void rewrite_data()
    {
        QTest::addColumn<QString>("blocks");
        QTest::addColumn<QString>("expected"); // empty when the map stays as it is
        // F70A becomes 0E48, and F71B has no character, so code 0004 disappears. The three codes
        // left are written singly, and the counts in front of both blocks are adjusted.
        QTest::newRow("array of a range, as Qt writes it")
            << "2 beginbfrange\n<0000> <0000> <0000>\n"
               "<0001> <0004> [<0E22> <F70A> <0E32> <F71B>]\nendbfrange\n"
            << "1 beginbfrange\n<0000> <0000> <0000>\nendbfrange\n"
               "3 beginbfchar\n<0001> <0E22>\n<0002> <0E48>\n<0003> <0E32>\nendbfchar\n";
        // The three codes stand for F70E, F70F and F710, whose characters do not follow one
        // another, so the range cannot stay a range.
        QTest::newRow("a range counting through the private-use area")
            << "1 beginbfrange\n<0010> <0012> <F70E>\nendbfrange\n"
            << "3 beginbfchar\n<0010> <0E4C>\n<0011> <0E0D>\n<0012> <0E31>\nendbfchar\n";
        // In the ligature only the second half is private: 0E1B stays and F710 becomes 0E31. DB80
        // DC00 is the surrogate pair for U+F0000, which is dropped, so the count falls from 3 to
        // 2.
        QTest::newRow("single codes, a ligature and a far private plane")
            << "3 beginbfchar\n<0005> <0E01>\n<0006> <0E1BF710>\n<0007> <DB80DC00>\nendbfchar\n"
            << "2 beginbfchar\n<0005> <0E01>\n<0006> <0E1B0E31>\nendbfchar\n";
        // The dropped code was the only one in its block, so the block goes as well. The range
        // holds nothing private and keeps its form.
        QTest::newRow("an unknown private code")
            << "1 beginbfrange\n<0001> <0003> [<0E01> <0E48> <0E32>]\n"
               "endbfrange\n1 beginbfchar\n<0004> <E000>\nendbfchar\n"
            << "1 beginbfrange\n<0001> <0003> [<0E01> <0E48> <0E32>]\n"
               "endbfrange\n";
        QTest::newRow("only standard characters")
            << "1 beginbfrange\n<0001> <0003> <0E01>\nendbfrange\n"
            << QString();
        // F70A could be replaced here, but a map that cannot be read to its end is left untouched.
        QTest::newRow("a range missing its end") << "1 beginbfrange\n<0001> <0003> [<F70A> <0E32>\n"
                                                 << QString();
        // Three codes but only two values: the map is left alone rather than partly rewritten.
        QTest::newRow("a range shorter than its codes")
            << "1 beginbfrange\n<0001> <0003> [<F70A> <0E32>]\nendbfrange\n"
            << QString();
    }

    void rewrite()
    {
        QFETCH(QString, blocks);
        QFETCH(QString, expected);
        const std::string original = cmapWith(blocks.toStdString());
        std::string cmap = original;
        // The result tells whether the map was changed; the next line checks that false also means
        // not a byte differs.
        QCOMPARE(standardizeToUnicode(cmap), !expected.isEmpty());
        QCOMPARE(cmap, expected.isEmpty() ? original : cmapWith(expected.toStdString()));
    }
};

QTEST_GUILESS_MAIN(PdfToUnicodeTest)
#include "pdf_to_unicode_test.moc"
