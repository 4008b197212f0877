#pragma once

// Lettering through FreeType: measures and draws UTF-8 text into coverage masks, and finds the
// largest size at which a set of texts fits a box, so that every letter of a row shares one size
// and one baseline.

#include <string>
#include <string_view>
#include <vector>

#include "tools/ImageCanvas.h"

namespace tools {

constexpr const char* boldFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
constexpr const char* plainFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Ink extent of a text laid out from pen position 0 on baseline 0 (y grows downwards).
struct TextExtent {
    float left = 0;
    float right = 0;
    float ascent = 0;   // pixels above the baseline
    float descent = 0;  // pixels below the baseline
    float width() const { return right - left; }
    float height() const { return ascent + descent; }
};

enum class Align { Left, Centre, Right };

class GlyphRenderer {
public:
    // Throws std::runtime_error when the font cannot be opened.
    explicit GlyphRenderer(const std::string& fontPath);
    ~GlyphRenderer();
    GlyphRenderer(const GlyphRenderer&) = delete;
    GlyphRenderer& operator=(const GlyphRenderer&) = delete;

    // Horizontal scale of the glyphs (1 normal, below 1 condensed); applies to later calls.
    void setAspect(float aspect) { aspect_ = aspect; }

    TextExtent measure(std::string_view utf8, float pixelSize);
    // Adds the text's coverage to the mask with the pen starting at (x, baseline).
    void draw(Mask& mask, std::string_view utf8, float pixelSize, float x, float baseline);

    // The largest size (at most maxSize) at which every text's ink fits width x height.
    float fitSize(const std::vector<std::string>& texts, float width, float height,
                  float maxSize = 200.0f);

    // A w x h mask with the text fitted inside a margin, centred vertically on the shared
    // extent of `family` (texts drawn at the same size so that they line up).
    Mask fittedText(std::string_view utf8, int w, int h, float margin, Align align,
                    const std::vector<std::string>& family = {}, float maxSize = 200.0f);

private:
    struct Face;
    Face* face_;
    float aspect_ = 1.0f;
};

std::vector<char32_t> decodeUtf8(std::string_view utf8);

}  // namespace tools
