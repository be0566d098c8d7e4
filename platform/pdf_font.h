#pragma once

#include <QRawFont>

#include <string>
#include <vector>

namespace pimlai {

// A font as a PDF document embeds it: the glyphs drawn with it are noted as they are drawn, and
// once the document is complete the font goes in as a Type 0 font with Identity-H codes (a code
// is the glyph's number), the subset of its program those glyphs need, their widths and the
// characters they show, for readers to search and copy.
class PdfFont {
public:
    // The objects a font takes in the document.
    static constexpr int kObjectCount = 5;

    explicit PdfFont(const QRawFont& font);

    // Notes a glyph as drawn, showing character (0: none of its own). Returns its width in
    // thousandths of the font size, as the document gives it.
    double use(quint32 glyph, char32_t character)
    {
        if (glyph < glyphs_.size() && glyphs_[glyph].width >= 0) [[likely]]
            return glyphs_[glyph].width;
        return firstUse(glyph, character);
    }

    // The font's objects (kObjectCount of them, the font itself first), numbered from first on,
    // each whole from "N 0 obj" to "endobj". Throws PrinterError when the font's program cannot
    // be embedded.
    std::vector<std::string> objects(int first) const;

    QString familyName() const { return font_.familyName(); }

private:
    double firstUse(quint32 glyph, char32_t character);
    std::string fontProgram(bool* isOpenTypeCff) const;

    QRawFont font_;
    // Per glyph number: its width as written (negative: not drawn) and its character.
    struct Glyph {
        double width = -1;
        char32_t character = 0;
    };
    std::vector<Glyph> glyphs_;
};

} // namespace pimlai
