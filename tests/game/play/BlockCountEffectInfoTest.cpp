// The count pop-up of an erased group: its timeline, its pause, and its digits.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "PresentationFixture.h"
#include "game/play/BlockCountEffectInfo.h"
#include "game/play/EffectListBase.h"

namespace {

using BlockCountEffectInfoTest = PresentationFixture;
using CountList = EffectListBase<BlockCountEffectInfo>;

TEST_F(BlockCountEffectInfoTest, PopUpIsDrawnThirtySevenFramesRisingAndGoneAfterTheThirtyEighth) {
    CountList list;
    list.append(std::make_unique<BlockCountEffectInfo>(100, 200, 12, 255, 3));
    const BlockCountEffectInfo& popUp = *list.effects.front();
    for (int frame = 1; frame <= 38; ++frame) {
        SCOPED_TRACE(frame);
        fillScreen();
        list.update(false);
        EXPECT_EQ(boxDrawn(100, 150, 60, 80), frame <= 37);
        ASSERT_EQ(list.effects.empty(), frame == 38);
        if (frame <= 37) {
            EXPECT_EQ(popUp.y, 200 - frame);
            EXPECT_EQ(popUp.alpha, 255 - 7 * frame);
        }
    }
}

TEST_F(BlockCountEffectInfoTest, PausedPopUpStaysWhereItIs) {
    CountList list;
    list.append(std::make_unique<BlockCountEffectInfo>(100, 200, 12, 255, 0));
    for (int frame = 0; frame < 10; ++frame) list.update(false);
    for (int frame = 0; frame < 100; ++frame) {
        fillScreen();
        list.update(true);
    }
    ASSERT_EQ(list.effects.size(), 1u);
    EXPECT_EQ(list.effects.front()->y, 190);
    EXPECT_EQ(list.effects.front()->alpha, 185);
    EXPECT_TRUE(boxDrawn(100, 190, 50, 28));
}

TEST_F(BlockCountEffectInfoTest, GlyphStandsBeforeOneOrTwoDigitsInTheGroupsColour) {
    struct Case {
        int32_t count;
        const char* digits;  // the two digit places after the glyph
    };
    const Case cases[] = {{7, "#."}, {12, "##"}, {64, "##"}};
    for (int32_t colour = 0; colour < 6; ++colour) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "count " << c.count << " colour " << colour);
            BlockCountEffectInfo popUp(200, 300, c.count, 255, colour);
            fillScreen();
            popUp.draw(false);
            EXPECT_TRUE(boxDrawn(200, 300, 18, 22));
            EXPECT_EQ(drawnBoxes(2, 218, 300, 16, 28), c.digits);
            EXPECT_EQ(whiteDrawnNow(), 0xFFFFFFu);
        }
    }
}

TEST_F(BlockCountEffectInfoTest, DigitsComeFromTheRowOfTheGroupsColour) {
    struct Case {
        int32_t colour;
        int channel;  // the shift of the channel that stands out in its digits
    };
    const Case cases[] = {{0, 16}, {1, 0}, {4, 8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.colour);
        BlockCountEffectInfo popUp(200, 300, 88, 255, c.colour);
        fillScreen();
        popUp.draw(false);
        int strongest = -255;
        for (int y = 300; y < 328; ++y) {
            for (int x = 218; x < 250; ++x) {
                const uint32_t p = readBackBufferPixel(x, y);
                if (p == fillColour) continue;
                int others = 0;
                for (int shift : {16, 8, 0}) {
                    if (shift != c.channel) others = std::max(others, int(p >> shift & 0xFF));
                }
                strongest = std::max(strongest, int(p >> c.channel & 0xFF) - others);
            }
        }
        EXPECT_GT(strongest, 60);
    }
}

}  // namespace
