// The sound table: every sound's name and file, in the load order that makes
// their positions the sound indices, and each file named once.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "layout/AssetLayout.h"

namespace {

TEST(SoundTableTest, EverySoundHasItsFileAndKindInLoadOrder) {
    struct Row {
        const char* name;
        const char* file;
        layout::SoundKind kind;
    };
    using enum layout::SoundKind;
    const Row rows[] = {
        {"BgmLevel45", "bgm/01.ogg", Music},    {"BgmLevel15", "bgm/02.ogg", Music},
        {"BgmGameStart", "bgm/03.ogg", Music},  {"BgmLevel30", "bgm/04.ogg", Music},
        {"BgmTitle", "bgm/05.ogg", Music},      {"SeBack", "se/01.wav", Effect},
        {"SeRotate", "se/02.wav", Effect},      {"SeCursorMove", "se/03.wav", Effect},
        {"SeGroupErased", "se/04.wav", Effect}, {"SeConfirm", "se/05.wav", Effect},
        {"SeMenuMove", "se/06.wav", Effect},    {"SeBlinkEnd", "se/07.wav", Effect},
        {"SePause", "se/08.wav", Effect},       {"SeLevelUp", "se/09.wav", Effect},
        {"SeGameOver", "se/10.wav", Effect},
    };
    ASSERT_EQ(layout::soundInfos.size(), std::size(rows));
    std::set<std::string> files;
    for (size_t i = 0; i < std::size(rows); ++i) {
        const layout::SoundInfo& sound = layout::soundInfos[i];
        SCOPED_TRACE(rows[i].name);
        EXPECT_STREQ(sound.name, rows[i].name);
        EXPECT_STREQ(sound.file, rows[i].file);
        EXPECT_EQ(sound.kind, rows[i].kind);
        EXPECT_TRUE(files.insert(sound.file).second) << "named twice: " << sound.file;
    }
}

}  // namespace
