#pragma once

// The one table of every picture the game cuts out of its five image sheets, and the list of
// its sounds. The generator paints from it, the contact sheet outlines it and the tests probe it.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace layout {

enum class SheetId { Blocks, Frame, Status, TitleBack, Title };

struct SheetInfo {
    SheetId id;
    const char* file;  // relative to the data folder
    int width;
    int height;
};

const std::array<SheetInfo, 5>& sheetInfos();
const SheetInfo& sheetInfo(SheetId id);

// How a piece is painted; the generator dispatches on it.
enum class PieceKind {
    Block,              // index = colour * 9 + frame; grey rows carry index + 54
    FieldWindow,        // transparent window of the frame image
    ComboDigit,         // index = digit
    SmallDigit,         // panel count digits
    SmallDigitReached,  // the same once a colour reached its target
    ColourDigit,        // index = colour * 10 + digit (pop-up and result digits of one colour)
    CountGlyph,         // index = colour; the mark in front of a pop-up count
    LevelDigit,         // large digits: level number, result and detail score
    ResultDigit,        // dark digits of the result and detail panels
    LevelUpLetter,
    PauseLetter,
    GameOverLetter,
    Label,       // a line of lettering on a light panel
    LightLabel,  // a line of lettering on a dark ground
    ColourIcon,  // index = colour
    Separator,
    Cursor,
    TabBackground,
    TabFrame,
    BarBackground,
    BarFrame,
    ThinLine,
    SelectorBar,
    Logo,
    TitleLine,  // index 0: the big title line, 1: the line under it
    BottomLine,
    MenuItem,
    MenuSelector,
    HelpLine,
    KeyLabel,
    ListDigit,
    ColumnHeader,
    ListBar,
    ArrowUp,
    ArrowDown,
    ReplayPrompt,
    LogoPanel,
    Background,
};

struct AssetRect {
    SheetId sheet;
    std::string name;
    int x;
    int y;
    int w;
    int h;
    PieceKind kind;
    int index;
    std::string text;     // lettering shown in the piece, empty when none
    bool visible = true;  // false only for the frame's window, which must stay transparent
};

const std::vector<AssetRect>& assetLayout();
// Throws std::out_of_range for an unknown name.
const AssetRect& findAssetRect(std::string_view name);

struct Rgb {
    uint8_t r;
    uint8_t g;
    uint8_t b;
};

// The block colours of the field, indexed by colour 0..5.
constexpr std::array<uint32_t, 6> blockColours = {0xC10E0E, 0x4678E8, 0xFF8C00,
                                                  0xF482BB, 0x058106, 0x888888};
inline Rgb rgbOf(uint32_t c) { return {uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c)}; }

// The visible 8x8 field on the play screen: left, top, right and bottom exclusive.
struct ScreenRect {
    int x1;
    int y1;
    int x2;
    int y2;
};
constexpr ScreenRect fieldWindow = {20, 40, 420, 440};
constexpr int blockFrameSize = 72;
constexpr int blockFramesPerRow = 9;
constexpr int blockColourCount = 6;
constexpr int greyRowOffset = 432;

// Sounds in load order: five music tracks, then ten effects.
enum class SoundKind { Music, Effect };
struct SoundInfo {
    const char* name;
    const char* file;  // relative to the data folder
    SoundKind kind;
    const char* role;
};
const std::array<SoundInfo, 15>& soundInfos();

constexpr int audioRate = 44100;

}  // namespace layout
