#include <gtest/gtest.h>

#include <map>
#include <string>

#include "AssetTestFiles.h"
#include "layout/AssetLayout.h"
#include "tools/ImageCanvas.h"

using namespace tools;
using namespace layout;

namespace {

class AssetSheetTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        for (const SheetInfo& info : sheetInfos) images()[info.id] = readPng(assetPath(info.file));
    }
    static std::map<SheetId, RgbaImage>& images() {
        static std::map<SheetId, RgbaImage> loaded;
        return loaded;
    }
    static const RgbaImage& sheet(SheetId id) { return images().at(id); }
    static const uint8_t* pixel(const RgbaImage& img, int x, int y) {
        return &img.pixels[(size_t(y) * img.width + x) * 4];
    }
};

TEST_F(AssetSheetTest, SheetsHaveTheSizesTheGameCutsFrom) {
    struct Case {
        SheetId id;
        int minWidth;
        int minHeight;
        bool exact;
    };
    const Case cases[] = {{SheetId::Blocks, 648, 864, false},
                          {SheetId::Frame, 640, 480, true},
                          {SheetId::Status, 512, 506, false},
                          {SheetId::TitleBack, 640, 480, true},
                          {SheetId::Title, 500, 371, false}};
    for (const Case& c : cases) {
        const RgbaImage& img = sheet(c.id);
        SCOPED_TRACE(sheetInfo(c.id).file);
        EXPECT_EQ(img.width, sheetInfo(c.id).width);
        EXPECT_EQ(img.height, sheetInfo(c.id).height);
        if (c.exact) {
            EXPECT_EQ(img.width, c.minWidth);
            EXPECT_EQ(img.height, c.minHeight);
        } else {
            EXPECT_GE(img.width, c.minWidth);
            EXPECT_GE(img.height, c.minHeight);
        }
    }
}

TEST_F(AssetSheetTest, EveryPictureHasVisiblePixels) {
    for (const Piece& piece : pieces) {
        if (!piece.visible) continue;
        const RgbaImage& img = sheet(piece.sheet);
        const SheetRect& r = piece.rect;
        int opaque = 0;
        for (int y = r.y; y < r.y + r.h; ++y)
            for (int x = r.x; x < r.x + r.w; ++x) opaque += img.alpha(x, y) > 0;
        // Lettering and shapes cover a fair part of their box, not a stray pixel.
        EXPECT_GE(opaque * 10, r.w * r.h) << pieceName(piece);
    }
}

TEST_F(AssetSheetTest, LettersAndDigitsOfARowAreAllDifferent) {
    struct Row {
        const char* name;
        int colour;
    };
    const Row rows[] = {{"combo digit", -1},
                        {"count digit", -1},
                        {"reached digit", -1},
                        {"digit", 0},
                        {"digit", 5},
                        {"level digit", -1},
                        {"result digit", -1},
                        {"list digit", -1},
                        {"level-up letter", -1},
                        {"pause letter", -1},
                        {"game-over letter", -1}};
    for (const Row& row : rows) {
        std::vector<const Piece*> members;
        for (const Piece& piece : pieces)
            if (piece.name == row.name && piece.colour == row.colour && piece.number >= 0)
                members.push_back(&piece);
        ASSERT_GE(members.size(), 5u) << row.name;
        const RgbaImage& img = sheet(members[0]->sheet);
        for (size_t i = 0; i < members.size(); ++i) {
            for (size_t j = i + 1; j < members.size(); ++j) {
                if (members[i]->text == members[j]->text) continue;  // "LEVEL" repeats letters
                const SheetRect& a = members[i]->rect;
                const SheetRect& b = members[j]->rect;
                int differing = 0;
                for (int y = 0; y < a.h; ++y)
                    for (int x = 0; x < a.w; ++x)
                        differing += std::abs(img.alpha(a.x + x, a.y + y) -
                                              img.alpha(b.x + x, b.y + y)) > 64;
                EXPECT_GT(differing, 4)
                    << pieceName(*members[i]) << " looks like " << pieceName(*members[j]);
            }
        }
    }
}

TEST_F(AssetSheetTest, FrameIsTransparentExactlyOverTheField) {
    const RgbaImage& img = sheet(SheetId::Frame);
    for (int y = 0; y < img.height; ++y) {
        for (int x = 0; x < img.width; ++x) {
            bool inside = x >= fieldWindow.x && x < fieldWindow.x + fieldWindow.w &&
                          y >= fieldWindow.y && y < fieldWindow.y + fieldWindow.h;
            ASSERT_EQ(img.alpha(x, y), inside ? 0 : 255) << "at " << x << ", " << y;
        }
    }
}

TEST_F(AssetSheetTest, TitleBackgroundIsOpaque) {
    const RgbaImage& img = sheet(SheetId::TitleBack);
    for (int y = 0; y < img.height; y += 3)
        for (int x = 0; x < img.width; x += 3) ASSERT_EQ(img.alpha(x, y), 255) << x << ", " << y;
}

TEST_F(AssetSheetTest, BlocksShowTheirColourAndTheGreyRowsAreGrey) {
    const RgbaImage& img = sheet(SheetId::Blocks);
    for (int c = 0; c < blockColourCount; ++c) {
        // On the lower face of the resting block, below the mark in its middle.
        Rgb want = rgbOf(blockColours[size_t(c)]);
        const uint8_t* p = pixel(img, 36, c * 72 + 52);
        EXPECT_EQ(p[3], 255);
        EXPECT_NEAR(p[0], want.r * 0.87, 40) << "colour " << c;
        EXPECT_NEAR(p[1], want.g * 0.87, 40) << "colour " << c;
        EXPECT_NEAR(p[2], want.b * 0.87, 40) << "colour " << c;
        const uint8_t* g = pixel(img, 36, c * 72 + greyRowOffset + 52);
        EXPECT_EQ(g[3], 255);
        EXPECT_LE(std::max({g[0], g[1], g[2]}) - std::min({g[0], g[1], g[2]}), 20);
    }
}

TEST_F(AssetSheetTest, BlockFramesTurnCounterClockwise) {
    // The topmost corner of a square turned counter-clockwise by less than 45 degrees is its
    // former top-right corner, right of the centre; past 45 degrees it lies left of it.
    const RgbaImage& img = sheet(SheetId::Blocks);
    auto topmostX = [&](int frame, int row) {
        for (int y = 0; y < 72; ++y) {
            int sum = 0, n = 0;
            for (int x = 0; x < 72; ++x) {
                if (pixel(img, frame * 72 + x, row * 72 + y)[3] > 200) {
                    sum += x;
                    ++n;
                }
            }
            if (n) return double(sum) / n;
        }
        return -1.0;
    };
    for (int row : {0, 5, 6, 11}) {
        EXPECT_NEAR(topmostX(0, row), 35.5, 1.0) << "row " << row;
        for (int frame : {1, 2, 3}) EXPECT_GT(topmostX(frame, row), 37) << frame;
        for (int frame : {6, 7, 8}) EXPECT_LT(topmostX(frame, row), 34) << frame;
    }
}

}  // namespace
