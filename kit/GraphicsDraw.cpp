#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <iterator>
#include <vector>

#include "kit/internal/GraphicsState.h"

namespace {

SDL_Renderer* renderer() { return graphics().renderer; }

// False when nothing can land: no graphics, or an empty clip rectangle (which SDL would take as no
// clip).
bool drawingPossible() {
    if (!graphicsReady()) return false;
    const SDL_Rect& clip = graphics().state.clip;
    return clip.w > 0 && clip.h > 0;
}

// The modulation of an image draw: the brightness, and the opacity with BlendAlpha.
Modulation drawModulation() {
    const DrawingState& state = graphics().state;
    const bool alpha = state.blendMode == BlendAlpha;
    return Modulation{static_cast<Uint8>(state.red), static_cast<Uint8>(state.green),
                      static_cast<Uint8>(state.blue),
                      static_cast<Uint8>(alpha ? state.blendParameter : 255)};
}

// Whether an image draw blends (the image's own transparency, or BlendAlpha's opacity).
bool drawBlends(int transparent) { return transparent || graphics().state.blendMode == BlendAlpha; }

// Sets the texture's modulation (the draw's, from drawModulation), blending and filter from the
// drawing state.
SDL_Texture* prepareTexture(const ImageEntry& image, int transparent,
                            const Modulation& modulation) {
    const DrawingState& state = graphics().state;
    const bool blended = drawBlends(transparent);
    SDL_Texture* texture = image.texture.get();
    SDL_SetTextureColorMod(texture, modulation.red, modulation.green, modulation.blue);
    SDL_SetTextureAlphaMod(texture, modulation.alpha);
    SDL_SetTextureBlendMode(texture, blended ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
    SDL_ScaleMode wanted = state.scaleFilter ? SDL_ScaleModeLinear : SDL_ScaleModeNearest;
    SDL_ScaleMode current;
    if (SDL_GetTextureScaleMode(texture, &current) != 0 || current != wanted) {
        // Queued draws read the filter when they run: finish them with the old one.
        SDL_RenderFlush(renderer());
        SDL_SetTextureScaleMode(texture, wanted);
    }
    return texture;
}

// An unscaled draw of the requested block of the image (in the image's own coordinates), cut to
// the image and the drawable area: blended by the kit where it can, else by SDL.
int drawUnscaled(const ImageEntry& image, UnscaledRequest request, int transparent) {
    const Modulation modulation = drawModulation();
    if (modulation.alpha == 0) return 0;
    request.sourceX += image.rect.x;
    request.sourceY += image.rect.y;
    SDL_Rect part;
    SDL_Point at;
    if (!clipUnscaledCopy(request, image.rect, drawableArea(), part, at)) return 0;
    if (!request.mirror && !modulation.none() &&
        blitModulated(image, part, at.x, at.y, modulation, drawBlends(transparent)))
        return 0;
    SDL_Texture* texture = prepareTexture(image, transparent, modulation);
    const SDL_Rect destination{at.x, at.y, part.w, part.h};
    int result = request.mirror ? SDL_RenderCopyEx(renderer(), texture, &part, &destination, 0.0,
                                                   nullptr, SDL_FLIP_HORIZONTAL)
                                : SDL_RenderCopy(renderer(), texture, &part, &destination);
    return result == 0 ? 0 : -1;
}

// Colour and blending for rectangles and lines: opaque with BlendNone, opacity a with BlendAlpha.
SDL_Color prepareShapeColour(RgbColour colour) {
    const DrawingState& state = graphics().state;
    bool alpha = state.blendMode == BlendAlpha;
    SDL_Color c{static_cast<Uint8>(brightened((colour >> 16) & 0xFF, state.red)),
                static_cast<Uint8>(brightened((colour >> 8) & 0xFF, state.green)),
                static_cast<Uint8>(brightened(colour & 0xFF, state.blue)),
                static_cast<Uint8>(alpha ? state.blendParameter : 255)};
    SDL_SetRenderDrawBlendMode(renderer(), alpha ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer(), c.r, c.g, c.b, c.a);
    return c;
}

}  // namespace

SDL_Texture* keptScratch(SDL_Texture*& kept, int width, int height, ScratchSize size) {
    int w = 0, h = 0;
    if (kept != nullptr && SDL_QueryTexture(kept, nullptr, nullptr, &w, &h) == 0 &&
        (size == ScratchSize::Exact ? w == width && h == height : w >= width && h >= height))
        return kept;
    if (kept != nullptr) {
        SDL_DestroyTexture(kept);
        kept = nullptr;
        if (size == ScratchSize::AtLeast) {
            width = std::max(width, w);
            height = std::max(height, h);
        }
    }
    kept = SDL_CreateTexture(renderer(), SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width,
                             height);
    return kept;
}

TextureLook lookOf(SDL_Texture* texture) {
    TextureLook look{};
    SDL_GetTextureBlendMode(texture, &look.blending);
    SDL_GetTextureAlphaMod(texture, &look.opacity);
    SDL_GetTextureColorMod(texture, &look.red, &look.green, &look.blue);
    return look;
}

void setLook(SDL_Texture* texture, const TextureLook& look) {
    SDL_SetTextureBlendMode(texture, look.blending);
    SDL_SetTextureAlphaMod(texture, look.opacity);
    SDL_SetTextureColorMod(texture, look.red, look.green, look.blue);
}

namespace {

// A scaled draw made whole on a scratch texture first: `source` of the texture scaled onto
// `onScratch`, with its own pixels, alpha included (no blending, full opacity, and its colour
// modulation only with `colourOnScratch`); then the scratch's `part` copied unscaled onto
// `visible` of the target with the rest of the texture's blending and modulation. The texture is
// left as it was.
int drawThroughScratch(SDL_Texture* texture, const SDL_Rect& source, SDL_RendererFlip flip,
                       SDL_Texture* scratch, const SDL_Rect& onScratch, bool colourOnScratch,
                       const SDL_Rect& part, const SDL_Rect& visible) {
    SDL_Renderer* r = renderer();
    const TextureLook look = lookOf(texture);
    const TextureLook neutral{SDL_BLENDMODE_NONE, 255, 255, 255, 255};
    TextureLook onScratchLook = neutral, onTargetLook = look;
    if (colourOnScratch) {
        onScratchLook = TextureLook{SDL_BLENDMODE_NONE, 255, look.red, look.green, look.blue};
        onTargetLook.red = onTargetLook.green = onTargetLook.blue = 255;
    }
    SDL_SetRenderTarget(r, scratch);
    SDL_RenderSetClipRect(r, nullptr);
    // No earlier draw shows through where SDL leaves pixels of this one out.
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(r, 0, 0, 0, 0);
    SDL_RenderFillRect(r, &part);
    setLook(texture, onScratchLook);
    const int result = SDL_RenderCopyEx(r, texture, &source, &onScratch, 0.0, nullptr, flip);
    setLook(texture, look);
    applyDrawTarget();
    if (result != 0) return -1;
    setLook(scratch, onTargetLook);
    return SDL_RenderCopy(r, scratch, &part, &visible) == 0 ? 0 : -1;
}

// SDL cuts a scaled draw to the clip by scaling the source rectangle down to whole pixels, which
// takes neighbouring source pixels or drops the draw. Where the clip cuts the destination, the
// draw is made whole on a scratch texture of the target's size, and the visible part is copied
// unscaled, with the drawing state's blending. On the kit's own software renderer, a draw that
// reaches past its target is made as that renderer makes it (the whole scaled image first,
// without blending or modulation, then its part on the target with them), but on a kept scratch
// texture instead of a fresh one each time.
int copyStretched(SDL_Texture* texture, const SDL_Rect& source, const SDL_Rect& destination,
                  SDL_RendererFlip flip) {
    GraphicsRuntime& g = graphics();
    const SDL_Rect bounds = targetBounds(g.state.target);
    SDL_Rect shown, visible;
    if (!SDL_IntersectRect(&destination, &bounds, &shown)) return 0;
    if (!SDL_IntersectRect(&shown, &g.state.clip, &visible)) return 0;
    if (!SDL_RectEquals(&shown, &visible)) {
        SDL_Texture* scratch =
            keptScratch(g.clippedStretchScratch, bounds.w, bounds.h, ScratchSize::Exact);
        if (scratch == nullptr) return -1;
        return drawThroughScratch(texture, source, flip, scratch, destination, true, visible,
                                  visible);
    }
    if (!SDL_RectEquals(&shown, &destination) && flip == SDL_FLIP_NONE &&
        backBufferIsOwnSurface()) {
        SDL_Texture* scratch = keptScratch(g.outsideStretchScratch, destination.w, destination.h,
                                           ScratchSize::AtLeast);
        if (scratch == nullptr) return -1;
        const SDL_Rect whole{0, 0, destination.w, destination.h};
        const SDL_Rect part{visible.x - destination.x, visible.y - destination.y, visible.w,
                            visible.h};
        return drawThroughScratch(texture, source, flip, scratch, whole, false, part, visible);
    }
    return SDL_RenderCopyEx(renderer(), texture, &source, &destination, 0.0, nullptr, flip) == 0
               ? 0
               : -1;
}

// Cuts the segment to the square from -reach to reach each way, in doubles so that any ends
// serve; false when it misses the square.
bool cutToSquare(int& x1, int& y1, int& x2, int& y2, int reach) {
    const double startX = x1, startY = y1, dx = x2 - startX, dy = y2 - startY;
    // Where along the segment (0 at its start, 1 at its end) it enters and leaves the square.
    double enter = 0.0, leave = 1.0;
    const double towards[4] = {-dx, dx, -dy, dy};
    const double room[4] = {startX + reach, reach - startX, startY + reach, reach - startY};
    for (int side = 0; side < 4; ++side) {
        if (towards[side] == 0.0) {
            if (room[side] < 0.0) return false;
            continue;
        }
        const double at = room[side] / towards[side];
        if (towards[side] < 0.0)
            enter = std::max(enter, at);
        else
            leave = std::min(leave, at);
    }
    if (enter > leave) return false;
    x1 = static_cast<int>(std::lround(startX + enter * dx));
    y1 = static_cast<int>(std::lround(startY + enter * dy));
    x2 = static_cast<int>(std::lround(startX + leave * dx));
    y2 = static_cast<int>(std::lround(startY + leave * dy));
    return true;
}

// A point of the plane, in floats as SDL takes it or in doubles where floats are too coarse.
template <typename Real>
struct PlanePoint {
    Real x, y;
};
using DoublePoint = PlanePoint<double>;

// The corners of a thick line, in order round it: a quad around the segment through the pixel
// centres.
template <typename Real>
std::array<PlanePoint<Real>, 4> thickLineCorners(int x1, int y1, int x2, int y2, int thickness) {
    Real ax = x1 + Real(0.5), ay = y1 + Real(0.5), bx = x2 + Real(0.5), by = y2 + Real(0.5);
    Real dx = bx - ax, dy = by - ay;
    Real length = std::sqrt(dx * dx + dy * dy);
    Real half = thickness / Real(2);
    Real nx = 0, ny = -half;
    if (length > 0) {
        nx = -dy / length * half;
        ny = dx / length * half;
    } else {
        ax -= half;
        bx += half;
    }
    return {{{ax + nx, ay + ny}, {bx + nx, by + ny}, {bx - nx, by - ny}, {ax - nx, ay - ny}}};
}

// Cuts the convex polygon to the rectangle [left, right] x [top, bottom], side by side.
std::vector<DoublePoint> cutPolygon(std::vector<DoublePoint> polygon, double left, double top,
                                    double right, double bottom) {
    // Each side as the signed distance inside it.
    const std::function<double(const DoublePoint&)> inside[4] = {
        [&](const DoublePoint& p) { return p.x - left; },
        [&](const DoublePoint& p) { return right - p.x; },
        [&](const DoublePoint& p) { return p.y - top; },
        [&](const DoublePoint& p) { return bottom - p.y; },
    };
    for (const auto& distance : inside) {
        std::vector<DoublePoint> kept;
        for (size_t i = 0; i < polygon.size(); ++i) {
            const DoublePoint& a = polygon[i];
            const DoublePoint& b = polygon[(i + 1) % polygon.size()];
            const double da = distance(a), db = distance(b);
            if (da >= 0) kept.push_back(a);
            if ((da >= 0) != (db >= 0)) {
                const double t = da / (da - db);
                kept.push_back(DoublePoint{a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)});
            }
        }
        polygon = std::move(kept);
        if (polygon.size() < 3) return {};
    }
    return polygon;
}

// A convex polygon of one colour, as a fan of triangles.
int fillPolygon(const std::vector<DoublePoint>& polygon, SDL_Color colour) {
    if (polygon.size() < 3) return 0;
    std::vector<SDL_Vertex> vertices;
    for (const DoublePoint& point : polygon) {
        const SDL_FPoint position{static_cast<float>(point.x), static_cast<float>(point.y)};
        vertices.push_back(SDL_Vertex{position, colour, {0, 0}});
    }
    std::vector<int> indices;
    for (int i = 1; i + 1 < static_cast<int>(polygon.size()); ++i)
        indices.insert(indices.end(), {0, i, i + 1});
    return SDL_RenderGeometry(renderer(), nullptr, vertices.data(),
                              static_cast<int>(vertices.size()), indices.data(),
                              static_cast<int>(indices.size())) == 0
               ? 0
               : -1;
}

// A one-pixel line as the points of SDL's window renderers: a renderer of the kit's own surface
// draws lines by another method, which puts the pixels of lines reaching past the target
// elsewhere. Bresenham's points from end to end, the last included; SDL's point drawing clips.
int drawLinePoints(int x1, int y1, int x2, int y2, SDL_Color colour) {
    const int deltaX = std::abs(x2 - x1), deltaY = std::abs(y2 - y1);
    const bool alongX = deltaX >= deltaY;
    const int count = (alongX ? deltaX : deltaY) + 1;
    const int minor = alongX ? deltaY : deltaX, major = alongX ? deltaX : deltaY;
    int d = 2 * minor - major;
    const int stepX = x1 > x2 ? -1 : 1, stepY = y1 > y2 ? -1 : 1;
    std::vector<SDL_Point> points(static_cast<size_t>(count));
    int x = x1, y = y1;
    for (SDL_Point& point : points) {
        point = SDL_Point{x, y};
        if (d < 0) {
            d += 2 * minor;
            (alongX ? x : y) += alongX ? stepX : stepY;
        } else {
            d += 2 * (minor - major);
            x += stepX;
            y += stepY;
        }
    }
    if (kitDrawsHere()) {
        drawPointsOnSurface(points.data(), count, colour);
        return 0;
    }
    return SDL_RenderDrawPoints(renderer(), points.data(), count) == 0 ? 0 : -1;
}

// GetDrawScreenGraph from the kit's own back surface: its pixels written into the image, opaque.
int copyBackSurface(const SDL_Rect& source, const ImageEntry& image, const SDL_Rect& target) {
    std::vector<uint32_t> pixels(static_cast<size_t>(source.w) * source.h);
    if (!readBackBufferRect(source, pixels.data())) return -1;
    const int pitch = source.w * 4;
    if (image.keptPixels) {
        for (int row = 0; row < target.h; ++row)
            std::memcpy(keptPixelAt(*image.keptPixels, target.x, target.y + row),
                        pixelAt(pixels.data(), pitch, 0, row), static_cast<size_t>(target.w) * 4);
    }
    return SDL_UpdateTexture(image.texture.get(), &target, pixels.data(), pitch) == 0 ? 0 : -1;
}

}  // namespace

int drawImage(int x, int y, ImageHandle image, int transparent) {
    const ImageEntry* entry = findImage(image);
    if (entry == nullptr) return -1;
    if (!drawingPossible()) return 0;
    return drawUnscaled(*entry, UnscaledRequest{0, 0, entry->rect.w, entry->rect.h, x, y, false},
                        transparent);
}

int drawImagePart(int dx, int dy, int sx, int sy, int width, int height, ImageHandle image,
                  int transparent, int mirror) {
    const ImageEntry* entry = findImage(image);
    if (entry == nullptr) return -1;
    if (!drawingPossible()) return 0;
    // SDL would clip the source but stretch the rest over the whole destination: clip both here.
    return drawUnscaled(*entry, UnscaledRequest{sx, sy, width, height, dx, dy, mirror != 0},
                        transparent);
}

int drawImageStretched(int x1, int y1, int x2, int y2, ImageHandle image, int transparent) {
    const ImageEntry* entry = findImage(image);
    if (entry == nullptr) return -1;
    if (!drawingPossible() || x1 == x2 || y1 == y2) return 0;
    const int64_t width = std::abs(int64_t{x2} - x1), height = std::abs(int64_t{y2} - y1);
    const Modulation modulation = drawModulation();
    if (modulation.alpha == 0) return 0;
    // Reversed corners mirror the image.
    if (farLargerThanTarget(static_cast<double>(width), static_cast<double>(height)))
        return drawStretchedVisiblePart(*entry, std::min(x1, x2), std::min(y1, y2), width, height,
                                        x2 < x1, y2 < y1, drawBlends(transparent), modulation);
    int flip = (x2 < x1 ? SDL_FLIP_HORIZONTAL : 0) | (y2 < y1 ? SDL_FLIP_VERTICAL : 0);
    // No larger than twice the target, so each fits an int.
    SDL_Rect destination{std::min(x1, x2), std::min(y1, y2), static_cast<int>(width),
                         static_cast<int>(height)};
    if (flip == 0 && graphics().state.scaleFilter == 1 &&
        scaleAndBlendLinear(*entry, destination, modulation, drawBlends(transparent)))
        return 0;
    SDL_Texture* texture = prepareTexture(*entry, transparent, modulation);
    return copyStretched(texture, entry->rect, destination, static_cast<SDL_RendererFlip>(flip));
}

int drawImageRotated(int x, int y, double scale, double angle, ImageHandle image, int transparent,
                     int mirror) {
    const ImageEntry* entry = findImage(image);
    if (entry == nullptr) return -1;
    if (!drawingPossible() || !(scale > 0.0) || !std::isfinite(angle)) return 0;
    const Modulation modulation = drawModulation();
    if (modulation.alpha == 0) return 0;
    // Nothing lands when the circle the image turns in lies wholly outside the drawable area;
    // SDL's software renderer must not see such a draw, whose far corners overrun its sums.
    const double radius = 0.5 * scale * std::hypot(entry->rect.w, entry->rect.h);
    const SDL_Rect area = drawableArea();
    if (!(x + radius > area.x && x - radius < area.x + area.w && y + radius > area.y &&
          y - radius < area.y + area.h))
        return 0;
    if (farLargerThanTarget(entry->rect.w * scale, entry->rect.h * scale))
        return drawRotatedVisiblePart(*entry, x, y, scale, angle, mirror != 0,
                                      drawBlends(transparent), modulation);
    float width = static_cast<float>(entry->rect.w * scale);
    float height = static_cast<float>(entry->rect.h * scale);
    SDL_FRect destination{x - width / 2.0f, y - height / 2.0f, width, height};
    constexpr double degreesPerRadian = 180.0 / 3.141592653589793;
    SDL_Texture* texture = prepareTexture(*entry, transparent, modulation);
    int result =
        SDL_RenderCopyExF(renderer(), texture, &entry->rect, &destination, angle * degreesPerRadian,
                          nullptr, mirror ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE);
    return result == 0 ? 0 : -1;
}

int drawLineSegment(int x1, int y1, int x2, int y2, RgbColour colour, int thickness) {
    if (!drawingPossible()) return 0;
    // Only a line far past any target is cut first, so that it cannot make millions of points,
    // nor overrun SDL's sums.
    constexpr int reach = 1 << 15;
    const auto far = [](int v) { return v < -reach || v > reach; };
    if ((far(x1) || far(y1) || far(x2) || far(y2)) && !cutToSquare(x1, y1, x2, y2, reach)) return 0;
    SDL_Color c = prepareShapeColour(colour);
    if (thickness <= 1) {
        if (backBufferIsOwnSurface()) return drawLinePoints(x1, y1, x2, y2, c);
        return SDL_RenderDrawLine(renderer(), x1, y1, x2, y2) == 0 ? 0 : -1;
    }
    // A quad that reaches far past the target is cut to a box around it first: SDL's sums
    // would overrun on its corners, and its rasteriser would walk their whole box. The cut sides
    // lie a target's size away from every pixel that can land. Each corner lies within half the
    // thickness of an end's pixel centre (and a pixel more for rounding), so the ends tell which
    // quads stay inside the box before any corner is made.
    const SDL_Rect bounds = targetBounds(graphics().state.target);
    const double boxLeft = -bounds.w, boxRight = 2.0 * bounds.w;
    const double boxTop = -bounds.h, boxBottom = 2.0 * bounds.h;
    const double cornerReach = thickness / 2.0 + 1.0;
    const auto quadInBox = [&](int x, int y) {
        return x + 0.5 - cornerReach >= boxLeft && x + 0.5 + cornerReach <= boxRight &&
               y + 0.5 - cornerReach >= boxTop && y + 0.5 + cornerReach <= boxBottom;
    };
    if (quadInBox(x1, y1) && quadInBox(x2, y2)) {
        // Made in floats, not rounded from doubles: the two differ in the last bit now and then,
        // which can move a pixel of the lines the game draws.
        const auto corners = thickLineCorners<float>(x1, y1, x2, y2, thickness);
        SDL_Vertex vertices[4];
        for (int i = 0; i < 4; ++i)
            vertices[i] = SDL_Vertex{{corners[i].x, corners[i].y}, c, {0, 0}};
        const int indices[6] = {0, 1, 2, 0, 2, 3};
        return SDL_RenderGeometry(renderer(), nullptr, vertices, 4, indices, 6) == 0 ? 0 : -1;
    }
    // Cut in doubles: a float corner a billion pixels out lies up to 64 pixels off, and the cut
    // would carry that error onto the target.
    const auto corners = thickLineCorners<double>(x1, y1, x2, y2, thickness);
    return fillPolygon(
        cutPolygon({corners.begin(), corners.end()}, boxLeft, boxTop, boxRight, boxBottom), c);
}

int drawRectangle(int x1, int y1, int x2, int y2, RgbColour colour, int fill) {
    if (!drawingPossible()) return 0;
    // Corners far past any target are brought nearer, which moves no pixel that lands, so that
    // the sides' lengths fit an int.
    x1 = nearCoordinate(x1);
    y1 = nearCoordinate(y1);
    x2 = nearCoordinate(x2);
    y2 = nearCoordinate(y2);
    int left = std::min(x1, x2), right = std::max(x1, x2);
    int top = std::min(y1, y2), bottom = std::max(y1, y2);
    int width = right - left, height = bottom - top;
    if (width <= 0 || height <= 0) return 0;
    const SDL_Color c = prepareShapeColour(colour);
    const bool onSurface = kitDrawsHere();
    if (fill) {
        SDL_Rect rect{left, top, width, height};
        if (onSurface) {
            fillRectsOnSurface(&rect, 1, c);
            return 0;
        }
        return SDL_RenderFillRect(renderer(), &rect) == 0 ? 0 : -1;
    }
    // Four strips that never overlap, so a translucent outline is even at its corners.
    SDL_Rect strips[4];
    int count = 0;
    strips[count++] = SDL_Rect{left, top, width, 1};
    if (height > 1) strips[count++] = SDL_Rect{left, bottom - 1, width, 1};
    if (height > 2) {
        strips[count++] = SDL_Rect{left, top + 1, 1, height - 2};
        if (width > 1) strips[count++] = SDL_Rect{right - 1, top + 1, 1, height - 2};
    }
    if (onSurface) {
        fillRectsOnSurface(strips, count, c);
        return 0;
    }
    return SDL_RenderFillRects(renderer(), strips, count) == 0 ? 0 : -1;
}

int GetDrawScreenGraph(int x1, int y1, int x2, int y2, ImageHandle destination, int) {
    const ImageEntry* entry = findImage(destination);
    if (entry == nullptr || !entry->drawable) return -1;
    GraphicsRuntime& g = graphics();
    // The screen's pixels in the corners, landing at the image's origin, cut to both.
    const UnscaledRequest request{
        x1, y1, int64_t{x2} - x1, int64_t{y2} - y1, entry->rect.x, entry->rect.y, false};
    SDL_Rect source;
    SDL_Point at;
    if (!clipUnscaledCopy(request, SDL_Rect{0, 0, g.width, g.height}, entry->rect, source, at))
        return 0;
    const SDL_Rect target{at.x, at.y, source.w, source.h};
    if (backBufferIsOwnSurface()) return copyBackSurface(source, *entry, target);
    SDL_Renderer* r = renderer();
    SDL_SetRenderTarget(r, entry->texture.get());
    SDL_RenderSetClipRect(r, nullptr);
    int result = SDL_RenderCopy(r, g.backBuffer, &source, &target);
    applyDrawTarget();
    return result == 0 ? 0 : -1;
}
