#include <gtest/gtest.h>

#include "kit/internal/KitInternal.h"

namespace {

TEST(WindowRendererTest, MesasRasterisersCountAsOpenGlOnTheProcessor) {
    struct Case {
        const char* rendererName;  // as OpenGL gives it
        bool onProcessor;
    };
    const Case cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"softpipe", true},
        {"Software Rasterizer", true},
        {"Mesa swrast", true},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
        {"AMD Radeon RX 6600 (navi23, LLVM 15.0.7, DRM 3.49, 6.1.0-13-amd64)", false},
        {"NVIDIA GeForce GTX 1060 6GB/PCIe/SSE2", false},
        {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(openGlDrawsOnProcessor(c.rendererName), c.onProcessor) << c.rendererName;
}

}  // namespace
