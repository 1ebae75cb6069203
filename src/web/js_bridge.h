#pragma once
// The page's side of the browser front end: functions written in JavaScript
// (library_tallowby.js) that the module calls. Coordinates are the canvas's
// device pixels; colours are 0..1 with the opacity in a.

#include <cstdint>

extern "C" {

// --- drawing on the page's canvas ------------------------------------------------
// One whole frame: `count` numbers of operations, each its code and then its
// arguments (the codes below), and the frame's texts, each ended by a zero
// byte, named by their order. The page puts the frame on screen.
//   begin   clip x, y, w, h, r, g, b, fill: later drawing stays inside the
//           clip rectangle (the table); `fill` paints the bar colour: 0
//           nowhere, 1 outside the clip rectangle, 2 everywhere
//   damage  n, then n rectangles (x, y, w, h): the frame's drawing stays in
//           them (the parts of the table that changed since the last frame)
//   fill    x, y, w, h, r, g, b, a
//   picture id, cx, cy, w, h, degrees, flip, r, g, b, a: picture `id`
//           centred at (cx, cy), w × h pixels, turned `degrees` clockwise,
//           mirrored by `flip` (1 across, 2 up and down), tinted by (r, g, b)
//           and faded to `a`
//   text    text, px, cx, cy, squeeze, degrees, flip, r, g, b, a: a text
//           (lines centred, broken at '\n') in the page's font at `px`
//           pixels, centred at (cx, cy), squeezed across by `squeeze`
//   spark   cx, cy, size, r, g, b, a: one spark of the fireworks, added onto
//           what is drawn by its colour
inline constexpr float kOpBegin = 0, kOpDamage = 1, kOpFill = 2, kOpPicture = 3, kOpText = 4, kOpSpark = 5;
void twjs_frame(const float* ops, int count, const char* texts, int text_bytes);
// A picture: straight-alpha RGBA bytes, kept by the page under the id it returns.
int twjs_image_make(int w, int h, const std::uint8_t* rgba);
void twjs_image_drop(int id);
// True (1) when the page's drawing worker draws the pictures itself, with the
// art code of its own module (pictures_main.cpp), when each is first drawn.
int twjs_pictures_named();
// Such a picture by name: `w` × `h` pixels of picture `name` for a node of
// lw × lh units at `ppu` pixels a unit; kept by the page under the id it
// returns. With `sides` over 0 the picture is kept narrow and drawn with
// the columns between its `sides` pixels at either side stretched
// (art::narrow_sprite).
int twjs_picture_named(const char* name, float lw, float lh, float ppu, int w, int h, int sides);
// The width of one line of text in the page's font at `px` pixels.
int twjs_text_width(const char* text, int px);
// The coverage of a text in white, for the pictures: writes its size and
// returns a buffer of w × h bytes made with malloc (the caller frees it), or
// null.
std::uint8_t* twjs_glyph_mask(const char* text, int px, int* w, int* h);

// --- sound ----------------------------------------------------------------------
void twjs_clip(const char* name, const std::int16_t* samples, int count, int rate);
void twjs_play(const char* name);
// Whether the page can make sound yet (a first tap has unlocked its audio).
int twjs_sound_unlocked();

// --- the store (IndexedDB) ------------------------------------------------------
// Writes gathered for one transaction, committed by twjs_store_commit.
void twjs_store_put_int(const char* key, std::int32_t value);
void twjs_store_put_float(const char* key, double value);
void twjs_store_put_text(const char* key, const char* value);
void twjs_store_commit();
// 1 while the page's store keeps what is written: no transaction has failed
// since the last one that succeeded, and the database is open (a database
// that went under the page is made anew and written whole before this is 1
// again).
int twjs_store_keeping();

// --- the rest of the device ---------------------------------------------------------
void twjs_open_url(const char* url);
void twjs_log(const char* line);
// What the last move did, in words, for the page's live region.
void twjs_say(const char* words);
// The user's files (analytics, the reminder schedule) changed: copy them to
// the browser's storage.
void twjs_files_changed();
}
