#pragma once
// The game's pictures, drawn by our own code from vector shapes and the
// font's glyphs when they are first needed, at the pixel size the window
// shows them at, so they stay sharp on any screen.
//
// Sprite names are the handles the scene uses: "card/face/S/R",
// "card/mini/S", "card/back/B", "card/empty", "zone/base/play",
// "zone/base/collector", "zone/area", "zone/light", "table/felt", "ui/..."
// and "ads/...". Suits: 1 hearts, 2 spades, 3 diamonds, 4 clubs, so suits 1
// and 3 are red. A name we do not know draws a neutral placeholder.

#include <functional>
#include <string>

#include "art/raster.h"
#include "platform/math.h"

namespace tallowby::art {

// The colours of the pictures; tests look for them on screen.
namespace palette {
inline constexpr Rgba face_light = hex(0xFBF8F1);
inline constexpr Rgba face_shade = hex(0xF1ECE1);
inline constexpr Rgba face_border = hex(0xBDB4A3);
inline constexpr Rgba red = hex(0xD0232B);
inline constexpr Rgba black = hex(0x1E2228);
inline constexpr Rgba gold = hex(0xD9A62E);
inline constexpr Rgba felt_centre = hex(0x2F8C57);
inline constexpr Rgba felt_edge = hex(0x165A39);
// The main colour of each back theme, 0-5.
inline constexpr Rgba backs[6] = {hex(0x1F4E9C), hex(0xA3262E), hex(0x1E7A4C),
                                  hex(0x663C96), hex(0x11798A), hex(0x2E3440)};
inline constexpr Rgba back_border = hex(0xFCFBF8);
}  // namespace palette

inline constexpr float kCardWidth = 174;
inline constexpr float kCardHeight = 240;

// Renders text in white as a coverage mask at a pixel size (the font's em).
using GlyphSource = std::function<Mask(const std::string& text, int pixel_size)>;

struct Sprite {
    Image image;
    bool known = true;       // false: the neutral placeholder for an unknown name
    bool opaque = false;     // every pixel is fully covered (the felt)
    bool invisible = false;  // draws nothing ("zone/area", the hit areas)
};

// The suit of a name's "/S" part and whether it is red.
bool is_red_suit(int suit);

// Draws the named picture for a node of `layout_size` units at
// `pixels_per_unit`. The image is that size in pixels, rounded up.
Sprite draw_sprite(const std::string& name, Vec2 layout_size, float pixels_per_unit, const GlyphSource& glyphs);
// Only rows [first_row, first_row + rows) of that picture (its image keeps
// those alone; Image::band): the same pixels as those rows drawn whole, with
// a band's memory instead of the whole picture's.
Sprite draw_sprite_rows(const std::string& name, Vec2 layout_size, float pixels_per_unit, const GlyphSource& glyphs,
                        int first_row, int rows);

// The straight-alpha bytes (R, G, B, A) of rows [first_row, first_row +
// rows) of a picture: draw_sprite_rows(...).image.to_rgba8(), with the
// felt's bytes written as they are worked out, with no float picture.
struct SpriteBytes {
    int width = 0, height = 0;  // the whole picture's
    int first_row = 0, rows = 0;
    bool known = true;
    std::vector<std::uint8_t> rgba;  // width × rows × 4
};
SpriteBytes draw_sprite_bytes(const std::string& name, Vec2 layout_size, float pixels_per_unit, const GlyphSource& glyphs,
                              int first_row, int rows);

// What draw_sprite will say of a name's picture without drawing it: every
// pixel covered (the felt, the house banner), or nothing drawn (the hit
// areas). A front end that has its pictures drawn elsewhere asks these.
bool sprite_opaque(const std::string& name);
bool sprite_invisible(const std::string& name);
// A picture whose columns are all alike but for those within this many
// units of its left and right sides (0: not such a picture): drawn at any
// width it is the same sides with more or fewer of those middle columns, so
// a front end may keep it drawn narrow and stretch its middle.
float sprite_alike_within(const std::string& name);
// Such a picture for a node `layout_width` units wide, drawn narrow: at
// `layout_width` units it is `w` pixels wide, and its `sides` pixels at
// either side are the whole picture's (their edges fall on the same parts
// of a pixel), every column between them alike. `sides` is 0 when the
// picture is not such or narrowing it saves nothing.
struct NarrowSprite {
    float layout_width = 0;
    int w = 0;
    int sides = 0;
};
NarrowSprite narrow_sprite(const std::string& name, float layout_width, float pixels_per_unit);

// Every name the scene uses today, for tests and the warm-up benchmark.
std::vector<std::string> known_sprite_names();
// The word a menu button of that picture name carries, or null.
const char* menu_word(const std::string& name);

}  // namespace tallowby::art
