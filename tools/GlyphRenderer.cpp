/*
 * Lays out and rasterises UTF-8 text with FreeType into coverage masks. decodeUtf8 turns bytes
 * into code points, and setSize reapplies the character size only when size or aspect changed.
 * layout walks the glyphs with kerning and hands each rendered bitmap to a callback; measure and
 * draw are two such callbacks. fitSize bisects the size using measure, and fittedText combines all
 * of these to size, align and draw a text against a shared family extent.
 */
#include "tools/GlyphRenderer.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace tools {

// Size and aspect start at -1 so that the first setSize call always applies.
struct GlyphRenderer::Face {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    float size = -1;
    float aspect = -1;
};

std::vector<char32_t> decodeUtf8(std::string_view s) {
    std::vector<char32_t> out;
    for (size_t i = 0; i < s.size();) {
        auto c = uint8_t(s[i]);
        // The lead byte's value alone sets how many continuation bytes follow. Their low six bits
        // are shifted in, and a sequence cut short by the end of the string keeps the bits read so
        // far.
        int extra = c < 0x80 ? 0 : c < 0xE0 ? 1 : c < 0xF0 ? 2 : 3;
        char32_t cp = extra == 0 ? c : extra == 1 ? (c & 0x1F) : extra == 2 ? (c & 0x0F) : (c & 7);
        for (int k = 1; k <= extra && i + k < s.size(); ++k)
            cp = (cp << 6) | (uint8_t(s[i + k]) & 0x3F);
        out.push_back(cp);
        i += size_t(extra) + 1;
    }
    return out;
}

GlyphRenderer::GlyphRenderer(const std::string& fontPath) : face_(new Face) {
    if (FT_Init_FreeType(&face_->library) != 0 ||
        FT_New_Face(face_->library, fontPath.c_str(), 0, &face_->face) != 0) {
        // Releases what was created before throwing, since the destructor does not run for a
        // constructor that throws.
        if (face_->library) FT_Done_FreeType(face_->library);
        delete face_;
        throw std::runtime_error("cannot open font " + fontPath);
    }
}

GlyphRenderer::~GlyphRenderer() {
    FT_Done_Face(face_->face);
    FT_Done_FreeType(face_->library);
    delete face_;
}

namespace {

void setSize(FT_Face face, float& current, float& currentAspect, float size, float aspect) {
    if (current == size && currentAspect == aspect) return;
    // Sizes are 26.6 fixed point at 72 dpi, so points equal pixels; size 20 at aspect 0.8 sets a
    // width of 1024 and a height of 1280, a 16 by 20 pixel em.
    FT_Set_Char_Size(face, FT_F26Dot6(std::lround(size * aspect * 64.0f)),
                     FT_F26Dot6(std::lround(size * 64.0f)), 72, 72);
    current = size;
    currentAspect = aspect;
}

// Walks the glyphs of a text, calling fn(bitmap, left, top) with integer pen positions.
template <typename Fn>
void layout(FT_Face face, std::string_view utf8, Fn&& fn) {
    FT_UInt previous = 0;
    long pen = 0;  // 26.6
    for (char32_t cp : decodeUtf8(utf8)) {
        FT_UInt index = FT_Get_Char_Index(face, cp);
        if (previous && index && FT_HAS_KERNING(face)) {
            FT_Vector k;
            FT_Get_Kerning(face, previous, index, FT_KERNING_DEFAULT, &k);
            pen += k.x;
        }
        // A glyph that fails to load is skipped without moving the pen or becoming the kerning
        // partner of the next glyph.
        if (FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT) != 0) continue;
        FT_GlyphSlot g = face->glyph;
        // Rounds the 26.6 pen to whole pixels: a pen of 100 (1.5625 px) becomes 132 >> 6 = 2.
        int penX = int((pen + 32) >> 6);
        fn(g->bitmap, penX + g->bitmap_left, g->bitmap_top);
        pen += g->advance.x;
        previous = index;
    }
}

}  // namespace

TextExtent GlyphRenderer::measure(std::string_view utf8, float pixelSize) {
    setSize(face_->face, face_->size, face_->aspect, pixelSize, aspect_);
    // These sentinels are replaced by the first inked glyph. Glyphs with empty bitmaps, such as
    // spaces, are ignored, and text without ink measures as all zeros.
    TextExtent e{1e9f, -1e9f, -1e9f, -1e9f};
    bool any = false;
    layout(face_->face, utf8, [&](const FT_Bitmap& bm, int left, int top) {
        if (bm.width == 0 || bm.rows == 0) return;
        any = true;
        e.left = std::min(e.left, float(left));
        e.right = std::max(e.right, float(left + int(bm.width)));
        e.ascent = std::max(e.ascent, float(top));
        // Rows below the baseline: a bitmap 14 rows tall with top 10 descends 4 pixels.
        e.descent = std::max(e.descent, float(int(bm.rows) - top));
    });
    return any ? e : TextExtent{};
}

void GlyphRenderer::draw(Mask& mask, std::string_view utf8, float pixelSize, float x,
                         float baseline) {
    setSize(face_->face, face_->size, face_->aspect, pixelSize, aspect_);
    int ox = int(std::lround(x)), oy = int(std::lround(baseline));
    layout(face_->face, utf8, [&](const FT_Bitmap& bm, int left, int top) {
        for (unsigned r = 0; r < bm.rows; ++r) {
            for (unsigned c = 0; c < bm.width; ++c) {
                int mx = ox + left + int(c), my = oy - top + int(r);
                if (mx < 0 || my < 0 || mx >= mask.w || my >= mask.h) continue;
                float v = float(bm.buffer[r * unsigned(bm.pitch) + c]) / 255.0f;
                float& d = mask.ref(mx, my);
                // Coverage adds and saturates at 1, so overlapping glyphs never exceed full ink.
                d = std::min(1.0f, d + v);
            }
        }
    });
}

float GlyphRenderer::fitSize(const std::vector<std::string>& texts, float width, float height,
                             float maxSize) {
    float lo = 4, hi = maxSize;
    auto fits = [&](float size) {
        float asc = 0, desc = 0;
        for (const std::string& t : texts) {
            TextExtent e = measure(t, size);
            if (e.width() > width) return false;
            asc = std::max(asc, e.ascent);
            desc = std::max(desc, e.descent);
        }
        // Height is checked against the tallest ascent plus the deepest descent over all texts,
        // not against any single text's own height.
        return asc + desc <= height;
    };
    // When maxSize fits, it is returned at once. Otherwise 14 halvings of [4, maxSize] narrow the
    // range to (maxSize - 4) / 16384, about 0.012 px for 200. lo ends as the largest size tested
    // that fits, or 4 when none does.
    if (fits(hi)) return hi;
    for (int i = 0; i < 14; ++i) {
        float mid = (lo + hi) / 2;
        (fits(mid) ? lo : hi) = mid;
    }
    return lo;
}

Mask GlyphRenderer::fittedText(std::string_view utf8, int w, int h, float margin, Align align,
                               const std::vector<std::string>& family, float maxSize) {
    std::vector<std::string> texts = family;
    // With no family, the text is fitted against its own extent alone.
    if (texts.empty()) texts.emplace_back(utf8);
    float size = fitSize(texts, float(w) - 2 * margin, float(h) - 2 * margin, maxSize);
    float asc = 0, desc = 0;
    for (const std::string& t : texts) {
        TextExtent e = measure(t, size);
        asc = std::max(asc, e.ascent);
        desc = std::max(desc, e.descent);
    }
    TextExtent own = measure(utf8, size);
    // Centres the family's shared ink band: with h 40, ascent 20 and descent 6, the baseline is 7
    // + 20 = 27, so every member drawn at this size lines up.
    float baseline = (float(h) - (asc + desc)) / 2 + asc;
    float x = 0;
    switch (align) {
        case Align::Left:
            // Subtracting own.left puts the first inked pixel at the margin rather than at the pen
            // origin; centring ignores the margin.
            x = margin - own.left;
            break;
        case Align::Centre:
            x = (float(w) - own.width()) / 2 - own.left;
            break;
        case Align::Right:
            x = float(w) - margin - own.right;
            break;
    }
    Mask m(w, h);
    draw(m, utf8, size, x, baseline);
    return m;
}

}  // namespace tools
