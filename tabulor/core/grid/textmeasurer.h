#pragma once

#include <QString>

namespace tabulor {

// Measures header texts in the grid's font, in twips. The window supplies one backed by its font
// metrics; without a window the estimate below stands in.
class TextMeasurer
{
public:
    virtual ~TextMeasurer() = default;
    virtual int TextWidthTwips(const QString& text) const = 0;
    // The grid's visible width: a column starts at most half of it wide.
    virtual int GridWidthTwips() const = 0;
};

// An estimate for the default grid font (8.25-point sans serif at 96 dots per inch): an average
// character is about 6 pixels, 90 twips, wide. The grid is taken as 12,000 twips (800 pixels) wide.
class AverageCharTextMeasurer : public TextMeasurer
{
public:
    static constexpr int kAverageCharTwips = 90;
    static constexpr int kGridWidthTwips = 12000;

    int TextWidthTwips(const QString& text) const override
    {
        return int(text.size()) * kAverageCharTwips;
    }
    int GridWidthTwips() const override { return kGridWidthTwips; }
};

} // namespace tabulor
