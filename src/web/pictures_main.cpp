// The drawing worker's own module (page/render_worker.js): the game's art
// code and nothing else, so the worker draws each picture when it is first
// drawn, off the page's thread. Texts on pictures come from the worker's
// canvas in the page's font (twjs_glyph_mask).

#include <emscripten/emscripten.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "art/art.h"
#include "web/page_glyphs.h"

namespace {

// The last band of a picture drawn, read by the worker before it asks for
// the next.
struct Drawn {
    std::int32_t width = 0, height = 0;  // the whole picture's
    std::int32_t known = 0;
    const std::uint8_t* rgba = nullptr;  // straight alpha, width × rows × 4 bytes
    std::int32_t first_row = 0, rows = 0;
};

Drawn& drawn() {
    static Drawn d;
    return d;
}

std::vector<std::uint8_t>& pixels() {
    static std::vector<std::uint8_t> p;
    return p;
}

}  // namespace

extern "C" {

// Draws rows [first_row, first_row + rows) of picture `name` for a node of
// lw × lh units at `ppu` pixels a unit: a large picture is drawn a band at a
// time, so this module's memory (which never shrinks) holds one band's
// floats, not the whole picture's.
EMSCRIPTEN_KEEPALIVE const Drawn* tp_draw(const char* name, float lw, float lh, float ppu, int first_row, int rows) {
    tallowby::art::SpriteBytes s =
        tallowby::art::draw_sprite_bytes(name, {lw, lh}, ppu, &tallowby::page_glyph_mask, first_row, rows);
    pixels() = std::move(s.rgba);
    Drawn& d = drawn();
    d.width = s.width;
    d.height = s.height;
    d.known = s.known ? 1 : 0;
    d.rgba = pixels().data();
    d.first_row = s.first_row;
    d.rows = s.rows;
    return &d;
}

// Lets the last picture's bytes go.
EMSCRIPTEN_KEEPALIVE void tp_forget() { std::vector<std::uint8_t>().swap(pixels()); }
}
