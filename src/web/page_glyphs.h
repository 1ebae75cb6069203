#pragma once
// A text's coverage in the page's font, drawn by the page (or the drawing
// worker) on a canvas of its own: the glyphs of the pictures that carry
// letters.

#include <string>

#include "art/raster.h"

namespace tallowby {

// Empty when the page cannot draw it.
art::Mask page_glyph_mask(const std::string& text, int px);

}  // namespace tallowby
