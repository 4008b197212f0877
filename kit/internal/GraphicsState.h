#pragma once
// The image table and drawing state that the drawing operations share. Internal to the kit.

#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "kit/Graphics.h"

// The pixels of an opaque image that the kit keeps beside its texture (the back surface's
// captures), row by row; stale once the image has been a draw target.
struct KeptPixels {
    int width = 0;
    int height = 0;
    std::vector<Uint32> pixels;
    bool current = true;
};

// One image: a texture (shared by derived views) and its rectangle in it.
struct ImageEntry {
    std::shared_ptr<SDL_Texture> texture;
    SDL_Rect rect{};
    bool drawable = false;  // made by createBlankImage: may be a draw target
    bool readable = false;  // a streaming texture whose pixels the kit reads (blitModulated)
    std::shared_ptr<KeptPixels> keptPixels;  // where kept, the texture's pixels (shared by views)
};

// A colour and opacity multiplied into a draw, each 0..255.
struct Modulation {
    Uint8 red = 255, green = 255, blue = 255, alpha = 255;
    bool none() const { return (red & green & blue & alpha) == 255; }
};

struct DrawingState {
    int blendMode = BlendNone;
    int blendParameter = 0;
    int red = 255, green = 255, blue = 255;
    int scaleFilter = 0;
    SDL_Rect clip{0, 0, 640, 480};
    ImageHandle target = BackBufferTarget;
};

struct GraphicsRuntime {
    // The renderer that draws the frames: the window's own, or on a software window one of its
    // own that draws into backSurface.
    SDL_Renderer* renderer = nullptr;
    // The back buffer: a render-target texture of the window's renderer, or on a software window
    // a surface of the kit's own (so that the kit can blend into it, see blitModulated), shown
    // through presentTexture.
    SDL_Texture* backBuffer = nullptr;
    SDL_Surface* backSurface = nullptr;
    SDL_Texture* presentTexture = nullptr;
    // The back surface's pixels are presentTexture's own.
    bool presentShared = false;
    int width = 640;
    int height = 480;
    std::vector<ImageEntry> images;
    DrawingState state;
    std::string overlayText;
    // Where a stretched draw that the clip cuts is made whole first (the size of its target).
    SDL_Texture* clippedStretchScratch = nullptr;
    // Where a stretched draw that reaches past its target is made whole first; never smaller
    // than the largest such draw.
    SDL_Texture* outsideStretchScratch = nullptr;
    // Where a draw far larger than its target is read and made (GraphicsFarDraws.cpp); never
    // smaller than the largest such use, which the target's size bounds.
    SDL_Texture* farDrawScratch = nullptr;
    // Loaded images are readable (their textures give back their pixels), so that the kit can
    // draw them itself with a modulation (blitModulated).
    bool readableImages = false;
    // The draws made by the kit itself on its back surface (read by tests).
    int ownDraws = 0;
};

GraphicsRuntime& graphics();

// Creates the back buffer (cleared to opaque black) and resets the drawing state; false on failure.
// `windowRenderer` shows the frames.
bool startGraphics(SDL_Renderer* windowRenderer, int width, int height);
// Frees every image and the back buffer.
void endGraphics();
// True between startGraphics and endGraphics.
bool graphicsReady();
// Whether startGraphics makes the back buffer a render target of the window's renderer whatever
// that renderer is (set by tests).
bool& renderTargetBackBufferWanted();
// Whether the back buffer is a surface of the kit's own (see GraphicsRuntime): the renderer is
// then a software renderer of the kit's own, whatever the target.
bool backBufferIsOwnSurface();
// Whether the kit itself draws what lands on the current target: its own back surface is the
// target. Else SDL draws it.
bool kitDrawsHere();

// A coordinate beyond every target by far: corners past it may be brought to it without moving a
// pixel that lands, and the distance between two such corners still fits an int.
constexpr int farCoordinate = 1 << 29;
// The coordinate brought within farCoordinate of the origin.
inline int nearCoordinate(int v) { return std::clamp(v, -farCoordinate, farCoordinate); }

// The entry of a handle, or null for -1 and unknown handles.
const ImageEntry* findImage(ImageHandle handle);
// Makes the selected target the renderer's and applies the clip rectangle (a
// target switch resets SDL's clip).
void applyDrawTarget();
// The texture behind a draw target (the back buffer for BackBufferTarget).
SDL_Texture* textureOfTarget(ImageHandle target);
// The size of a draw target, as a rectangle at the origin.
SDL_Rect targetBounds(ImageHandle target);
// Where draws may land: the clip rectangle inside the current target.
SDL_Rect drawableArea();

// A copy of pixels without scaling, as a caller asks for it (any values: wider than int so that
// their sums hold): the `width` x `height` block at (sourceX, sourceY) of a source, landing with
// its top left at (x, y) on a target; mirrored, its left column lands on the right.
struct UnscaledRequest {
    int64_t sourceX, sourceY, width, height, x, y;
    bool mirror;
};
// Cuts the copy to what lies both in `sourcePixels` and, where it lands, in `targetArea`, at the
// place each pixel had uncut: the source rectangle `from`, landing at `to`. False when nothing
// is left.
bool clipUnscaledCopy(const UnscaledRequest& request, const SDL_Rect& sourcePixels,
                      const SDL_Rect& targetArea, SDL_Rect& from, SDL_Point& to);

// How a kept scratch texture is sized: exactly as asked, or never smaller than the largest ask.
enum class ScratchSize { Exact, AtLeast };
// A target texture (ARGB8888) kept in `kept` for reuse, made anew when its size does not fit;
// null on failure.
SDL_Texture* keptScratch(SDL_Texture*& kept, int width, int height, ScratchSize size);

// A texture's blending and modulation.
struct TextureLook {
    SDL_BlendMode blending;
    Uint8 opacity, red, green, blue;
};
TextureLook lookOf(SDL_Texture* texture);
void setLook(SDL_Texture* texture, const TextureLook& look);

// Draws far larger than their target (GraphicsFarDraws.cpp). SDL scales a whole image before it
// cuts it, which for such a draw takes time and memory without bound; these compute only the
// pixels that land, by the kit's own inverse mapping, and lay them on the target with the draw's
// blending and modulation. The game's draws never come near: they stay on SDL's paths.
// Whether a scaled image of this size reaches far past the current target.
bool farLargerThanTarget(double width, double height);
// The image scaled onto the `width` x `height` rectangle at (x, y) (any values), mirrored as
// asked, with nearest or linear sampling as the scale filter says.
int drawStretchedVisiblePart(const ImageEntry& image, int64_t x, int64_t y, int64_t width,
                             int64_t height, bool mirrorX, bool mirrorY, bool blended,
                             const Modulation& modulation);
// The image scaled by `scale` and turned by `angle` radians clockwise about its centre, which
// lands on (x, y); `mirror` mirrors it first.
int drawRotatedVisiblePart(const ImageEntry& image, int x, int y, double scale, double angle,
                           bool mirror, bool blended, const Modulation& modulation);

// Pixel (x, y) of 32-bit pixels laid out `pitch` bytes a row.
inline Uint32* pixelAt(void* pixels, int pitch, int x, int y) {
    return reinterpret_cast<Uint32*>(static_cast<Uint8*>(pixels) + static_cast<size_t>(y) * pitch) +
           x;
}
inline const Uint32* pixelAt(const void* pixels, int pitch, int x, int y) {
    return pixelAt(const_cast<void*>(pixels), pitch, x, y);
}
// Pixel (x, y) of the kit's own back surface.
Uint32* backSurfacePixel(int x, int y);
// Pixel (x, y) of an image's kept pixels.
inline Uint32* keptPixelAt(KeptPixels& kept, int x, int y) {
    return pixelAt(kept.pixels.data(), kept.width * 4, x, y);
}

// Brightness applied to a colour channel, truncated.
int brightened(int channel, int brightness);
// Draws made by the kit itself onto its own back surface where kitDrawsHere, with exactly the
// arithmetic of SDL's software renderer but faster (GraphicsSurface.cpp). Each lands after every
// draw made before it and is cut to the clip rectangle.
// Draws `part` of the readable `image` unscaled at (x, y), with the modulation multiplied in,
// blended (or copied); the part lands inside drawableArea (see clipUnscaledCopy). False (nothing
// drawn) where it does not apply: the caller draws through SDL.
bool blitModulated(const ImageEntry& image, const SDL_Rect& part, int x, int y,
                   Modulation modulation, bool blended);
// The image's kept pixels scaled onto `destination` with linear filtering as SDL scales them,
// with the modulation multiplied in, and blended (or copied) in the same pass; only the part
// that lands is computed. False (nothing drawn) where it does not apply.
bool scaleAndBlendLinear(const ImageEntry& image, const SDL_Rect& destination,
                         Modulation modulation, bool blended);
// Rectangles and points of one colour, of the colour's opacity (255: opaque).
void fillRectsOnSurface(const SDL_Rect* rects, int count, SDL_Color colour);
void drawPointsOnSurface(const SDL_Point* points, int count, SDL_Color colour);
// Whether textures made for reading (streaming textures) give back their pixels when locked.
bool texturesReadBack(SDL_Renderer* renderer);

// Reads the back buffer as 0xAARRGGBB pixels, row by row; false when there is none.
bool readBackBufferPixels(std::vector<uint32_t>& pixels, int& width, int& height);
// Reads `rect` (inside the back buffer) as 0xAARRGGBB pixels into `pixels` (pitch rect.w).
bool readBackBufferRect(const SDL_Rect& rect, uint32_t* pixels);

// Presentation pacing, decided at start from the display's refresh rate, and where that is 60 Hz
// or unknown, from the first frames, which show whether presents wait.
void resetFramePacing();
// Whether presentFrame holds 60 frames a second by a timer: on a display of another refresh rate
// (0: unknown), or when the median time from a frame's start to its present's return (ms) shows
// that presents do not wait.
bool pacesByTimer(int refreshRate, double medianInterval);
// Draws the overlay text onto the renderer's current target (the window).
void drawOverlayText(SDL_Renderer* renderer, int scale);
