#pragma once

// The one table of every picture the game cuts out of its five image sheets, and the list of
// its sounds, both known at compile time. The generator paints from it, the contact sheet
// outlines it and the tests probe it; the rectangles themselves come from SheetPictures.h,
// from which the game and the title draw.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "layout/SheetPictures.h"

namespace layout {

enum class SheetId { Blocks, Frame, Status, TitleBack, Title };

struct SheetInfo {
    SheetId id;
    const char* file;  // relative to the asset folder
    int width;
    int height;
};

inline constexpr std::array<SheetInfo, 5> sheetInfos = {{
    {SheetId::Blocks, "imgs/blocks.png", 648, 864},
    {SheetId::Frame, "imgs/bk.png", 640, 480},
    {SheetId::Status, "imgs/status.png", 512, 512},
    {SheetId::TitleBack, "imgs/titlebk.png", 640, 480},
    {SheetId::Title, "imgs/title.png", 512, 384},
}};
constexpr const SheetInfo& sheetInfo(SheetId id) { return sheetInfos[size_t(id)]; }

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

inline constexpr std::array<const char*, 6> colourNames = {"red",  "blue",  "orange",
                                                           "pink", "green", "grey"};

// One picture of a sheet. Its name is `name`, then the colour's name when it
// has a colour, then its number when it is one of a numbered series
// ("digit red 3", "cursor", "help 2"); pieceName spells it out.
struct Piece {
    SheetId sheet = SheetId::Blocks;
    SheetRect rect = {};
    PieceKind kind = PieceKind::Block;
    int32_t index = 0;
    std::string_view text;  // lettering shown in the piece, empty when none
    bool visible = true;    // false only for the frame's window, which must stay transparent
    std::string_view name;
    int32_t colour = -1;
    int32_t number = -1;
};

std::string pieceName(const Piece& piece);

namespace detail {

constexpr std::array<Piece, 1> piece(SheetId sheet, std::string_view name, SheetRect rect,
                                     PieceKind kind, int32_t index = 0,
                                     std::string_view text = {}) {
    return {Piece{sheet, rect, kind, index, text, true, name}};
}

// A row of pictures side by side, one letter of `letters` in each.
template <size_t L>
constexpr std::array<Piece, L - 1> row(SheetId sheet, std::string_view name, SheetRect first,
                                       PieceKind kind, const char (&letters)[L],
                                       int32_t indexBase = 0, int32_t colour = -1) {
    std::array<Piece, L - 1> pieces{};
    for (size_t i = 0; i < L - 1; ++i) {
        pieces[i] = Piece{sheet,
                          nthOfRow(first, int32_t(i)),
                          kind,
                          indexBase + int32_t(i),
                          std::string_view(letters + i, 1),
                          true,
                          name,
                          colour,
                          int32_t(i)};
    }
    return pieces;
}

template <size_t... N>
constexpr std::array<Piece, (N + ...)> joined(const std::array<Piece, N>&... parts) {
    std::array<Piece, (N + ...)> all{};
    size_t at = 0;
    ((std::copy(parts.begin(), parts.end(), all.begin() + at), at += N), ...);
    return all;
}

constexpr auto blockPieces() {
    std::array<Piece, 2 * blockColourCount * blockFramesPerRow> pieces{};
    size_t at = 0;
    for (int32_t grey = 0; grey < 2; ++grey) {
        for (int32_t c = 0; c < blockColourCount; ++c) {
            for (int32_t k = 0; k < blockFramesPerRow; ++k) {
                pieces[at++] = Piece{SheetId::Blocks,
                                     {k * blockFrameSize, c * blockFrameSize + grey * greyRowOffset,
                                      blockFrameSize, blockFrameSize},
                                     PieceKind::Block,
                                     grey * 54 + c * blockFramesPerRow + k,
                                     {},
                                     true,
                                     grey ? "grey" : "block",
                                     c,
                                     k};
            }
        }
    }
    return pieces;
}

constexpr auto colourIconPieces() {
    std::array<Piece, blockColourCount> pieces{};
    for (int32_t c = 0; c < blockColourCount; ++c) {
        pieces[size_t(c)] = Piece{SheetId::Status,
                                  nthOfRow(colourIcon, c),
                                  PieceKind::ColourIcon,
                                  c,
                                  {},
                                  true,
                                  "colour icon",
                                  c};
    }
    return pieces;
}

// Per colour: its row of digits, then the glyph in front of a pop-up count.
constexpr auto colourDigitPieces() {
    std::array<Piece, blockColourCount * 11> pieces{};
    size_t at = 0;
    for (int32_t c = 0; c < blockColourCount; ++c) {
        const SheetRect first = nthOfColumn(colourDigit, c, colourDigitRowPitch);
        for (const Piece& digit :
             row(SheetId::Status, "digit", first, PieceKind::ColourDigit, "0123456789", c * 10, c))
            pieces[at++] = digit;
        pieces[at++] = Piece{SheetId::Status,
                             nthOfColumn(countGlyph, c, colourDigitRowPitch),
                             PieceKind::CountGlyph,
                             c,
                             "\xC3\x97",
                             true,
                             "count glyph",
                             c};
    }
    return pieces;
}

constexpr auto menuItemPieces() {
    constexpr std::array<const char*, 4> names = {"menu item START", "menu item RANKING",
                                                  "menu item HELP", "menu item QUIT"};
    constexpr std::array<const char*, 4> words = {"START", "RANKING", "HELP", "QUIT"};
    std::array<Piece, 4> pieces{};
    for (int32_t i = 0; i < 4; ++i) {
        const SheetRect item = nthOfColumn(firstMenuItem, i, menuItemStep);
        pieces[size_t(i)] = Piece{SheetId::Title,   item, PieceKind::MenuItem, i,
                                  words[size_t(i)], true, names[size_t(i)]};
    }
    return pieces;
}

constexpr auto helpLinePieces() {
    constexpr std::array<const char*, 4> texts = {"Confirm", "Turn the blocks clockwise", "Back",
                                                  "Pause"};
    std::array<Piece, 4> pieces{};
    for (int32_t k = 0; k < 4; ++k) {
        pieces[size_t(k)] = Piece{SheetId::Title,
                                  helpLines[size_t(k)],
                                  PieceKind::HelpLine,
                                  0,
                                  texts[size_t(k)],
                                  true,
                                  "help",
                                  -1,
                                  k};
    }
    return pieces;
}

constexpr auto buildPieces() {
    using S = SheetId;
    using K = PieceKind;
    return joined(
        blockPieces(),
        std::array{Piece{S::Frame, fieldWindow, K::FieldWindow, 0, {}, false, "field window"}},
        // Status sheet.
        row(S::Status, "combo digit", comboDigit, K::ComboDigit, "0123456789"),
        piece(S::Status, "cursor", cursor, K::Cursor),
        piece(S::Status, "bar background", barBackground, K::BarBackground),
        piece(S::Status, "bar frame", barFrame, K::BarFrame), colourIconPieces(),
        piece(S::Status, "separator", separator, K::Separator, 0, "/"),
        // The pause word is these five letters side by side.
        row(S::Status, "pause letter", pauseLetter, K::PauseLetter, "PAUSE"),
        piece(S::Status, "level label", levelLabel, K::Label, 0, "LEVEL"),
        row(S::Status, "count digit", countDigit, K::SmallDigit, "0123456789"),
        row(S::Status, "reached digit", reachedDigit, K::SmallDigitReached, "0123456789"),
        piece(S::Status, "retry label", retryLabel, K::Label, 1, "Retry"),
        piece(S::Status, "title label", titleLabel, K::Label, 1, "Back to title"),
        piece(S::Status, "selector bar", selectorBar, K::SelectorBar),
        row(S::Status, "level-up letter", levelUpLetter, K::LevelUpLetter, "LEVELUP"),
        piece(S::Status, "tab background", tabBackground, K::TabBackground),
        piece(S::Status, "tab frame", tabFrame, K::TabFrame),
        piece(S::Status, "bar label", barLabel, K::LightLabel, 0, "TIME"),
        row(S::Status, "game-over letter", gameOverLetter, K::GameOverLetter, "GAMEOVER"),
        colourDigitPieces(),
        piece(S::Status, "level row label", levelRowLabel, K::Label, 2, "Level"),
        piece(S::Status, "combo row label", comboRowLabel, K::Label, 2, "Max combo"),
        piece(S::Status, "total row label", totalRowLabel, K::Label, 2, "Total erased"),
        piece(S::Status, "score row label", scoreRowLabel, K::Label, 3, "SCORE"),
        row(S::Status, "level digit", levelDigit, K::LevelDigit, "0123456789"),
        piece(S::Status, "level line", levelLine, K::ThinLine, 0),
        piece(S::Status, "pause line", pauseLine, K::ThinLine, 1),
        row(S::Status, "result digit", resultDigit, K::ResultDigit, "0123456789"),
        // Title background.
        piece(S::TitleBack, "title background", titleBackground, K::Background),
        // Title sheet.
        piece(S::Title, "logo", logo, K::Logo),
        piece(S::Title, "title line A", titleLineA, K::TitleLine, 0, "TILEFALL 2"),
        piece(S::Title, "title line B", titleLineB, K::TitleLine, 1, "Tessavin by Brambleyard"),
        piece(S::Title, "key S", keyS, K::KeyLabel, 0, "S key"),
        piece(S::Title, "key Z", keyZ, K::KeyLabel, 0, "Z key"),
        piece(S::Title, "key V/B", keyVB, K::KeyLabel, 0, "V / B key"),
        piece(S::Title, "bottom line", bottomLine, K::BottomLine, 0,
              "\xE2\x86\x91\xE2\x86\x93 choose    S  select    Z  back"),
        menuItemPieces(), piece(S::Title, "menu selector", menuSelector, K::MenuSelector),
        helpLinePieces(),
        piece(S::Title, "help 4a", helpLine4a, K::HelpLine, 1,
              "Link 5 or more blocks of a colour!"),
        piece(S::Title, "help 4b", helpLine4b, K::HelpLine, 2, "Z turns back, arrows move"),
        row(S::Title, "list digit", listDigit, K::ListDigit, "0123456789"),
        piece(S::Title, "header rank", columnHeaders[0], K::ColumnHeader, 0, "RANK"),
        piece(S::Title, "header score", columnHeaders[1], K::ColumnHeader, 0, "SCORE"),
        piece(S::Title, "header level", columnHeaders[2], K::ColumnHeader, 0, "LEVEL"),
        piece(S::Title, "header combo", columnHeaders[3], K::ColumnHeader, 0, "COMBO"),
        piece(S::Title, "replay prompt", replayPrompt, K::ReplayPrompt, 0, "S  Watch replay"),
        piece(S::Title, "arrow up", arrowUp, K::ArrowUp),
        piece(S::Title, "arrow down", arrowDown, K::ArrowDown),
        piece(S::Title, "list bar", listBar, K::ListBar),
        piece(S::Title, "logo panel", logoPanel, K::LogoPanel, 0, "TILEFALL 2"));
}

}  // namespace detail

// Every picture of the five sheets, sheet by sheet.
inline constexpr auto pieces = detail::buildPieces();

struct Rgb {
    uint8_t r;
    uint8_t g;
    uint8_t b;
};

constexpr Rgb rgbOf(uint32_t c) { return {uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c)}; }

// Sounds in load order: five music tracks, then ten effects.
enum class SoundKind { Music, Effect };
struct SoundInfo {
    const char* name;
    const char* file;  // relative to the asset folder
    SoundKind kind;
    const char* role;
};
inline constexpr std::array<SoundInfo, 15> soundInfos = {{
    {"BgmLevel45", "bgm/01.ogg", SoundKind::Music, "levels 45 to 59: driving and intense"},
    {"BgmLevel15", "bgm/02.ogg", SoundKind::Music, "levels 15 to 29: upbeat"},
    {"BgmGameStart", "bgm/03.ogg", SoundKind::Music, "every game start: bright and light"},
    {"BgmLevel30", "bgm/04.ogg", SoundKind::Music, "levels 30 to 44: tense"},
    {"BgmTitle", "bgm/05.ogg", SoundKind::Music, "title, menu and ranking: calm"},
    {"SeBack", "se/01.wav", SoundKind::Effect, "back"},
    {"SeRotate", "se/02.wav", SoundKind::Effect, "a turn starts"},
    {"SeCursorMove", "se/03.wav", SoundKind::Effect, "the field cursor moved"},
    {"SeGroupErased", "se/04.wav", SoundKind::Effect, "a group was found"},
    {"SeConfirm", "se/05.wav", SoundKind::Effect, "confirm"},
    {"SeMenuMove", "se/06.wav", SoundKind::Effect, "a menu choice moved"},
    {"SeBlinkEnd", "se/07.wav", SoundKind::Effect, "blocks ended their blink"},
    {"SePause", "se/08.wav", SoundKind::Effect, "pause and resume"},
    {"SeLevelUp", "se/09.wav", SoundKind::Effect, "level up"},
    {"SeGameOver", "se/10.wav", SoundKind::Effect, "game over"},
}};

constexpr int audioRate = 44100;

// Every file the game loads, relative to the asset folder (GameFiles.h): the sheets, then the
// sounds.
inline constexpr auto assetFiles = [] {
    std::array<const char*, sheetInfos.size() + soundInfos.size()> files{};
    size_t at = 0;
    for (const SheetInfo& sheet : sheetInfos) files[at++] = sheet.file;
    for (const SoundInfo& sound : soundInfos) files[at++] = sound.file;
    return files;
}();

}  // namespace layout
