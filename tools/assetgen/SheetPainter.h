#pragma once

#include "layout/AssetLayout.h"
#include "tools/ImageCanvas.h"

namespace tools {

// Paints one whole sheet: every piece of the layout table at its rectangle.
ImageCanvas paintSheet(layout::SheetId id);

// Every sheet side by side on a checkerboard, each rectangle of the table outlined and named.
ImageCanvas paintContactSheet(const std::array<const ImageCanvas*, 5>& sheets);

}  // namespace tools
