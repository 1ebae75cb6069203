#pragma once
// The canvas fitted into a window or picture: scaled to fit whole, centred,
// with bars on the two sides that are too long.

#include <algorithm>

#include "platform/math.h"

namespace tallowby {

struct Letterbox {
    float scale = 1;   // output pixels per canvas unit
    Vec2 offset;       // output pixel of the canvas's top left corner
    Vec2 canvas;       // canvas size in units
    int out_w = 0, out_h = 0;

    static Letterbox fit(Vec2 canvas, int out_w, int out_h) {
        Letterbox l;
        l.canvas = canvas;
        l.out_w = out_w;
        l.out_h = out_h;
        if (canvas.x <= 0 || canvas.y <= 0 || out_w <= 0 || out_h <= 0) return l;
        l.scale = std::min(static_cast<float>(out_w) / canvas.x, static_cast<float>(out_h) / canvas.y);
        l.offset = {(static_cast<float>(out_w) - canvas.x * l.scale) / 2, (static_cast<float>(out_h) - canvas.y * l.scale) / 2};
        return l;
    }
    Vec2 to_pixels(Vec2 p) const { return {offset.x + p.x * scale, offset.y + p.y * scale}; }
    Vec2 to_canvas(Vec2 px) const { return {(px.x - offset.x) / scale, (px.y - offset.y) / scale}; }
};

}  // namespace tallowby
