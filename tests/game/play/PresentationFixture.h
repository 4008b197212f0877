#pragma once
// A live game that has reached StatePlaying with its zoom over, for calling the play screen's
// drawing steps one at a time, with probes that tell which parts of the
// screen a step drew over a known fill colour.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "GameFixture.h"
#include "kit/Graphics.h"
#include "kit/testing/KitTesting.h"

class PresentationFixture : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        if (HasFatalFailure()) return;
        startGame();
        ASSERT_TRUE(runUntilPlaying());
        // The captured screen has zoomed away.
        ASSERT_TRUE(runUntil([&] { return screen->zoomCounter == 0; }, 40));
        score = screen->scoreInfo.get();
    }

    static constexpr uint32_t fillColour = 0xFF00FF;

    // Covers the screen with the fill colour, whatever the drawing state; leaves
    // blending off and brightness full.
    static void fillScreen() {
        setBlending(BlendNone, 0);
        setBrightness(255, 255, 255);
        setClipRect(0, 0, 640, 480);
        drawRectangle(0, 0, 640, 480, fillColour, 1);
    }

    // Whether any pixel of the box differs from the ground it was drawn on.
    static bool boxDrawn(int x, int y, int w, int h, uint32_t ground = fillColour) {
        for (int py = y; py < y + h; ++py) {
            for (int px = x; px < x + w; ++px) {
                if (readBackBufferPixel(px, py) != ground) return true;
            }
        }
        return false;
    }

    // A row of boxes of one size, as '#' where drawn and '.' where not.
    static std::string drawnBoxes(int count, int x, int y, int w, int h,
                                  uint32_t ground = fillColour) {
        std::string drawn;
        for (int i = 0; i < count; ++i) drawn += boxDrawn(x + w * i, y, w, h, ground) ? '#' : '.';
        return drawn;
    }

    // A white pixel drawn with the drawing state as a step left it: shows the
    // brightness and blending that the step left in force.
    static uint32_t whiteDrawnNow() {
        drawRectangle(0, 0, 1, 1, 0xFFFFFF, 1);
        return readBackBufferPixel(0, 0);
    }

    ScoreInfo* score = nullptr;
};
