/*
 * Copies the page's coverage bytes into a mask and frees the page's buffer; a null buffer gives
 * the mask as it was constructed.
 */
#include "web/page_glyphs.h"

#include <cstdint>
#include <cstdlib>

#include "web/js_bridge.h"

namespace tallowby {

art::Mask page_glyph_mask(const std::string& text, int px) {
    art::Mask m;
    int w = 0, h = 0;
    std::uint8_t* bytes = twjs_glyph_mask(text.c_str(), px, &w, &h);
    if (!bytes) return m;
    m.width = w;
    m.height = h;
    m.alpha.assign(bytes, bytes + static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    std::free(bytes);
    return m;
}

}  // namespace tallowby
