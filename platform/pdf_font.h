#pragma once

#include <QRawFont>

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
    // font size as the document gives it, and the hexadecimal digits of its code.
    struct Code {
        unsigned value = 0;
        int part = 0;
        int digits = 4;
        double width = -1;
    };

    explicit PdfFont(const QRawFont& font);

    // Notes a glyph as drawn, showing character (0: none of its own), and tells its code.
    const Code& use(quint32 glyph, char32_t character)
    {
        if (glyph < glyphs_.size() && glyphs_[glyph].code.width >= 0) [[likely]]
            return glyphs_[glyph].code;
        return firstUse(glyph, character);
    }

    // The font's objects, numbered from first on, each whole from "N 0 obj" to "endobj"; parts
    // gets the number of the font object of each part. Throws PrinterError when the font's
    // program cannot be embedded.
    std::vector<std::string> objects(int first, std::vector<int>* parts) const;

private:
    const Code& firstUse(quint32 glyph, char32_t character);
    std::string fontProgram() const;
    std::vector<std::string> programObjects(int first, std::vector<int>* parts) const;
    std::vector<std::string> outlineObjects(int first, std::vector<int>* parts) const;

    QRawFont font_;
    // Whether the font's program can be read and embedded.
    bool hasProgram_ = false;
    // Per glyph number: its code (a negative width: not drawn) and its character.
    struct Glyph {
        Code code;
        char32_t character = 0;
    };
    std::vector<Glyph> glyphs_;
    // For outlines: the glyphs in the order of their codes.
    std::vector<quint32> byCode_;
};

} // namespace pimlai
