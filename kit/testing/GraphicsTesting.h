#pragma once
// The kit's testing interface to its drawing: which of its two back buffers the next initKit
// makes, and how many draws the kit made on it itself rather than through SDL.

// The back buffer that initKit makes. `Chosen`: as the kit chooses (on SDL's software renderer,
// which headless runs use, a surface of the kit's own, on which the kit makes some draws itself);
// `RenderTarget`: a render target of the window's renderer, as on a graphics card.
enum class TestBackBuffer { Chosen, RenderTarget };
void setTestBackBuffer(TestBackBuffer backBuffer);

// Whether the back buffer is a surface of the kit's own; false before initKit.
bool backBufferIsKitSurface();

// The draws that the kit made itself on its own back surface since initKit (images with a
// modulation, scaled kept captures, rectangles and lines), each counted once.
int readKitOwnDrawCount();
