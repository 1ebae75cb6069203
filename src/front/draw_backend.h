#pragma once
// The drawing table: what a front end implements so that the shared painter
// (front/painter.h) can put a frame of the table on its surface. The window
// and the screenshot implement it on SDL (app/sdl_draw), the browser on its
// canvas (web/canvas_backend); a new front end implements it once and draws
// exactly what they draw.
//
// Every call but the three that answer (make_picture, text_width,
// glyph_mask) only asks for something to be drawn, in order, between
// begin_frame and end_frame, and may be gathered and carried out later: a
// backend may encode the whole frame into one buffer and hand it over at
// end_frame. Coordinates are the surface's pixels, y down; colours are 0..1
// with the opacity in a; turns are degrees, clockwise on screen; `flip` is
// 1 mirrored across, 2 upside down, 3 both.

#include <cstdint>
#include <span>
#include <string>

#include "art/art.h"
#include "platform/math.h"

namespace tallowby::front {

inline constexpr int kDrawBackendVersion = 1;

struct PixelRect {
    float x = 0, y = 0, w = 0, h = 0;
};

struct FrameStart {
    enum class Fill {
        nothing,        // the last frame stays; only `damage` is drawn again
        outside_table,  // the table's own opaque background covers it: paint only around it
        everything,     // paint the whole surface first
    };
    PixelRect table;  // the table on the surface: everything drawn later stays inside it
    Color surround;   // the colour painted around (and, for `everything`, under) the table
    Fill fill = Fill::everything;
    // With `nothing`: the parts of the table drawn again, in whole pixels;
    // the frame's drawing stays inside them.
    std::span<const PixelRect> damage;
};

class DrawBackend {
public:
    // A picture the backend keeps for the painter; 0 is none.
    using Picture = std::uintptr_t;

    virtual ~DrawBackend() = default;

    // --- the surface ---------------------------------------------------------
    // True when the surface keeps the last frame's pixels, so a frame may
    // draw only what changed (FrameStart::Fill::nothing). A surface that is
    // swapped or cleared on presenting says false and gets whole frames.
    virtual bool keeps_last_frame() const { return false; }
    virtual void begin_frame(const FrameStart& frame) = 0;
    // The frame is complete: show it.
    virtual void end_frame() = 0;
    // The table's scale changed: what the backend keeps at the old one (texts
    // made at a pixel size) will not be asked for again.
    virtual void rescaled() {}

    // --- pictures ------------------------------------------------------------
    // Keeps an image (straight alpha) as a picture; 0 when it cannot.
    virtual Picture make_picture(const art::Image& image) = 0;
    virtual void drop_picture(Picture picture) = 0;
    // Draws a picture stretched over `rect`, turned about its centre, tinted
    // by the colour's r, g, b and faded by its a. `opaque`: the picture has
    // no see-through pixel, is drawn unturned at full opacity, so it may be
    // copied without blending.
    virtual void draw_picture(Picture picture, const PixelRect& rect, float degrees, int flip, Color tint,
                              bool opaque) = 0;
    virtual void fill_rect(const PixelRect& rect, Color colour) = 0;

    // --- text ----------------------------------------------------------------
    // The width in pixels of one line at `px` pixels, 0 when it cannot say.
    virtual int text_width(const std::string& line, int px) = 0;
    // The coverage of a text in the front end's font (for the pictures that
    // carry letters); empty when it cannot.
    virtual art::Mask glyph_mask(const std::string& text, int px) = 0;
    // A text (lines broken at '\n', each centred) at `px` pixels, centred at
    // `centre`, squeezed across by `squeeze`. Unturned and unsqueezed, its
    // corner lies on a whole pixel.
    virtual void draw_text(const std::string& text, int px, Vec2 centre, float squeeze, float degrees, int flip,
                           Color colour) = 0;

    // --- effects -------------------------------------------------------------
    // One spark of the fireworks: a soft round dot `size` pixels across,
    // added onto what is drawn by its colour, at brightness `colour.a`.
    virtual void draw_spark(Vec2 centre, float size, Color colour) = 0;
};

}  // namespace tallowby::front
