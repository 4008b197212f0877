#pragma once
// Where the four cells of a 2x2 group go in a quarter turn. The grid turns its block pointers
// with it; a player that plans turns applies it to plain colours.

// Clockwise each corner takes what stood at the corner before it going round (the top-left
// takes the bottom-left's); counter-clockwise the other way.
template <typename Cell>
void turnGroupCells(Cell& topLeft, Cell& topRight, Cell& bottomRight, Cell& bottomLeft,
                    bool clockwise) {
    Cell oldTopLeft = topLeft;
    if (clockwise) {
        topLeft = bottomLeft;
        bottomLeft = bottomRight;
        bottomRight = topRight;
        topRight = oldTopLeft;
    } else {
        topLeft = topRight;
        topRight = bottomRight;
        bottomRight = bottomLeft;
        bottomLeft = oldTopLeft;
    }
}
