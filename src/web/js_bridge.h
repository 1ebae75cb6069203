#pragma once
// The page's side of the browser front end: functions written in JavaScript
// (library_tallowby.js) that the module calls. Coordinates are the canvas's
// device pixels; colours are 0..1 with the opacity in a.

#include <cstdint>

extern "C" {

// --- drawing on the page's canvas ------------------------------------------------
// Starts a frame: later drawing stays inside the clip rectangle (the
// table), and `fill` paints the bar colour: 0 nowhere, 1 outside the clip
// rectangle, 2 everywhere.
void twjs_begin_frame(float clip_x, float clip_y, float clip_w, float clip_h, float r, float g, float b, int fill);
// Narrows this frame's drawing to `count` rectangles (x, y, w, h each): the
// parts of the table that changed since the last frame.
void twjs_damage(const float* rects, int count);
// Ends a frame: the page puts what was drawn on screen.
void twjs_end_frame();
void twjs_fill_rect(float x, float y, float w, float h, float r, float g, float b, float a);
// A picture: straight-alpha RGBA bytes, kept by the page under the id it returns.
int twjs_image_make(int w, int h, const std::uint8_t* rgba);
void twjs_image_drop(int id);
// Draws picture `id` centred at (cx, cy), w × h pixels, turned `degrees`
// clockwise, mirrored by `flip` (1 across, 2 up and down), tinted by (r, g, b)
// and faded to `a`.
void twjs_image_draw(int id, float cx, float cy, float w, float h, float degrees, int flip, float r, float g, float b,
                     float a);
// Text in the page's font at `px` pixels: the width of one line, and a text
// (lines centred, broken at '\n') centred at (cx, cy), squeezed across by
// `squeeze`.
int twjs_text_width(const char* text, int px);
void twjs_text_draw(const char* text, int px, float cx, float cy, float squeeze, float degrees, int flip, float r,
                    float g, float b, float a);
// The coverage of a text in white, for the pictures: writes its size and
// returns a buffer of w × h bytes made with malloc (the caller frees it), or
// null.
std::uint8_t* twjs_glyph_mask(const char* text, int px, int* w, int* h);
// One spark of the fireworks, added onto what is drawn by its colour.
void twjs_spark(float cx, float cy, float size, float r, float g, float b, float a);

// --- sound ----------------------------------------------------------------------
void twjs_clip(const char* name, const std::int16_t* samples, int count, int rate);
void twjs_play(const char* name);

// --- the store (IndexedDB) ------------------------------------------------------
// Writes gathered for one transaction, committed by twjs_store_commit.
void twjs_store_put_int(const char* key, std::int32_t value);
void twjs_store_put_float(const char* key, double value);
void twjs_store_put_text(const char* key, const char* value);
void twjs_store_commit();
// 1 while the page's store keeps what is written: no transaction has failed
// since the last one that succeeded, and the database is open.
int twjs_store_keeping();

// --- the rest of the device ---------------------------------------------------------
void twjs_open_url(const char* url);
void twjs_log(const char* line);
// The user's files (analytics, the reminder schedule) changed: copy them to
// the browser's storage.
void twjs_files_changed();
}
