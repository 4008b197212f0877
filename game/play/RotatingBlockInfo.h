#pragma once
// The four blocks of the group turned last; held until the next turn, also across games.

#include <array>
#include <cstdint>

#include "game/play/BlockInfo.h"

class RotatingBlockInfo {
public:
    virtual ~RotatingBlockInfo() = default;
    // Records the group whose top-left cell is (gridColumn, gridRow), after its
    // four cell pointers have been turned in the grid.
    void set(const std::array<BlockInfo*, gridCellCount>& cells, int32_t newGridColumn,
             int32_t newGridRow);

    BlockInfo* topLeft = nullptr;
    BlockInfo* topRight = nullptr;
    BlockInfo* bottomRight = nullptr;
    BlockInfo* bottomLeft = nullptr;
    int32_t gridColumn = 0;
    int32_t gridRow = 0;
};
