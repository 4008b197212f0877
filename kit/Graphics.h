#pragma once
// Images and drawing. Every draw goes to the current draw target (the back
// buffer unless another is selected) with the current drawing state (blend
// mode, brightness, clip rectangle, scale filter), which persists from call to
// call and frame to frame until changed. A handle of -1 makes every draw do nothing.

#include <cstdint>

using ImageHandle = int;
// A colour 0xRRGGBB.
using RgbColour = uint32_t;

enum BlendMode : int {
    BlendNone = 0,   // no extra opacity (an image still keeps its own transparency)
    BlendAlpha = 1,  // the parameter 0..255 is the opacity
};

// The back buffer as the draw target: shown by presentFrame, and keeping its content across it.
constexpr ImageHandle BackBufferTarget = -2;

// Decodes a PNG read through the kit's stream operations; -1 when missing or damaged.
ImageHandle loadImageFile(const char* path, int reserved = 0);
// A view of the rectangle (x, y) width x height of source (cut to the source); -1 when empty.
ImageHandle deriveSubImage(int x, int y, int width, int height, ImageHandle source);
// An image that can be drawn into (GetDrawScreenGraph, selectDrawTarget): opaque
// black, or fully transparent with `transparent` 1.
ImageHandle createBlankImage(int width, int height, int transparent);
// Accepted and ignored: every image is one texture.
int allowImageSplitting(int allowed);

// BackBufferTarget or an image made by createBlankImage; -1 for anything else.
int selectDrawTarget(ImageHandle target);
// Draws land only inside (x1, y1)-(x2, y2), right and bottom exclusive.
int setClipRect(int x1, int y1, int x2, int y2);
// The parameter is clamped to 0..255.
int setBlending(int mode, int parameter);
// Multiplies the colour of every draw by r/255, g/255, b/255 (each clamped to 0..255).
int setBrightness(int red, int green, int blue);
// 0: nearest, 1: linear, for the scaled and rotated draws made while it is set.
int setScaleFilter(int mode);

// The whole image with its top-left corner at (x, y). `transparent` 0 copies
// the image opaque under BlendNone.
int drawImage(int x, int y, ImageHandle image, int transparent);
// The part of the rectangle (sx, sy) width x height that lies inside the image,
// unscaled, with the rectangle's top-left corner at (dx, dy); `mirror` 1 mirrors it.
int drawImagePart(int dx, int dy, int sx, int sy, int width, int height, ImageHandle image,
                  int transparent, int mirror);
// The whole image scaled onto (x1, y1)-(x2, y2), right and bottom exclusive.
int drawImageStretched(int x1, int y1, int x2, int y2, ImageHandle image, int transparent);
// The image scaled by `scale` and turned by `angle` radians clockwise about its
// centre, which lands on (x, y).
int drawImageRotated(int x, int y, double scale, double angle, ImageHandle image, int transparent,
                     int mirror);
// A line from end to end. Thickness 1 or less: one pixel wide, both ends drawn; more: a filled
// quad `thickness` wide centred on the segment between the two ends' pixel centres (the ends
// not extended; a zero-length line becomes a square `thickness` on a side).
int drawLineSegment(int x1, int y1, int x2, int y2, RgbColour colour, int thickness);
// Filled, or with fill 0 a one-pixel outline, inside (x1, y1)-(x2, y2), right and bottom exclusive.
int drawRectangle(int x1, int y1, int x2, int y2, RgbColour colour, int fill);
// Copies (x1, y1)-(x2, y2) of the back buffer as drawn so far into `destination`
// (an image made by createBlankImage), opaque.
int GetDrawScreenGraph(int x1, int y1, int x2, int y2, ImageHandle destination, int reserved);

// Shows the back buffer with the overlay text on top; waits for the vertical
// blank unless the vsync wait is off.
int presentFrame();
// Appends formatted text to the overlay ('\n' starts a new line).
int printOverlayText(const char* format, ...) __attribute__((format(printf, 1, 2)));
int clearOverlayText();
