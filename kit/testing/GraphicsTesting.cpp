#include "kit/testing/GraphicsTesting.h"

#include "kit/internal/GraphicsState.h"

void setTestBackBuffer(TestBackBuffer backBuffer) {
    renderTargetBackBufferWanted() = backBuffer == TestBackBuffer::RenderTarget;
}

bool backBufferIsKitSurface() { return graphicsReady() && backBufferIsOwnSurface(); }

int readKitOwnDrawCount() { return graphics().ownDraws; }
