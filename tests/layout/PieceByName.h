#pragma once
// The picture table's piece of a name, for the tests that hold rectangles against it.

#include <string_view>

#include "layout/AssetLayout.h"

// Null when no piece has that name.
inline const layout::Piece* findPiece(std::string_view name) {
    for (const layout::Piece& piece : layout::pieces) {
        if (layout::pieceName(piece) == name) return &piece;
    }
    return nullptr;
}
