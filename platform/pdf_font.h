#pragma once

#include <QRawFont>

#include <cmath>
#include <string>
#include <vector>

namespace pimlai {

// A font as a PDF document embeds it: the glyphs drawn with it are noted as they are drawn, and
// once the document is complete the font goes in with what readers need of it: the glyphs'
// widths and the characters they show, to search and copy. A font whose program can be read (a
// TrueType or OpenType font) goes in as a Type 0 font with Identity-H codes (a code is the
// glyph's number) and the subset of its program those glyphs need; any other (a Type 1 font) as
// Type 3 fonts of the glyphs' outlines, 256 glyphs to a font.
class PdfFont {
public:
    // Where a glyph is found in the document: the code that shows it in the font of the given
    // number (0, or for outlines, one for every 256 glyphs), its width in thousandths of the
    // font size as the document gives it, the hexadecimal digits of its code, and whether it
    // shows a mark that takes no room of its own (a Thai vowel or tone mark).
    struct Code {
        unsigned value = 0;
        int part = 0;
        int digits = 4;
        double width = -1;
        bool mark = false;
    };

    // cellWidth: the width of a column of the report, in thousandths of the font size.
    PdfFont(const QRawFont& font, double cellWidth);

    // Notes a glyph as drawn, showing character (0: none of its own), and tells its code. reach:
    // how far it stands from the end of its cluster's cells, in thousandths of the font size,
    // which gives a mark its width when it is first drawn.
    const Code& use(quint32 glyph, char32_t character, double reach)
    {
        if (glyph < glyphs_.size() && glyphs_[glyph].code.width >= 0) [[likely]] {
            const Glyph& noted = glyphs_[glyph];
            if (!noted.code.mark || noted.reach == reachStep(reach)) [[likely]]
                return noted.code;
            return markCode(glyph, reach);
        }
        return firstUse(glyph, character, reach);
    }

    // The font's objects, numbered from first on, each whole from "N 0 obj" to "endobj"; parts
    // gets the number of the font object of each part. Throws PrinterError when the font's
    // program cannot be embedded.
    std::vector<std::string> objects(int first, std::vector<int>* parts) const;

private:
    // A glyph drawn with a code of its own: its number, its width and its character.
    struct Coded {
        quint32 glyph = 0;
        double width = 0;
        char32_t character = 0;
    };

    static long reachStep(double reach) { return long(std::floor(reach / 2 + 0.5)); }
    const Code& firstUse(quint32 glyph, char32_t character, double reach);
    const Code& markCode(quint32 glyph, double reach);
    double markWidth(long reach) const;
    // Gives code a number of its own for the glyph.
    void number(Code& code, quint32 glyph, char32_t character);
    // Every code given out, in the order of their numbers.
    std::vector<std::pair<unsigned, Coded>> codes() const;
    std::string fontProgram() const;
    std::vector<std::string> programObjects(int first, std::vector<int>* parts) const;
    std::vector<std::string> outlineObjects(int first, std::vector<int>* parts) const;

    QRawFont font_;
    double cellWidth_ = 0;
    // Whether the font's program can be read and embedded.
    bool hasProgram_ = false;
    // Per glyph number: its code (a negative width: not drawn) and its character; for a mark,
    // the distance from its cluster's end its width is for (in reachStep's steps), and the codes
    // of the same glyph drawn at other distances, each with the width for its own.
    struct Glyph {
        Code code;
        char32_t character = 0;
        long reach = 0;
        std::vector<std::pair<long, Code>> variants;
    };
    std::vector<Glyph> glyphs_;
    // The glyphs of the codes past the font's own glyph numbers (TrueType), or of every code
    // (outlines), in the order of their codes.
    std::vector<Coded> extraCodes_;
    // The number of glyphs of the font: codes from there on are the extra codes.
    unsigned glyphCount_ = 0;
};

} // namespace pimlai
