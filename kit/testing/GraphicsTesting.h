#pragma once
// The kit's testing interface to its drawing: which of its two back buffers the next initKit
// makes.

// The back buffer that initKit makes. `Chosen`: as the kit chooses (on SDL's software renderer,
// which headless runs use, a surface of the kit's own, on which the kit makes some draws itself);
// `RenderTarget`: a render target of the window's renderer, as on a graphics card.
enum class TestBackBuffer { Chosen, RenderTarget };
void setTestBackBuffer(TestBackBuffer backBuffer);

// Whether the back buffer is a surface of the kit's own; false before initKit.
bool backBufferIsKitSurface();
