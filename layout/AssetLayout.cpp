#include "layout/AssetLayout.h"

#include <stdexcept>

namespace layout {

namespace {

constexpr const char* colourNames[6] = {"red", "blue", "orange", "pink", "green", "grey"};

void addRow(std::vector<AssetRect>& out, SheetId sheet, const std::string& prefix, int x0, int y,
            int w, int h, PieceKind kind, std::string_view letters, int indexBase = 0) {
    for (size_t i = 0; i < letters.size(); ++i) {
        std::string text(1, letters[i]);
        out.push_back({sheet, prefix + " " + std::to_string(i), x0 + int(i) * w, y, w, h, kind,
                       indexBase + int(i), text});
    }
}

std::vector<AssetRect> buildLayout() {
    std::vector<AssetRect> r;
    using S = SheetId;
    using K = PieceKind;

    // Block sheet: 9 turning frames per colour, the grey rows 432 pixels lower.
    for (int grey = 0; grey < 2; ++grey) {
        for (int c = 0; c < blockColourCount; ++c) {
            for (int k = 0; k < blockFramesPerRow; ++k) {
                r.push_back({S::Blocks,
                             std::string(grey ? "grey " : "block ") + colourNames[c] + " " +
                                 std::to_string(k),
                             k * blockFrameSize, c * blockFrameSize + grey * greyRowOffset,
                             blockFrameSize, blockFrameSize, K::Block,
                             grey * 54 + c * blockFramesPerRow + k, ""});
            }
        }
    }

    // Frame image: the field shows through this window.
    r.push_back({S::Frame, "field window", fieldWindow.x1, fieldWindow.y1,
                 fieldWindow.x2 - fieldWindow.x1, fieldWindow.y2 - fieldWindow.y1, K::FieldWindow,
                 0, "", false});

    // Status sheet.
    addRow(r, S::Status, "combo digit", 0, 0, 36, 55, K::ComboDigit, "0123456789");
    r.push_back({S::Status, "cursor", 360, 0, 106, 106, K::Cursor, 0, ""});
    r.push_back({S::Status, "bar background", 472, 0, 20, 480, K::BarBackground, 0, ""});
    r.push_back({S::Status, "bar frame", 492, 0, 20, 480, K::BarFrame, 0, ""});
    for (int c = 0; c < blockColourCount; ++c) {
        r.push_back({S::Status, std::string("colour icon ") + colourNames[c], 26 * c, 55, 26, 26,
                     K::ColourIcon, c, ""});
    }
    r.push_back({S::Status, "separator", 156, 55, 10, 23, K::Separator, 0, "/"});
    // The pause word is these five letters side by side.
    addRow(r, S::Status, "pause letter", 220, 55, 24, 52, K::PauseLetter, "PAUSE");
    r.push_back({S::Status, "level label", 155, 81, 60, 28, K::Label, 0, "LEVEL"});
    addRow(r, S::Status, "count digit", 0, 81, 15, 18, K::SmallDigit, "0123456789");
    addRow(r, S::Status, "reached digit", 0, 99, 15, 18, K::SmallDigitReached, "0123456789");
    r.push_back({S::Status, "retry label", 305, 110, 51, 25, K::Label, 1, "Retry"});
    r.push_back({S::Status, "title label", 305, 135, 128, 18, K::Label, 1, "Back to title"});
    r.push_back({S::Status, "selector bar", 305, 153, 160, 32, K::SelectorBar, 0, ""});
    addRow(r, S::Status, "level-up letter", 0, 141, 43, 49, K::LevelUpLetter, "LEVELUP");
    r.push_back({S::Status, "tab background", 305, 185, 55, 23, K::TabBackground, 0, ""});
    r.push_back({S::Status, "tab frame", 360, 185, 55, 23, K::TabFrame, 0, ""});
    r.push_back({S::Status, "bar label", 415, 185, 42, 17, K::LightLabel, 0, "TIME"});
    addRow(r, S::Status, "game-over letter", 0, 190, 36, 67, K::GameOverLetter, "GAMEOVER");
    for (int c = 0; c < blockColourCount; ++c) {
        addRow(r, S::Status, std::string("digit ") + colourNames[c], 0, 257 + 28 * c, 16, 28,
               K::ColourDigit, "0123456789", c * 10);
        r.push_back({S::Status, std::string("count glyph ") + colourNames[c], 160, 257 + 28 * c, 18,
                     22, K::CountGlyph, c, "\xC3\x97"});
    }
    r.push_back({S::Status, "level row label", 178, 257, 45, 17, K::Label, 2, "Level"});
    r.push_back({S::Status, "combo row label", 178, 274, 97, 17, K::Label, 2, "Max combo"});
    r.push_back({S::Status, "total row label", 178, 291, 110, 17, K::Label, 2, "Total erased"});
    r.push_back({S::Status, "score row label", 178, 308, 123, 21, K::Label, 3, "SCORE"});
    addRow(r, S::Status, "level digit", 0, 425, 30, 49, K::LevelDigit, "0123456789");
    r.push_back({S::Status, "level line", 0, 474, 180, 2, K::ThinLine, 0, ""});
    r.push_back({S::Status, "pause line", 0, 476, 300, 2, K::ThinLine, 1, ""});
    addRow(r, S::Status, "result digit", 0, 478, 16, 28, K::ResultDigit, "0123456789");

    // Title background.
    r.push_back({S::TitleBack, "title background", 0, 0, 640, 480, K::Background, 0, ""});

    // Title sheet.
    r.push_back({S::Title, "logo", 0, 0, 51, 59, K::Logo, 0, ""});
    r.push_back({S::Title, "title line A", 51, 0, 299, 35, K::TitleLine, 0, "TILEFALL 2"});
    r.push_back(
        {S::Title, "title line B", 51, 35, 299, 20, K::TitleLine, 1, "Tessavin by Brambleyard"});
    r.push_back({S::Title, "key S", 410, 0, 61, 18, K::KeyLabel, 0, "S key"});
    r.push_back({S::Title, "key Z", 410, 18, 44, 18, K::KeyLabel, 0, "Z key"});
    r.push_back({S::Title, "key V/B", 410, 36, 66, 18, K::KeyLabel, 0, "V / B key"});
    r.push_back({S::Title, "bottom line", 0, 59, 407, 16, K::BottomLine, 0,
                 "\xE2\x86\x91\xE2\x86\x93 choose    S  select    Z  back"});
    const char* items[4] = {"START", "RANKING", "HELP", "QUIT"};
    for (int i = 0; i < 4; ++i) {
        r.push_back({S::Title, std::string("menu item ") + items[i], 0, 75 + 26 * i, 133, 26,
                     K::MenuItem, i, items[i]});
    }
    r.push_back({S::Title, "menu selector", 0, 179, 180, 34, K::MenuSelector, 0, ""});
    r.push_back({S::Title, "help 0", 139, 75, 76, 23, K::HelpLine, 0, "Confirm"});
    r.push_back(
        {S::Title, "help 1", 139, 98, 260, 23, K::HelpLine, 0, "Turn the blocks clockwise"});
    r.push_back({S::Title, "help 2", 139, 121, 56, 23, K::HelpLine, 0, "Back"});
    r.push_back({S::Title, "help 3", 139, 144, 122, 23, K::HelpLine, 0, "Pause"});
    r.push_back({S::Title, "help 4a", 195, 121, 287, 22, K::HelpLine, 1,
                 "Link 5 or more blocks of a colour!"});
    r.push_back(
        {S::Title, "help 4b", 216, 75, 222, 15, K::HelpLine, 2, "Z turns back, arrows move"});
    addRow(r, S::Title, "list digit", 261, 144, 18, 28, K::ListDigit, "0123456789");
    r.push_back({S::Title, "header rank", 180, 167, 48, 19, K::ColumnHeader, 0, "RANK"});
    r.push_back({S::Title, "header score", 180, 186, 52, 19, K::ColumnHeader, 0, "SCORE"});
    r.push_back({S::Title, "header level", 180, 205, 46, 19, K::ColumnHeader, 0, "LEVEL"});
    r.push_back({S::Title, "header combo", 180, 224, 57, 19, K::ColumnHeader, 0, "COMBO"});
    r.push_back(
        {S::Title, "replay prompt", 232, 172, 159, 26, K::ReplayPrompt, 0, "S  Watch replay"});
    r.push_back({S::Title, "arrow up", 400, 172, 28, 16, K::ArrowUp, 0, ""});
    r.push_back({S::Title, "arrow down", 400, 188, 28, 16, K::ArrowDown, 0, ""});
    r.push_back({S::Title, "list bar", 0, 243, 500, 35, K::ListBar, 0, ""});
    r.push_back({S::Title, "logo panel", 0, 278, 300, 93, K::LogoPanel, 0, "TILEFALL 2"});
    return r;
}

}  // namespace

const std::array<SheetInfo, 5>& sheetInfos() {
    static const std::array<SheetInfo, 5> infos = {{
        {SheetId::Blocks, "imgs/blocks.png", 648, 864},
        {SheetId::Frame, "imgs/bk.png", 640, 480},
        {SheetId::Status, "imgs/status.png", 512, 512},
        {SheetId::TitleBack, "imgs/titlebk.png", 640, 480},
        {SheetId::Title, "imgs/title.png", 512, 384},
    }};
    return infos;
}

const SheetInfo& sheetInfo(SheetId id) { return sheetInfos()[size_t(id)]; }

const std::vector<AssetRect>& assetLayout() {
    static const std::vector<AssetRect> layout = buildLayout();
    return layout;
}

const AssetRect& findAssetRect(std::string_view name) {
    for (const AssetRect& r : assetLayout()) {
        if (r.name == name) return r;
    }
    throw std::out_of_range("no asset rectangle named " + std::string(name));
}

const std::array<SoundInfo, 15>& soundInfos() {
    using K = SoundKind;
    static const std::array<SoundInfo, 15> infos = {{
        {"BgmLevel45", "bgm/01.ogg", K::Music, "levels 45 to 59: driving and intense"},
        {"BgmLevel15", "bgm/02.ogg", K::Music, "levels 15 to 29: upbeat"},
        {"BgmGameStart", "bgm/03.ogg", K::Music, "every game start: bright and light"},
        {"BgmLevel30", "bgm/04.ogg", K::Music, "levels 30 to 44: tense"},
        {"BgmTitle", "bgm/05.ogg", K::Music, "title, menu and ranking: calm"},
        {"SeBack", "se/01.wav", K::Effect, "back"},
        {"SeRotate", "se/02.wav", K::Effect, "a turn starts"},
        {"SeCursorMove", "se/03.wav", K::Effect, "the field cursor moved"},
        {"SeGroupErased", "se/04.wav", K::Effect, "a group was found"},
        {"SeConfirm", "se/05.wav", K::Effect, "confirm"},
        {"SeMenuMove", "se/06.wav", K::Effect, "a menu choice moved"},
        {"SeBlinkEnd", "se/07.wav", K::Effect, "blocks ended their blink"},
        {"SePause", "se/08.wav", K::Effect, "pause and resume"},
        {"SeLevelUp", "se/09.wav", K::Effect, "level up"},
        {"SeGameOver", "se/10.wav", K::Effect, "game over"},
    }};
    return infos;
}

}  // namespace layout
