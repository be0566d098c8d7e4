/*
 * Compares thaiCharacterOfPrivateUse with the glyph names in the font files installed on the
 * machine. For each family in the data table, fc-list supplies the files and FreeType opens them
 * one by one. Each code from U+F700 to U+F7FF that a font maps has its glyph name parsed into the
 * expected character.
 */
#include "platform/thai_private_use.h"

#include <QFile>
#include <QProcess>
#include <QTest>

#include <ft2build.h>
#include FT_FREETYPE_H

using namespace pimlai;

class ThaiPrivateUseTest : public QObject {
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
        const QStringList files = QString::fromUtf8(list.readAllStandardOutput())
                                      .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // Only this family may be absent; a missing Tlwg family fails the check below.
        if (files.isEmpty() && family == QLatin1String("Couria New Thai"))
            QSKIP("Couria New Thai is not installed");
        QVERIFY2(!files.isEmpty(), qPrintable(family));
        FT_Library library = nullptr;
        QCOMPARE(FT_Init_FreeType(&library), 0);
        int named = 0;
        for (QString file : files) {
            // fc-list prints a colon after the path, so the text before the first colon is the
            // file name.
            file = file.section(QLatin1Char(':'), 0, 0).trimmed();
            FT_Face face = nullptr;
            QVERIFY2(FT_New_Face(library, QFile::encodeName(file).constData(), 0, &face) == 0,
                qPrintable(file));
            QVERIFY(FT_HAS_GLYPH_NAMES(face));
            for (char32_t c = 0xF700; c <= 0xF7FF; ++c) {
                const FT_UInt glyph = FT_Get_Char_Index(face, c);
                // Glyph index 0 means the font has no glyph for this code.
                if (glyph == 0)
                    continue;
                char name[64] = {};
                QCOMPARE(FT_Get_Glyph_Name(face, glyph, name, sizeof name), 0);
                const QString glyphName = QString::fromLatin1(name);
                bool ok = false;
                // For "uni0E48.low" this reads "0E48", giving 0x0E48, and the suffix is ignored.
                const uint shown = glyphName.mid(3, 4).toUInt(&ok, 16);
                QVERIFY2(glyphName.startsWith(QLatin1String("uni")) && ok, name);
                const uint expected = shown == uint(c) ? 0 : shown;
                QVERIFY2(uint(thaiCharacterOfPrivateUse(c)) == expected,
                    qPrintable(file + QLatin1Char(' ') + glyphName));
                named += expected != 0;
            }
            FT_Done_Face(face);
        }
        FT_Done_FreeType(library);
        // Keeps the test from passing with little compared. The minimum is an average: 4 files
        // need 120 mapped glyphs between them.
        QVERIFY(named >= 30 * files.size());
    }
};

QTEST_GUILESS_MAIN(ThaiPrivateUseTest)
#include "thai_private_use_test.moc"
