// The ring effect over a blinking block and the outlines where a block vanished:
// their timelines, what a pause keeps, and where they land on the screen.

#include <memory>

#include "game/play/BlockEffects.h"
#include "game/play/EffectListBase.h"
#include "kit/GraphicsFixture.h"

namespace {

using EraseList = EffectListBase<BlockEraseEffect>;

class BlockEffectsTest : public GraphicsFixture {
protected:
    // Whether anything at all was drawn in the block's neighbourhood.
    static bool anythingDrawnAround(int column, int row) {
        const int left = 20 + 50 * column;
        const int top = 40 + 50 * row;
        for (int y = top - 30; y < top + 80; ++y) {
            for (int x = left - 30; x < left + 80; ++x) {
                if (pixel(x, y) != 0) return true;
            }
        }
        return false;
    }
};

TEST_F(BlockEffectsTest, EraseEffectIsDrawnFiftyFramesAndGoneAfterTheFiftyFirstUpdate) {
    EraseList list;
    list.append(std::make_unique<BlockEraseEffect>(2, 3, 1));
    for (int frame = 1; frame <= 51; ++frame) {
        SCOPED_TRACE(frame);
        fill(0);
        list.update(false);
        EXPECT_EQ(anythingDrawnAround(2, 3), frame <= 50);
        EXPECT_EQ(list.effects.empty(), frame == 51);
    }
}

TEST_F(BlockEffectsTest, EraseRingsStartTwelveFramesApartAndGrowAsTheyFade) {
    BlockEraseEffect effect(2, 3, 1);
    const int left = 20 + 50 * 2;
    const int top = 40 + 50 * 3;
    const RgbColour blue = blockColours[1];
    for (int call = 0; call < 12; ++call) effect.draw(false);
    // The thirteenth call: ring 1 starts on the cell's box, ring 0 has grown by
    // twelve pixels and lost 120 of its alpha.
    fill(0);
    effect.draw(false);
    EXPECT_TRUE(colourNear(pixel(left, top + 25), blue));
    EXPECT_TRUE(colourNear(pixel(left - 12, top + 25), 0x25407B, 3));
    EXPECT_EQ(pixel(left - 6, top + 25), 0u);
    EXPECT_EQ(effect.ringSize[0], 13);
    EXPECT_EQ(effect.ringAlpha[0], 125);
    EXPECT_EQ(effect.ringSize[1], 1);
    EXPECT_EQ(effect.ringAlpha[1], 245);
    EXPECT_EQ(effect.frameCount, 13);
}

TEST_F(BlockEffectsTest, PausedEraseEffectShowsOnlyItsOldestVisibleRingAndKeepsItsState) {
    EraseList list;
    list.append(std::make_unique<BlockEraseEffect>(0, 0, 4));
    for (int call = 0; call < 30; ++call) list.update(false);
    // Ring 0 is over; ring 1 is 18 pixels out, ring 2 six.
    const BlockEraseEffect& effect = *list.effects.front();
    const BlockEraseEffect before = effect;
    for (int call = 0; call < 100; ++call) {
        fill(0);
        list.update(true);
        ASSERT_EQ(list.effects.size(), 1u);
    }
    EXPECT_NE(pixel(20 - 18, 40 + 25), 0u);
    EXPECT_EQ(pixel(20 - 6, 40 + 25), 0u);
    EXPECT_EQ(effect.ringSize, before.ringSize);
    EXPECT_EQ(effect.ringAlpha, before.ringAlpha);
    EXPECT_EQ(effect.frameCount, before.frameCount);
    // It goes on where it stopped.
    fill(0);
    list.update(false);
    EXPECT_NE(pixel(20 - 18, 40 + 25), 0u);
    EXPECT_NE(pixel(20 - 6, 40 + 25), 0u);
    for (int call = 1; call < 20; ++call) list.update(false);
    EXPECT_EQ(list.effects.size(), 1u);
    list.update(false);
    EXPECT_TRUE(list.effects.empty());
}

TEST_F(BlockEffectsTest, EffectsFinishingTogetherLeaveInOneUpdateAndLaterOnesAreStillDrawn) {
    EraseList list;
    list.append(std::make_unique<BlockEraseEffect>(0, 0, 0));
    list.append(std::make_unique<BlockEraseEffect>(7, 7, 0));
    for (int call = 0; call < 10; ++call) list.update(false);
    list.append(std::make_unique<BlockEraseEffect>(4, 0, 2));
    for (int call = 0; call < 40; ++call) list.update(false);
    fill(0);
    list.update(false);
    ASSERT_EQ(list.effects.size(), 1u);
    EXPECT_EQ(list.effects.front()->column, 4);
    EXPECT_TRUE(anythingDrawnAround(4, 0));
    list.clear();
    fill(0);
    list.update(false);
    EXPECT_FALSE(anythingDrawnAround(4, 0));
}

TEST_F(BlockEffectsTest, RingsTurnThreeDegreesForEveryRingDrawn) {
    BlockEffectInfo effect;
    effect.angle = -30;
    effect.reset();
    EXPECT_EQ(effect.angle, 0);
    EXPECT_EQ(effect.ringSize, (std::array<int32_t, 3>{20, 20, 20}));
    EXPECT_EQ(effect.ringAlpha, (std::array<int32_t, 3>{255, 255, 255}));
    int ringsDrawn = 0;
    for (int32_t frame = 0; frame < 40; ++frame) {
        SCOPED_TRACE(frame);
        // Ring k shows on the frames 8k to 8k + 16.
        int visible = 0;
        for (int k = 0; k < 3; ++k) visible += frame >= 8 * k && frame <= 8 * k + 16;
        effect.draw(3, 4, 0xFFFFFF, false);
        ringsDrawn += visible;
        EXPECT_EQ(effect.angle, -(3 * ringsDrawn % 90));
        EXPECT_EQ(effect.frameCount, frame + 1);
    }
    // Each ring was drawn 17 times, shrinking by 2 and fading by 15 each time.
    EXPECT_EQ(ringsDrawn, 51);
    EXPECT_EQ(effect.ringSize, (std::array<int32_t, 3>{-14, -14, -14}));
    EXPECT_EQ(effect.ringAlpha, (std::array<int32_t, 3>{0, 0, 0}));
}

TEST_F(BlockEffectsTest, PausedRingEffectKeepsDrawingEveryVisibleRingUnchanged) {
    BlockEffectInfo effect;
    for (int call = 0; call < 17; ++call) effect.draw(0, 0, 0xFFFFFF, false);
    const BlockEffectInfo before = effect;
    fill(0);
    effect.draw(0, 0, 0xFFFFFF, true);
    EXPECT_EQ(effect.angle, before.angle);
    EXPECT_EQ(effect.ringSize, before.ringSize);
    EXPECT_EQ(effect.ringAlpha, before.ringAlpha);
    EXPECT_EQ(effect.frameCount, before.frameCount);
    // Rings 1 and 2 are both drawn: ring 1 is 16 pixels smaller on each side than ring 2.
    EXPECT_TRUE(anythingDrawnAround(0, 0));
}

TEST_F(BlockEffectsTest, RingCornersAreTruncatedTowardZero) {
    // The first ring on cell (0, 0), centre (45, 65): its half-diagonal times
    // cos 45 degrees falls just short of 45, so the corners lie 44 pixels right
    // of the centre and 45 left of it, (0, 20), (89, 20), (89, 109), (0, 109).
    BlockEffectInfo effect;
    effect.draw(0, 0, 0xFFFFFF, false);
    EXPECT_EQ(pixel(89, 65), 0xFFFFFFu);
    EXPECT_EQ(pixel(90, 65), 0u);
    EXPECT_EQ(pixel(0, 65), 0xFFFFFFu);
    EXPECT_EQ(pixel(45, 20), 0xFFFFFFu);
    EXPECT_EQ(pixel(45, 19), 0u);
    EXPECT_EQ(pixel(45, 109), 0xFFFFFFu);
    EXPECT_EQ(pixel(45, 110), 0u);
}

}  // namespace
