#include "game/play/RotatingBlockInfo.h"

void RotatingBlockInfo::set(const std::array<BlockInfo*, gridCellCount>& cells,
                            int32_t newGridColumn, int32_t newGridRow) {
    const int32_t c = newGridColumn;
    const int32_t r = newGridRow;
    topLeft = cells[gridIndex(c, r)];
    topRight = cells[gridIndex(c + 1, r)];
    bottomRight = cells[gridIndex(c + 1, r + 1)];
    bottomLeft = cells[gridIndex(c, r + 1)];
    gridColumn = c;
    gridRow = r;
}
