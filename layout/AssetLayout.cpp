#include "layout/AssetLayout.h"

namespace layout {

std::string pieceName(const Piece& piece) {
    // Appended piece by piece: GCC 12 at -O3 takes `" " + std::string` for an overlapping copy.
    std::string name(piece.name);
    if (piece.colour >= 0) name.append(" ").append(colourNames[size_t(piece.colour)]);
    if (piece.number >= 0) name.append(" ").append(std::to_string(piece.number));
    return name;
}

}  // namespace layout
