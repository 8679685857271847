#pragma once

#include <QFont>
#include <QRawFont>
#include <QStringView>

#include <array>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

namespace ms {

// The width Qt's text layout gives a line of text, summed from its characters wherever that sum
// is exact: each character drawn by the font itself from its own glyph, and no rule of the font
// (kerning, a ligature, a glyph put for another, a mark placed) able to touch any of them.
//
// Shaping moves or swaps glyphs only where the font's layout tables say so, and a rule applies
// only at a glyph its table names as the one it starts at: a line none of whose glyphs starts
// a rule, nor holds the glyphs of a ligature in a row, comes out as its characters one by one.
// Each character is laid out alone once, by Qt itself, for its advance, for the ink past it
// (counted where it ends the line), for the font and glyph that draw it and for its line's
// height. Every other text (controls, marks, right to left, scripts shaped by rules of their
// own, characters another font draws) is left to Qt's layout, and so is every text of a font
// whose layout tables take more reading than any desktop font does (a crafted one).
class LineWidths
{
public:
    explicit LineWidths(const QFont& font);
    ~LineWidths();

    // The natural width of `text` laid out as one line in the font, in 64ths of a pixel, or
    // none where it cannot be summed.
    std::optional<qint64> of(QStringView text) const;

private:
    struct Char;
    class Rules;
    const Char& at(QChar c) const;
    Char probe(QChar c) const;
    bool joins(QStringView text) const;

    QFont font_;
    QRawFont raw_;
    std::unique_ptr<Rules> rules_;
    mutable qreal height_ = -1;  // of a line of the font's own characters
    mutable std::array<std::unique_ptr<Char[]>, 256> pages_;
};

}  // namespace ms
