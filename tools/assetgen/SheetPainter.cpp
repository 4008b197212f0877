/*
 * Paints the game's texture sheets. Blocks are signed-distance rounded squares, supersampled 4x4
 * per pixel, with shading, gloss and a symbol per colour. Text comes from glyph masks layered as
 * shadow, outline and gradient fill. Panels, rings and bars are painted per pixel from distance
 * functions. paintSheet builds the two full-screen images directly; any other sheet gets a canvas
 * sized from the sheet table, and each piece on that sheet is painted clipped to its own rect.
 * paintContactSheet places five finished sheets on a checkerboard and outlines and names every
 * piece for inspection.
 */
#include "tools/assetgen/SheetPainter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>

#include "tools/GlyphRenderer.h"

namespace tools {

// The painter walks the layout table throughout.
using namespace layout;

namespace {

constexpr float pi = 3.14159265358979f;

// A cubic ramp from 0 at e0 to 1 at e1. Calls here also pass e0 > e1, which gives a falling ramp,
// as in smoothstep(2.5f, -1.5f, ds).
float smoothstep(float e0, float e1, float x) {
    float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

// ---------------------------------------------------------------- blocks

// Marks that tell the colours apart without colour; all are symmetric under quarter turns, so
// the last turning frame leads seamlessly into the resting one.
float symbolDistance(int colour, float x, float y) {
    // Distances are negative inside and measured in the frame of a block with half side 23. Case 1
    // scales the L1 distance by 1/sqrt2 to keep it near Euclidean. Case 3 is a ring 4 wide around
    // radius 6. Every colour above 4 falls to the default, which is the plus of case 4 turned 45
    // degrees.
    switch (colour) {
        case 0:
            return std::sqrt(x * x + y * y) - 6.0f;
        case 1:
            return (std::fabs(x) + std::fabs(y) - 8.5f) * 0.7071f;
        case 2:
            return roundedBoxDistance(x, y, 0, 0, 5.5f, 5.5f, 1.5f);
        case 3:
            return std::fabs(std::sqrt(x * x + y * y) - 6.0f) - 2.0f;
        case 4:
            return std::min(roundedBoxDistance(x, y, 0, 0, 8.5f, 2.4f, 1),
                            roundedBoxDistance(x, y, 0, 0, 2.4f, 8.5f, 1));
        default: {
            float u = (x + y) * 0.7071f, v = (x - y) * 0.7071f;
            return std::min(roundedBoxDistance(u, v, 0, 0, 8.5f, 2.4f, 1),
                            roundedBoxDistance(u, v, 0, 0, 2.4f, 8.5f, 1));
        }
    }
}

struct BlockStyle {
    float half = 23;  // half side of the block
    float radius = 8;
    float shadow = 0.3f;  // opacity of the drop shadow
    bool symbol = true;
};

// One sample of a block turned counter-clockwise by `angle` (radians) about the origin.
Colour blockSample(float px, float py, float angle, const Colour& base, int colour,
                   const BlockStyle& st) {
    float c = std::cos(angle), s = std::sin(angle);
    // Rotating the sample rather than the shape keeps the box test axis-aligned in the block's
    // frame.
    float qx = c * px - s * py, qy = s * px + c * py;  // into the block's own frame
    float d = roundedBoxDistance(qx, qy, 0, 0, st.half, st.half, st.radius);
    Colour shadowCol{0.05f, 0.06f, 0.12f, 0};
    {
        // The shadow is offset 1.5 px right and 2.5 px down on screen, then put through the same
        // rotation, so its outline turns with the block.
        float sx = px - 1.5f, sy = py - 2.5f;
        float sqx = c * sx - s * sy, sqy = s * sx + c * sy;
        float ds = roundedBoxDistance(sqx, sqy, 0, 0, st.half, st.half, st.radius);
        // The falling ramp gives zero opacity 2.5 px outside the shadow box and full st.shadow
        // opacity 1.5 px inside it.
        shadowCol.a = st.shadow * smoothstep(2.5f, -1.5f, ds);
    }
    // Samples outside the block return only the shadow, whose colour carries alpha 0 unless the
    // shadow covers them.
    if (d > 0) return shadowCol;

    // This uses screen py, so the gradient does not turn with the block. At the top edge t = -1
    // and the colour is lightened by 22%; at the bottom t = 1 and it is darkened by 20%.
    float t = py / st.half;
    Colour col = t < 0 ? lighten(base, -t * 0.22f) : darken(base, t * 0.2f);
    // Bevel lit from the upper left, fixed on screen while the block turns.
    float bevel = st.half * 0.22f;
    if (d > -bevel) {
        const float e = 0.5f;
        // Central differences of the distance field give the outward normal in the block's frame.
        float gx = roundedBoxDistance(qx + e, qy, 0, 0, st.half, st.half, st.radius) -
                   roundedBoxDistance(qx - e, qy, 0, 0, st.half, st.half, st.radius);
        float gy = roundedBoxDistance(qx, qy + e, 0, 0, st.half, st.half, st.radius) -
                   roundedBoxDistance(qx, qy - e, 0, 0, st.half, st.half, st.radius);
        float len = std::sqrt(gx * gx + gy * gy);
        // This avoids dividing by zero where the field is flat, such as the middle of a straight
        // side.
        if (len > 0) {
            gx /= len;
            gy /= len;
        }
        float nx = c * gx + s * gy, ny = -s * gx + c * gy;  // back onto the screen
        // The light vector (0.6, 0.8) is unit length. Normals pointing up or left give a positive
        // lam and are lightened; the others are darkened.
        float lam = -(nx * 0.6f + ny * 0.8f);
        // w is 0 at the inner edge of the bevel band and reaches 1 at 0.3 of the bevel width from
        // the edge, so the bevel fades in towards the rim.
        float w = smoothstep(-bevel, -bevel * 0.3f, d);
        col = lam > 0 ? lighten(col, lam * 0.5f * w) : darken(col, -lam * 0.38f * w);
    }
    // Gloss on the upper half.
    float ex = px / (st.half * 0.68f), ey = (py + st.half * 0.48f) / (st.half * 0.3f);
    float e2 = ex * ex + ey * ey;
    if (e2 < 1 && d < -bevel * 0.8f) col = lighten(col, 0.3f * (1 - e2));
    if (st.symbol) {
        // Symbols are designed for half 23, so the sample is scaled into that frame and the
        // distance scaled back to pixels. For half 11.5, scale is 2 and the symbol is drawn at
        // half size.
        float scale = 23.0f / st.half;
        float sd = symbolDistance(colour, qx * scale, qy * scale) / scale;
        // Inside the symbol the block is lightened. A thin darker band follows the outline,
        // weighted most at sd = -0.2 and fading to nothing 1 px either side.
        if (sd < 0.8f) {
            float inner = coverage(sd);
            col = mix(col, lighten(col, 0.45f), 0.75f * inner);
            if (sd > -1.2f) col = mix(col, darken(col, 0.25f), 0.5f * (1 - std::fabs(sd + 0.2f)));
        }
    }
    // A dark line is drawn in the last 1.3 px inside the edge.
    if (d > -1.3f) col = darken(col, 0.35f * smoothstep(-1.3f, -0.2f, d));
    col.a = 1;
    // Anti-aliased edge over the shadow.
    float cov = coverage(d * 2.0f);
    // Where coverage is 0 the shadow shows; where it is 1 the opaque block does.
    return mix(shadowCol, col, cov);
}

// A block centred at (cx, cy) in the canvas, 4x4 samples a pixel.
void paintBlock(ImageCanvas& cv, float cx, float cy, float angle, const Colour& base, int colour,
                const BlockStyle& st, bool grey) {
    // The factor 1.45 exceeds sqrt2, so a rotated corner stays inside the loop, with 4 px more for
    // the shadow offset. For half 23, extent is ceil(37.35) = 38.
    int extent = int(std::ceil(st.half * 1.45f + 4));
    for (int y = int(cy) - extent; y <= int(cy) + extent; ++y) {
        for (int x = int(cx) - extent; x <= int(cx) + extent; ++x) {
            float r = 0, g = 0, b = 0, a = 0;
            for (int sy = 0; sy < 4; ++sy) {
                for (int sx = 0; sx < 4; ++sx) {
                    // Sample centres sit at 1/8, 3/8, 5/8 and 7/8 of the pixel on each axis.
                    float px = float(x) + (float(sx) + 0.5f) / 4 - cx;
                    float py = float(y) + (float(sy) + 0.5f) / 4 - cy;
                    Colour s = blockSample(px, py, angle, base, colour, st);
                    // Colours are summed weighted by alpha, so transparent shadow samples do not
                    // pull the edge colour towards the shadow's RGB.
                    r += s.r * s.a;
                    g += s.g * s.a;
                    b += s.b * s.a;
                    a += s.a;
                }
            }
            // A pixel with no coverage is skipped. This avoids the r / a division by zero and
            // leaves the canvas untouched.
            if (a <= 0) continue;
            Colour out{r / a, g / a, b / a, a / 16};
            if (grey) {
                // Luminance is squeezed into 0.28..0.78 with a slight blue tint, so grey blocks
                // stay readable but muted.
                float l = 0.3f * out.r + 0.59f * out.g + 0.11f * out.b;
                float v = 0.28f + 0.5f * l;
                out = {v, v, v * 1.06f, out.a};
            }
            cv.blend(x, y, out);
        }
    }
}

// ---------------------------------------------------------------- lettering

struct TextStyle {
    Colour top;
    Colour bottom;
    float outline = 0;
    Colour outlineColour{};
    float shadow = 0;  // opacity
    int shadowDx = 1;
    int shadowDy = 2;
    int shadowBlur = 1;
    float margin = 1;
    Align align = Align::Centre;
    // This horizontal scale is set on the shared glyph renderer for one text call only.
    float aspect = 1;
    bool plain = false;
    float maxSize = 200;
};

// Holds the canvas and two glyph renderers, one loaded from the bold font path and one from the
// plain. cv_ is public so paintPiece can paint on the canvas directly.
class Painter {
public:
    explicit Painter(ImageCanvas& cv) : cv_(cv), bold_(boldFontPath), plain_(plainFontPath) {}

    // Layers are painted back to front: the shadow, then the outline, then the glyphs filled with
    // a vertical gradient.
    void text(const SheetRect& r, std::string_view s, const TextStyle& st,
              const std::vector<std::string>& family = {}) {
        GlyphRenderer& font = st.plain ? plain_ : bold_;
        font.setAspect(st.aspect);
        Mask m = font.fittedText(s, r.w, r.h, st.margin, st.align, family, st.maxSize);
        // The renderer is shared by later calls, so its aspect goes back to 1 after fitting.
        font.setAspect(1);
        Mask outline = st.outline > 0 ? dilated(m, st.outline) : m;
        if (st.shadow > 0) {
            // The shadow is cast from the outlined mask, so it also lies under the outline, offset
            // and blurred by the style.
            Mask sh = blurred(shifted(outline, st.shadowDx, st.shadowDy), st.shadowBlur);
            cv_.paintMask(
                sh, r.x, r.y,
                [](int, int) {
                    return Colour{0.02f, 0.03f, 0.1f, 1};
                },
                st.shadow);
        }
        if (st.outline > 0) {
            cv_.paintMask(outline, r.x, r.y, [&](int, int) { return st.outlineColour; });
        }
        cv_.paintMask(m, r.x, r.y, [&](int, int y) {
            // The gradient spans the rect inside its margins. With r.h 20 and margin 2, t is 0 at
            // row r.y + 2 and 1 at r.y + 18. max(1, ...) keeps the divisor positive when the
            // margins fill the rect.
            float t = std::clamp((float(y - r.y) - st.margin) / std::max(1.0f, r.h - 2 * st.margin),
                                 0.0f, 1.0f);
            return mix(st.top, st.bottom, t);
        });
    }

    // A rounded rectangle with a vertical gradient, optional border and inner highlight.
    void roundedRect(float x, float y, float w, float h, float radius, const Colour& top,
                     const Colour& bottom, float border = 0, Colour borderColour = {}) {
        // The pixel box covers the fractional rect, and each pixel is judged at its centre.
        int x0 = int(std::floor(x)), y0 = int(std::floor(y));
        int x1 = int(std::ceil(x + w)), y1 = int(std::ceil(y + h));
        cv_.paint(x0, y0, x1 - x0, y1 - y0, [&](int px, int py) {
            float fx = float(px) + 0.5f, fy = float(py) + 0.5f;
            float d = roundedBoxDistance(fx, fy, x + w / 2, y + h / 2, w / 2, h / 2, radius);
            float t = std::clamp((fy - y) / h, 0.0f, 1.0f);
            Colour c = mix(top, bottom, t);
            // Inside the band of width border along the edge, the fill is mixed towards
            // borderColour by that colour's alpha.
            if (border > 0 && d > -border)
                c = mix(c, borderColour, borderColour.a * coverage(-border - d));
            // In the border band the alpha is raised to at least the border's, so a translucent
            // fill can carry a more opaque border. The outer edge is then anti-aliased by
            // coverage(d).
            c.a = (border > 0 && d > -border ? std::max(c.a, borderColour.a) : c.a) * coverage(d);
            return c;
        });
    }

    // Only the border ring of a rounded rectangle.
    void roundedRing(float x, float y, float w, float h, float radius, float thickness,
                     const Colour& colour) {
        int x0 = int(std::floor(x)), y0 = int(std::floor(y));
        int x1 = int(std::ceil(x + w)), y1 = int(std::ceil(y + h));
        cv_.paint(x0, y0, x1 - x0, y1 - y0, [&](int px, int py) {
            float d = roundedBoxDistance(float(px) + 0.5f, float(py) + 0.5f, x + w / 2, y + h / 2,
                                         w / 2, h / 2, radius);
            Colour c = colour;
            // Only pixels inside the outer edge but not deeper than thickness keep any alpha.
            c.a *= coverage(d) * coverage(-d - thickness);
            return c;
        });
    }

    ImageCanvas& cv_;
    GlyphRenderer bold_;
    GlyphRenderer plain_;
};

const Colour ink = colourOf(0x28314F);
const Colour white = colourOf(0xFFFFFF);
const Colour navy = colourOf(0x141B3A);

// A small dark gradient label with a hard one-pixel shadow (blur 0).
TextStyle darkLabel() {
    TextStyle st;
    st.top = colourOf(0x3A4670);
    st.bottom = colourOf(0x1E2646);
    st.shadow = 0.18f;
    st.shadowDx = 1;
    st.shadowDy = 1;
    st.shadowBlur = 0;
    st.margin = 1.5f;
    return st;
}

TextStyle outlined(uint32_t top, uint32_t bottom, uint32_t outline, float width, float shadow) {
    TextStyle st;
    st.top = colourOf(top);
    st.bottom = colourOf(bottom);
    st.outline = width;
    st.outlineColour = colourOf(outline);
    st.shadow = shadow;
    // The margin is the outline width plus 2 px.
    st.margin = width + 2;
    return st;
}

std::vector<std::string> digitFamily() {
    return {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
}

void paintLogo(ImageCanvas& cv, float x, float y, float scale) {
    BlockStyle st;
    // A half side of 11.5 in a cell of 25 leaves a 2 px gap between blocks at scale 1.
    st.half = 11.5f * scale;
    st.radius = 4 * scale;
    st.shadow = 0.35f;
    st.symbol = false;
    float cell = 25 * scale;
    // Three blocks at rest and a fourth still falling in.
    paintBlock(cv, x + cell * 0.5f + 0.5f, y + 34 * scale + cell * 0.5f - 0.5f, 0,
               colourOf(blockColours[1]), 1, st, false);
    paintBlock(cv, x + cell * 1.5f + 0.5f, y + 34 * scale + cell * 0.5f - 0.5f, 0,
               colourOf(blockColours[4]), 4, st, false);
    paintBlock(cv, x + cell * 0.5f + 0.5f, y + 9 * scale + cell * 0.5f - 0.5f, 0,
               colourOf(blockColours[2]), 2, st, false);
    // This block sits higher than its neighbour in the left column and is tilted 0.26 rad.
    paintBlock(cv, x + cell * 1.5f + 0.5f, y + cell * 0.5f - 0.5f, 0.26f, colourOf(blockColours[0]),
               0, st, false);
}

// ---------------------------------------------------------------- pieces

void paintPiece(Painter& p, const Piece& piece) {
    const SheetRect& r = piece.rect;
    ImageCanvas& cv = p.cv_;
    const float x = float(r.x), y = float(r.y), w = float(r.w), h = float(r.h);
    switch (piece.kind) {
        case PieceKind::Block: {
            // Indexes 0..53 are six colours times nine turning frames; 54 and up repeat them in
            // grey. Frames step by 10 degrees up to 80, and the next quarter turn matches the
            // resting frame. Index 60, for example, is grey, colour 0, frame 6, at 60 degrees.
            bool grey = piece.index >= 54;
            int i = piece.index % 54;
            int colour = i / 9, frame = i % 9;
            paintBlock(cv, x + 36, y + 36, float(frame) * 10 * pi / 180,
                       colourOf(blockColours[size_t(colour)]), colour, BlockStyle{}, grey);
            break;
        }
        case PieceKind::FieldWindow:
        case PieceKind::Background:
            break;  // painted with the whole sheet
        case PieceKind::ComboDigit: {
            TextStyle st = outlined(0xFFD35A, 0xF2571F, 0x5A1E08, 1.8f, 0.3f);
            p.text(r, piece.text, st, digitFamily());
            break;
        }
        case PieceKind::SmallDigit: {
            TextStyle st = darkLabel();
            st.margin = 1;
            st.shadow = 0;
            p.text(r, piece.text, st, digitFamily());
            break;
        }
        case PieceKind::SmallDigitReached: {
            TextStyle st;
            st.top = colourOf(0x1FB35A);
            st.bottom = colourOf(0x0C7A3A);
            st.margin = 1;
            p.text(r, piece.text, st, digitFamily());
            break;
        }
        case PieceKind::ColourDigit:
        case PieceKind::CountGlyph: {
            // A ColourDigit index holds colour * 10 + digit, so index 37 is colour 3. A CountGlyph
            // index is the colour itself.
            int colour = piece.kind == PieceKind::ColourDigit ? piece.index / 10 : piece.index;
            Colour base = colourOf(blockColours[size_t(colour)]);
            TextStyle st;
            st.top = lighten(base, 0.3f);
            st.bottom = darken(base, 0.1f);
            st.outline = 1.3f;
            st.outlineColour = darken(base, 0.7f);
            if (colour == 5) {  // the grey row also shows the panel's score: keep it dark
                st.top = colourOf(0x8A8E98);
                st.bottom = colourOf(0x4E525C);
                st.outlineColour = colourOf(0x1A1C22);
            }
            st.margin = 2;
            st.aspect = 0.85f;
            st.shadow = 0.2f;
            st.shadowDx = 1;
            st.shadowDy = 1;
            st.shadowBlur = 0;
            if (piece.kind == PieceKind::CountGlyph) {
                p.text(r, piece.text, st);
            } else {
                p.text(r, piece.text, st, digitFamily());
            }
            break;
        }
        case PieceKind::LevelDigit: {
            TextStyle st = outlined(0x6BC0FF, 0x1F56C8, 0x0C1F4E, 1.6f, 0.3f);
            p.text(r, piece.text, st, digitFamily());
            break;
        }
        case PieceKind::ResultDigit: {
            TextStyle st = darkLabel();
            st.margin = 2;
            st.aspect = 0.85f;
            p.text(r, piece.text, st, digitFamily());
            break;
        }
        case PieceKind::LevelUpLetter: {
            TextStyle st = outlined(0xFFF27A, 0xFF8A1E, 0x6E2600, 2.5f, 0.45f);
            st.shadowDy = 3;
            st.shadowBlur = 2;
            st.margin = 5;
            p.text(r, piece.text, st, {"L", "E", "V", "U", "P"});
            break;
        }
        case PieceKind::PauseLetter: {
            TextStyle st = outlined(0xFFFFFF, 0xA8D8FF, 0x16265C, 2.2f, 0.45f);
            st.aspect = 0.62f;
            st.margin = 4;
            p.text(r, piece.text, st, {"P", "A", "U", "S", "E"});
            break;
        }
        case PieceKind::GameOverLetter: {
            TextStyle st = outlined(0xFF8A8A, 0xC0102A, 0x38000C, 2.6f, 0.5f);
            st.aspect = 0.8f;
            st.shadowDy = 3;
            st.shadowBlur = 2;
            st.margin = 5;
            p.text(r, piece.text, st, {"G", "A", "M", "E", "O", "V", "R"});
            break;
        }
        case PieceKind::Label: {
            if (piece.index == 1) {  // selector choices, drawn over the dimmed field
                TextStyle st = outlined(0xFFFFFF, 0xDDEBFF, 0x101838, 1.6f, 0.35f);
                st.align = Align::Left;
                p.text(r, piece.text, st);
            } else if (piece.index == 3) {
                TextStyle st = darkLabel();
                st.top = colourOf(0x3C6FE0);
                st.bottom = colourOf(0x1C3C9A);
                st.align = Align::Left;
                p.text(r, piece.text, st);
            } else {
                TextStyle st = darkLabel();
                // Index 2 is left-aligned; every other index reaching this branch is centred.
                st.align = piece.index == 2 ? Align::Left : Align::Centre;
                p.text(r, piece.text, st);
            }
            break;
        }
        case PieceKind::LightLabel: {
            TextStyle st;
            st.top = white;
            st.bottom = colourOf(0xC8D4F0);
            st.margin = 1;
            p.text(r, piece.text, st);
            break;
        }
        case PieceKind::ColourIcon: {
            BlockStyle st;
            st.half = 11;
            st.radius = 4;
            st.shadow = 0.3f;
            paintBlock(cv, x + 12.5f, y + 12.5f, 0, colourOf(blockColours[size_t(piece.index)]),
                       piece.index, st, false);
            break;
        }
        case PieceKind::Separator: {
            TextStyle st = darkLabel();
            st.shadow = 0;
            st.margin = 1;
            st.top = colourOf(0x7A84A0);
            st.bottom = colourOf(0x5A6480);
            p.text(r, piece.text, st);
            break;
        }
        case PieceKind::Cursor: {
            // A glowing frame around the 2x2 group, open inside.
            Mask ring(r.w, r.h);
            for (int yy = 0; yy < r.h; ++yy) {
                for (int xx = 0; xx < r.w; ++xx) {
                    float d =
                        roundedBoxDistance(float(xx) + 0.5f, float(yy) + 0.5f, 53, 53, 49, 49, 10);
                    ring.ref(xx, yy) = coverage(d) * coverage(-d - 4.5f);
                }
            }
            Mask glow = blurred(dilated(ring, 1.5f), 2);
            cv.paintMask(
                glow, r.x, r.y, [](int, int) { return colourOf(0x2EE6FF); }, 0.9f);
            Mask edge = dilated(ring, 1.0f);
            cv.paintMask(edge, r.x, r.y, [](int, int) { return colourOf(0x0B2A55); });
            cv.paintMask(ring, r.x, r.y, [&](int, int py) {
                float t = float(py - r.y) / h;
                return mix(colourOf(0xFFFFFF), colourOf(0x9FEFFF), t);
            });
            // Brighter brackets at the corners.
            Mask corners(r.w, r.h);
            for (int yy = 0; yy < r.h; ++yy) {
                for (int xx = 0; xx < r.w; ++xx) {
                    float fx = float(xx) + 0.5f, fy = float(yy) + 0.5f;
                    // Pixels within 30 px of either centre line are skipped, so only the four
                    // corner brackets remain.
                    if (std::fabs(fx - 53) < 30 || std::fabs(fy - 53) < 30) continue;
                    float d = roundedBoxDistance(fx, fy, 53, 53, 50, 50, 11);
                    corners.ref(xx, yy) = coverage(d) * coverage(-d - 6.5f);
                }
            }
            cv.paintMask(dilated(corners, 0.8f), r.x, r.y,
                         [](int, int) { return colourOf(0x0B2A55); });
            cv.paintMask(corners, r.x, r.y, [](int, int) { return colourOf(0xFFF3A0); });
            break;
        }
        case PieceKind::TabBackground:
            // The box starts 8 px above the piece, and paintSheet clips each piece to its rect.
            // Its top corners are therefore cut off, and only the bottom corners are rounded.
            p.roundedRect(x, y - 8, w, h + 8, 7, colourOf(0x1A2042), colourOf(0x2A3366));
            break;
        case PieceKind::TabFrame:
            p.roundedRing(x, y - 8, w, h + 8, 7, 2, colourOf(0xE4EAF8));
            break;
        case PieceKind::BarBackground:
            cv.paint(r.x, r.y, r.w, r.h, [&](int px, int py) {
                float t = float(py - r.y) / h;
                Colour c = mix(colourOf(0x151A34), colourOf(0x252E58), t);
                float edge = float(px - r.x) / w;
                // Darkening falls off quadratically from 35% at the left edge to none at the
                // right.
                return darken(c, 0.35f * (1 - edge) * (1 - edge));
            });
            break;
        case PieceKind::BarFrame:
            cv.paint(r.x, r.y, r.w, r.h, [&](int px, int py) {
                int lx = px - r.x, ly = py - r.y;
                // The sides and bottom are 2 px wide, with the outer pixel dark; the top has no
                // line. Ticks 6 px long are drawn every 48 rows, skipping row 0.
                bool side = lx < 2 || lx >= r.w - 2 || ly >= r.h - 2;
                bool tick = (ly % 48 == 0) && lx < 6 && ly > 0;
                if (side) return colourOf(lx < 1 || lx >= r.w - 1 ? 0x0E1430 : 0xE4EAF8);
                if (tick) return colourOf(0xE4EAF8, 0.85f);
                return Colour{};
            });
            break;
        case PieceKind::ThinLine:
            cv.paint(r.x, r.y, r.w, r.h, [&](int px, int) {
                // Dividing by w - 1 makes the last pixel t = 1. The alpha fades in over the first
                // 15% of the width and out over the last 15%.
                float t = float(px - r.x) / (w - 1);
                float fade = smoothstep(0, 0.15f, t) * smoothstep(1, 0.85f, t);
                Colour c = piece.index == 0 ? colourOf(0x3A4670) : white;
                c.a = fade;
                return c;
            });
            break;
        case PieceKind::SelectorBar:
            p.roundedRect(x + 0.5f, y + 0.5f, w - 1, h - 1, 9, colourOf(0x52D2FF),
                          colourOf(0x1D63D8), 1.5f, colourOf(0xFFFFFF, 0.9f));
            // A translucent highlight over the upper half of the bar, inset from its edges.
            p.roundedRect(x + 4, y + 3, w - 8, h / 2 - 3, 6, colourOf(0xFFFFFF, 0.35f),
                          colourOf(0xFFFFFF, 0.05f));
            break;
        case PieceKind::Logo:
            paintLogo(cv, x, y, 1.0f);
            break;
        case PieceKind::TitleLine: {
            if (piece.index == 0) {
                TextStyle st = outlined(0xFFFFFF, 0xFFE07A, 0x14225A, 2.4f, 0.5f);
                st.shadowDy = 3;
                st.shadowBlur = 2;
                st.align = Align::Left;
                p.text(r, piece.text, st);
            } else {
                TextStyle st = outlined(0xE8F0FF, 0xB8CCF0, 0x0E1638, 1.2f, 0.4f);
                st.align = Align::Left;
                st.plain = true;
                p.text(r, piece.text, st);
            }
            break;
        }
        case PieceKind::BottomLine: {
            p.roundedRect(x + 0.5f, y + 0.5f, w - 1, h - 1, 7, colourOf(0x0A1030, 0.7f),
                          colourOf(0x0A1030, 0.55f));
            TextStyle st;
            st.top = colourOf(0xE6EEFF);
            st.bottom = colourOf(0xB8C8EA);
            st.margin = 2;
            st.plain = true;
            p.text(r, piece.text, st);
            break;
        }
        case PieceKind::MenuItem: {
            TextStyle st = outlined(0xFFFFFF, 0xCFE4FF, 0x101A44, 2.0f, 0.45f);
            st.align = Align::Left;
            st.margin = 4;
            p.text(r, piece.text, st, {"START", "RANKING", "HELP", "QUIT"});
            break;
        }
        case PieceKind::MenuSelector:
            cv.paint(r.x, r.y, r.w, r.h, [&](int px, int py) {
                float fx = float(px - r.x) + 0.5f, fy = float(py - r.y) + 0.5f;
                // The box spans from 0 to w + 20, so its right end lies beyond the clip. Only the
                // left end shows rounded, and the opacity rises from 0.25 to 0.85 over the first
                // 70 px.
                float d = roundedBoxDistance(fx, fy, w / 2 + 10, h / 2, w / 2 + 10, h / 2 - 1, 12);
                float t = fy / h;
                Colour c = mix(colourOf(0x62DAFF), colourOf(0x2A62D8), t);
                float fade = smoothstep(0, 70, fx);
                float line = (fy < 2.5f || fy > h - 2.5f) ? 0.5f : 0.0f;
                c = lighten(c, line);
                c.a = coverage(d) * (0.25f + 0.6f * fade);
                return c;
            });
            break;
        case PieceKind::HelpLine: {
            TextStyle st = outlined(0xFFFFFF, 0xD8E6FF, 0x0E1638, 1.6f, 0.45f);
            st.align = piece.index == 0 ? Align::Right : Align::Centre;
            if (piece.index == 2) {
                st.plain = true;
                st.outline = 1.2f;
                st.margin = 2.5f;
            }
            p.text(r, piece.text, st);
            break;
        }
        case PieceKind::KeyLabel: {
            p.roundedRect(x + 0.5f, y + 0.5f, w - 1, h - 1, 4, colourOf(0xF6F8FF),
                          colourOf(0xC9D2EA), 1.0f, colourOf(0x5A6890));
            TextStyle st = darkLabel();
            st.shadow = 0;
            st.margin = 3;
            p.text(r, piece.text, st);
            break;
        }
        case PieceKind::ListDigit: {
            TextStyle st = darkLabel();
            st.margin = 2;
            p.text(r, piece.text, st, digitFamily());
            break;
        }
        case PieceKind::ColumnHeader: {
            TextStyle st = darkLabel();
            st.top = colourOf(0x4A7CF0);
            st.bottom = colourOf(0x2246A8);
            st.margin = 2;
            st.aspect = 0.82f;
            p.text(r, piece.text, st, {"RANK", "SCORE", "LEVEL", "COMBO"});
            break;
        }
        case PieceKind::ListBar:
            p.roundedRect(x + 0.5f, y + 0.5f, w - 1, h - 1, 10, colourOf(0x7FE0FF, 0.55f),
                          colourOf(0x3C7CF0, 0.55f), 1.5f, colourOf(0x2A5CD0, 0.9f));
            break;
        case PieceKind::ArrowUp:
        case PieceKind::ArrowDown: {
            bool up = piece.kind == PieceKind::ArrowUp;
            cv.paint(r.x, r.y, r.w, r.h, [&](int px, int py) {
                float fx = float(px - r.x) + 0.5f - w / 2;
                float fy = float(py - r.y) + 0.5f;
                if (!up) fy = h - fy;
                // Triangle: apex at the top centre, base at the bottom.
                float half = (fy - 2) / (h - 4) * (w / 2 - 3);
                float dSide = (std::fabs(fx) - half) * 0.8f;
                float dBase = fy - (h - 2);
                float dTop = 2 - fy;
                float d = std::max({dSide, dBase, dTop});
                Colour c = mix(colourOf(0xFFFFFF), colourOf(0x9FD0FF), fy / h);
                // The outermost 1.5 px inside the triangle is painted as a dark outline.
                if (d > -1.5f) c = colourOf(0x1A3C8C);
                c.a = coverage(d);
                return c;
            });
            break;
        }
        case PieceKind::ReplayPrompt: {
            // A radius of h/2 - 1 makes the ends fully round.
            p.roundedRect(x + 0.5f, y + 0.5f, w - 1, h - 1, h / 2 - 1, colourOf(0x3C78F0),
                          colourOf(0x1C44B0), 1.2f, colourOf(0x0E2266));
            TextStyle st;
            st.top = white;
            st.bottom = colourOf(0xDDE8FF);
            st.margin = 5;
            p.text(r, piece.text, st);
            break;
        }
        case PieceKind::LogoPanel: {
            p.roundedRect(x + 1, y + 1, w - 2, h - 2, 16, colourOf(0x0C1338, 0.72f),
                          colourOf(0x18245E, 0.72f), 2, colourOf(0xAFC4FF, 0.8f));
            // The logo sits at the left of the panel; the title goes right of it, and a plain
            // subtitle goes below the title.
            paintLogo(cv, x + 16, y + 17, 1.0f);
            SheetRect title = r;
            title.x = r.x + 78;
            title.y = r.y + 14;
            title.w = 212;
            title.h = 44;
            TextStyle st = outlined(0xFFFFFF, 0xFFE07A, 0x14225A, 2.2f, 0.5f);
            st.align = Align::Left;
            p.text(title, piece.text, st);
            SheetRect sub = title;
            sub.y = r.y + 58;
            sub.h = 22;
            TextStyle st2;
            st2.top = colourOf(0xC8D6FF);
            st2.bottom = colourOf(0xA8BCEE);
            st2.align = Align::Left;
            st2.plain = true;
            st2.margin = 3;
            p.text(sub, "Tessavin by Brambleyard", st2);
            break;
        }
    }
}

// ---------------------------------------------------------------- whole sheets

uint32_t hashNoise(uint32_t v) {
    // A deterministic integer mix, so a given seed always places the same squares.
    v ^= v >> 16;
    v *= 0x7FEB352Du;
    v ^= v >> 15;
    v *= 0x846CA68Bu;
    v ^= v >> 16;
    return v;
}

void paintSoftSquares(ImageCanvas& cv, int count, uint32_t seed, float alphaScale) {
    for (int i = 0; i < count; ++i) {
        // Each square uses its own stride of 16 hash inputs, and k picks one of six values within
        // it. Results fall in 0..0.9999.
        auto rnd = [&](int k) {
            return float(hashNoise(seed + uint32_t(i * 16 + k)) % 10000) / 10000.0f;
        };
        float cx = rnd(0) * float(cv.width()), cy = rnd(1) * float(cv.height());
        float half = 10 + rnd(2) * 34;
        float angle = rnd(3) * pi / 2;
        float soft = 1.5f + rnd(4) * 6;
        // Square colours cycle through the six block colours by index.
        Colour c = lighten(colourOf(blockColours[size_t(i % 6)]), 0.2f);
        float alpha = (0.08f + rnd(5) * 0.16f) * alphaScale;
        // The margin of 1.5 half-sides covers the rotated corners, and 2 soft widths more cover
        // the blurred edge.
        int ext = int(half * 1.5f + soft * 2);
        float cs = std::cos(angle), sn = std::sin(angle);
        cv.paint(int(cx) - ext, int(cy) - ext, ext * 2, ext * 2, [&](int px, int py) {
            float dx = float(px) - cx, dy = float(py) - cy;
            float qx = cs * dx - sn * dy, qy = sn * dx + cs * dy;
            float d = roundedBoxDistance(qx, qy, 0, 0, half, half, half * 0.3f);
            Colour o = c;
            // The alpha ramps linearly from full at d = -soft/2 to zero at d = +soft/2.
            o.a = alpha * std::clamp(0.5f - d / soft, 0.0f, 1.0f);
            return o;
        });
    }
}

ImageCanvas paintTitleBackground() {
    ImageCanvas cv(640, 480);
    cv.paint(0, 0, 640, 480, [](int x, int y) {
        // Dividing by 479 makes the last row reach t = 1. The top half blends the top colour into
        // the middle colour, and the bottom half blends the middle into the bottom.
        float t = float(y) / 479;
        Colour top = colourOf(0x35529E), mid = colourOf(0x1E2C66), bottom = colourOf(0x0B1230);
        Colour c = t < 0.5f ? mix(top, mid, t * 2) : mix(mid, bottom, (t - 0.5f) * 2);
        // Soft light from the upper left.
        float dx = float(x) - 120, dy = float(y) - 60;
        // A Gaussian glow with sigma 220 px, centred at (120, 60).
        float glow = std::exp(-(dx * dx + dy * dy) / (2 * 220.0f * 220.0f));
        c = lighten(c, 0.18f * glow);
        // Faint diagonal stripes.
        float stripe = std::sin((float(x) + float(y)) * 0.045f);
        // Pixels where the sine exceeds 0.6 get a hard-edged light stripe along the diagonal.
        c = lighten(c, 0.025f * (stripe > 0.6f ? 1.0f : 0.0f));
        c.a = 1;
        return c;
    });
    paintSoftSquares(cv, 46, 0x51u, 1.0f);
    return cv;
}

ImageCanvas paintFrame() {
    ImageCanvas cv(640, 480);
    cv.paint(0, 0, 640, 480, [](int x, int y) {
        float t = float(y) / 479;
        Colour c = mix(colourOf(0x27346E), colourOf(0x121836), t);
        float stripe = std::sin((float(x) - float(y)) * 0.05f);
        c = lighten(c, 0.03f * (stripe > 0.7f ? 1.0f : 0.0f));
        c.a = 1;
        return c;
    });
    paintSoftSquares(cv, 18, 0x77u, 0.6f);
    Painter p(cv);
    // Rim around the field.
    const SheetRect f = fieldWindow;
    // An outer light rim extends 9 px beyond the field, with a dark inset 3 px beyond it.
    p.roundedRect(float(f.x - 9), float(f.y - 9), float(f.w + 18), float(f.h + 18), 12,
                  colourOf(0xE8EEFA), colourOf(0x9AA8C8), 1.5f, colourOf(0x0A1030));
    p.roundedRect(float(f.x - 3), float(f.y - 3), float(f.w + 6), float(f.h + 6), 4,
                  colourOf(0x2A3460), colourOf(0x2A3460));
    // Status panel.
    p.roundedRect(430, 28, 184, 424, 14, colourOf(0xF6F8FE), colourOf(0xDCE3F2), 2,
                  colourOf(0x9AA8CC));
    TextStyle caption;
    caption.top = colourOf(0x6A78A0);
    caption.bottom = colourOf(0x56628A);
    caption.margin = 1;
    caption.align = Align::Left;
    const SheetRect combo = {440, 60, 62, 16};
    p.text(combo, "COMBO", caption, {"COMBO", "SCORE"});
    const SheetRect score = {440, 101, 62, 16};
    p.text(score, "SCORE", caption, {"COMBO", "SCORE"});
    const SheetRect erased = {470, 222, 136, 14};
    caption.align = Align::Centre;
    caption.plain = true;
    p.text(erased, "erased / target", caption);
    // Hairlines between the panel's groups.
    cv.paint(442, 98, 160, 1, [](int, int) { return colourOf(0xB8C2DC); });
    cv.paint(442, 156, 160, 1, [](int, int) { return colourOf(0xB8C2DC); });
    // The game's name under the field.
    const SheetRect name = {22, 452, 200, 22};
    TextStyle nameStyle = outlined(0xFFFFFF, 0xFFE07A, 0x0E1638, 1.4f, 0.4f);
    nameStyle.align = Align::Left;
    p.text(name, "TILEFALL 2", nameStyle);
    // The field shows through the window: exactly transparent there.
    for (int y = f.y; y < f.y + f.h; ++y)
        for (int x = f.x; x < f.x + f.w; ++x) cv.set(x, y, Colour{});
    return cv;
}

}  // namespace

ImageCanvas paintSheet(SheetId id) {
    // These two sheets are built as whole images, which is why paintPiece does nothing for
    // FieldWindow and Background pieces.
    if (id == SheetId::TitleBack) return paintTitleBackground();
    if (id == SheetId::Frame) return paintFrame();
    const SheetInfo& info = sheetInfo(id);
    ImageCanvas cv(info.width, info.height);
    Painter p(cv);
    for (const Piece& piece : pieces) {
        if (piece.sheet != id) continue;
        const SheetRect& r = piece.rect;
        // Clipping keeps glows, shadows and overhangs such as the tab's 8 px lift within the
        // piece's own rect.
        cv.setClip(r.x, r.y, r.w, r.h);
        paintPiece(p, piece);
        cv.clearClip();
    }
    return cv;
}

ImageCanvas paintContactSheet(const std::array<const ImageCanvas*, 5>& sheets) {
    // Blocks on the left, status and title sheets in the middle, the two full screens right.
    const int gap = 24, top = 30;
    // Entries are indexed by SheetId, since pieces are placed later with at[size_t(piece.sheet)].
    std::array<std::pair<int, int>, 5> at = {{{gap, top},
                                              {648 + 512 + gap * 3, top},
                                              {648 + gap * 2, top},
                                              {648 + 512 + gap * 3, top + 480 + gap + top},
                                              {648 + gap * 2, top + 512 + gap + top}}};
    int width = 648 + 512 + 640 + gap * 4;
    int height = top * 2 + 480 * 2 + gap + 40;
    ImageCanvas cv(width, height);
    cv.paint(0, 0, width, height, [](int x, int y) {
        // An 8 px checkerboard shows the transparent areas of each sheet.
        bool dark = ((x / 8) + (y / 8)) % 2 == 0;
        return colourOf(dark ? 0x9A9A9A : 0xC4C4C4);
    });
    Painter p(cv);
    TextStyle titleStyle;
    titleStyle.top = titleStyle.bottom = colourOf(0x000000);
    titleStyle.align = Align::Left;
    titleStyle.margin = 1;
    titleStyle.plain = true;
    for (size_t s = 0; s < 5; ++s) {
        const ImageCanvas& sheet = *sheets[s];
        auto [ox, oy] = at[s];
        for (int y = 0; y < sheet.height(); ++y)
            for (int x = 0; x < sheet.width(); ++x) cv.blend(ox + x, oy + y, sheet.at(x, y));
        const SheetRect caption = {ox, oy - 22, 400, 20};
        // Each caption sits 22 px above its sheet.
        p.text(caption, sheetInfos[s].file, titleStyle);
        // The sheet's border.
        p.roundedRing(float(ox - 1), float(oy - 1), float(sheet.width() + 2),
                      float(sheet.height() + 2), 0, 1, colourOf(0x000000));
    }
    TextStyle labelStyle;
    labelStyle.top = labelStyle.bottom = colourOf(0xFFFF40);
    labelStyle.outline = 1;
    labelStyle.outlineColour = colourOf(0x000000);
    labelStyle.align = Align::Left;
    labelStyle.margin = 0.5f;
    labelStyle.plain = true;
    labelStyle.maxSize = 9;
    for (const Piece& piece : pieces) {
        auto [ox, oy] = at[size_t(piece.sheet)];
        const SheetRect& r = piece.rect;
        // The outline colour tells visible pieces from the others.
        Colour outline = piece.visible ? colourOf(0xFF00FF) : colourOf(0x00FF00);
        p.roundedRing(float(ox + r.x), float(oy + r.y), float(r.w), float(r.h), 0, 1, outline);
        // Name each piece once: a numbered series only at its first element.
        if (piece.number > 0) continue;
        const SheetRect label = {ox + r.x + 1, oy + r.y + 1, std::max(r.w, 120), 12};
        std::string name = pieceName(piece);
        // Pieces with a number below zero keep the bare name; only the first element of a series,
        // number 0, gets the suffix.
        if (piece.kind != PieceKind::Block && piece.number == 0) name += " ...";
        p.text(label, name, labelStyle);
    }
    return cv;
}

}  // namespace tools
