#include "layout/AssetLayout.h"

namespace layout {

std::string pieceName(const Piece& piece) {
    std::string name(piece.name);
    if (piece.colour >= 0) name += std::string(" ") + colourNames[size_t(piece.colour)];
    if (piece.number >= 0) name += " " + std::to_string(piece.number);
    return name;
}

}  // namespace layout
