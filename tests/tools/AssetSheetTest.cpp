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
        for (const SheetInfo& info : sheetInfos())
            images()[info.id] = readPng(assetPath(info.file));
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

TEST_F(AssetSheetTest, RectanglesTheGameDerivesAreInTheTable) {
    struct Case {
        const char* name;
        int x, y, w, h;
    };
    const Case cases[] = {
        {"combo digit 0", 0, 0, 36, 55},     {"combo digit 9", 324, 0, 36, 55},
        {"level digit 9", 270, 425, 30, 49}, {"level-up letter 6", 258, 141, 43, 49},
        {"cursor", 360, 0, 106, 106},        {"logo", 0, 0, 51, 59},
        {"pause letter 4", 316, 55, 24, 52}, {"game-over letter 7", 252, 190, 36, 67},
        {"digit grey 9", 144, 397, 16, 28},  {"result digit 9", 144, 478, 16, 28},
        {"list digit 9", 423, 144, 18, 28},  {"menu item QUIT", 0, 153, 133, 26},
        {"field window", 20, 40, 400, 400},
    };
    for (const Case& c : cases) {
        const AssetRect& r = findAssetRect(c.name);
        EXPECT_EQ((std::array<int, 4>{r.x, r.y, r.w, r.h}),
                  (std::array<int, 4>{c.x, c.y, c.w, c.h}))
            << c.name;
    }
    EXPECT_THROW(findAssetRect("no such piece"), std::out_of_range);
}

TEST_F(AssetSheetTest, EveryRectangleLiesInsideItsSheetAndOverlapsNoOther) {
    const auto& layout = assetLayout();
    for (size_t i = 0; i < layout.size(); ++i) {
        const AssetRect& a = layout[i];
        const SheetInfo& info = sheetInfo(a.sheet);
        EXPECT_TRUE(a.x >= 0 && a.y >= 0 && a.w > 0 && a.h > 0 && a.x + a.w <= info.width &&
                    a.y + a.h <= info.height)
            << a.name;
        for (size_t j = i + 1; j < layout.size(); ++j) {
            const AssetRect& b = layout[j];
            if (a.sheet != b.sheet) continue;
            bool apart =
                a.x + a.w <= b.x || b.x + b.w <= a.x || a.y + a.h <= b.y || b.y + b.h <= a.y;
            EXPECT_TRUE(apart) << a.name << " overlaps " << b.name;
        }
    }
}

TEST_F(AssetSheetTest, EveryPictureHasVisiblePixels) {
    for (const AssetRect& r : assetLayout()) {
        if (!r.visible) continue;
        const RgbaImage& img = sheet(r.sheet);
        int opaque = 0;
        for (int y = r.y; y < r.y + r.h; ++y)
            for (int x = r.x; x < r.x + r.w; ++x) opaque += img.alpha(x, y) > 0;
        // Lettering and shapes cover a fair part of their box, not a stray pixel.
        EXPECT_GE(opaque * 10, r.w * r.h) << r.name;
    }
}

TEST_F(AssetSheetTest, LettersAndDigitsOfARowAreAllDifferent) {
    const char* rows[] = {"combo digit",     "count digit",  "reached digit",   "digit red",
                          "digit grey",      "level digit",  "result digit",    "list digit",
                          "level-up letter", "pause letter", "game-over letter"};
    for (const char* row : rows) {
        std::vector<const AssetRect*> members;
        for (const AssetRect& r : assetLayout())
            if (r.name.rfind(std::string(row) + " ", 0) == 0 &&
                r.name.size() <= std::string(row).size() + 2)
                members.push_back(&r);
        ASSERT_GE(members.size(), 5u) << row;
        const RgbaImage& img = sheet(members[0]->sheet);
        for (size_t i = 0; i < members.size(); ++i) {
            for (size_t j = i + 1; j < members.size(); ++j) {
                if (members[i]->text == members[j]->text) continue;  // "LEVEL" repeats letters
                int differing = 0;
                for (int y = 0; y < members[i]->h; ++y)
                    for (int x = 0; x < members[i]->w; ++x)
                        differing += std::abs(img.alpha(members[i]->x + x, members[i]->y + y) -
                                              img.alpha(members[j]->x + x, members[j]->y + y)) > 64;
                EXPECT_GT(differing, 4) << members[i]->name << " looks like " << members[j]->name;
            }
        }
    }
}

TEST_F(AssetSheetTest, FrameIsTransparentExactlyOverTheField) {
    const RgbaImage& img = sheet(SheetId::Frame);
    for (int y = 0; y < img.height; ++y) {
        for (int x = 0; x < img.width; ++x) {
            bool inside = x >= fieldWindow.x1 && x < fieldWindow.x2 && y >= fieldWindow.y1 &&
                          y < fieldWindow.y2;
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
