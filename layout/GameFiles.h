#pragma once
// Where the game's files lie, below the folder it plays in (its working directory): the data
// folder holds the asset folder, the save file and the replays. Every path to them is built here
// from one name, at compile time.

#include <array>
#include <cstddef>

namespace layout {

namespace detail {

template <typename Text>
struct TextLength;
template <size_t N>
struct TextLength<char[N]> {
    static constexpr size_t value = N - 1;
};
template <size_t N>
struct TextLength<std::array<char, N>> {
    static constexpr size_t value = N - 1;
};

}  // namespace detail

// The texts one after the other, ending in a zero: string literals or earlier results.
template <typename... Texts>
constexpr auto joinText(const Texts&... texts) {
    std::array<char, (detail::TextLength<Texts>::value + ...) + 1> joined{};
    size_t at = 0;
    auto append = [&](const auto& text) {
        for (size_t i = 0; text[i] != '\0'; ++i) joined[at++] = text[i];
    };
    (append(texts), ...);
    return joined;
}

// The data folder's name, in the folder the game plays in.
inline constexpr char dataFolderName[] = "data";
// The data folder, as the game names its files: "./data".
inline constexpr auto dataFolder = joinText("./", dataFolderName);
// The asset folder, relative to the folder the game plays in: "data/data0" (or the archive
// data/data0.dt beside it).
inline constexpr auto assetFolderPath = joinText(dataFolderName, "/data0");
// The same, as the asset files' names begin: "data/data0/".
inline constexpr auto assetFolder = joinText(assetFolderPath, "/");

}  // namespace layout
