#pragma once
// Where things sit on the table, in layout units, for the surface the front
// end has. A card is always 174 × 240 units; the layout chooses how many
// pixels a unit takes and how many units the canvas spans, so the canvas
// has the surface's own shape and the felt reaches every edge.
//
// Two arrangements, whichever makes the cards larger:
//   portrait:  the score line at the top, the collectors, the waste and the
//              stock in a row, the seven columns below, the control bar at
//              the bottom (seven places: redo has its own, beside undo);
//              spare height goes to the columns;
//   landscape: the stock with the waste fanned down below it on the left
//              (and the redo control under them), the columns, the
//              collectors one above the other, and the score and the
//              controls on the right.
// Every place is data of `TableLayout`, read by the scene's arranger. The
// left-handed table is either arrangement mirrored, every place's x flipped
// (the waste still fans rightwards, so each covered card shows its index).

#include <array>

#include "platform/math.h"
#include "platform/surface.h"

namespace tallowby::layout {

// The portrait canvas a scene starts on before its front end reports a
// surface (the one the engine is made with), and the card.
inline constexpr float canvas_w = 1320;
inline constexpr float canvas_h = 2346;
inline constexpr Vec2 canvas{canvas_w, canvas_h};
inline constexpr float card_w = 174;
inline constexpr float card_h = 240;
inline constexpr float column_pitch = 186;

// The visible strip of a covered face-up card: the corner index (rank over
// suit) lies in the top 56 units, so a strip never gets narrower. A column
// whose cards fit opens its strips to a touch target's height, at least 80
// units and at most two thirds of the card (on a small phone a touch target
// is most of a card); a growing column closes them up evenly. A face-down
// card shows half the strip of a face-up one.
inline constexpr float strip_min = 56;
inline constexpr float strip_open_min = 80;
inline constexpr float strip_open_max = 160;
inline constexpr float face_down_share = 0.5f;
// The longest column the game can build: a King down to an Ace under six
// face-down cards.
inline constexpr int longest_face_down = 6;
inline constexpr int longest_face_up = 13;
// The column height that holds it at the narrowest strips.
inline constexpr float longest_column_h =
    card_h + strip_min * (face_down_share * longest_face_down + (longest_face_up - 1));

// The portrait canvas's smallest height: the score line and the top row,
// the longest column, the control bar with its words.
inline constexpr float portrait_column_top = 560;
inline constexpr float portrait_bar_h = 16 + 170 + 51;
inline constexpr float portrait_min_h = portrait_column_top + longest_column_h + portrait_bar_h;

// The house banner is a strip across the top of the canvas; the table starts below it.
inline constexpr float banner_h = 100;

// The rules every arrangement keeps: a touch target at least 44 CSS pixels
// high, a label at least 10 CSS pixels high.
inline constexpr float touch_css = 44;
inline constexpr float legible_css = 10;
// The smallest text the table draws: the captions over the score and the
// words under the controls.
inline constexpr float smallest_font = 34;

enum class Arrangement { portrait, landscape };

struct Box {
    Vec2 centre, size;
    float left() const { return centre.x - size.x / 2; }
    float right() const { return centre.x + size.x / 2; }
    float top() const { return centre.y - size.y / 2; }
    float bottom() const { return centre.y + size.y / 2; }
    bool overlaps(const Box& o) const {
        return left() < o.right() && o.left() < right() && top() < o.bottom() && o.top() < bottom();
    }
    bool inside(Vec2 area) const {
        return left() >= -0.5f && top() >= -0.5f && right() <= area.x + 0.5f && bottom() <= area.y + 0.5f;
    }
};

// A caption over a value (the score line).
struct Readout {
    Vec2 caption, value;
    float width = 300;
};

struct TableLayout {
    Arrangement arrangement = Arrangement::portrait;
    bool left_handed = false;
    Surface surface;
    float scale = 1;          // surface pixels per unit
    Vec2 canvas = layout::canvas;  // units: the surface's size over `scale`
    float touch = 0;          // units of a 44-CSS-pixel touch target
    float text_factor = 1;    // table text grows by this where it would fall below 10 CSS px
    float strip = strip_open_min;  // a covered face-up card's strip while its column fits

    std::array<Vec2, 4> collectors{};  // centres, in list order
    std::array<float, 7> column_x{};   // centres of the play zones
    float column_top = 0, column_bottom = 0;  // the play zones' rectangle
    Vec2 stock;
    std::array<Vec2, 3> waste{};       // the fan's slots
    Readout score, moves, time;
    Box daily;                          // the daily challenge's date line
    Box notice;                         // a front end's notice line (the store's): over no zone or control
    std::array<Vec2, 6> controls{};     // settings, hint, magic, shuffle, undo, pause
    Vec2 redo;                          // the redo control (no words), shown while there is something to redo
    float control_size = 170;           // the round buttons' diameter
    float control_label_dy = 113;       // their words, below the centre
    float control_label_w = 208;
    Box auto_complete;
    Box hint_words;                     // the hint's words, over the foot of the columns
    Vec2 centre;                        // the panels' centre
    Box win_backdrop;                   // the win panel's backdrop leaves the controls in reach
    Vec2 pause_rest;                    // the hidden pause panel, below the canvas

    Box collector_box(int i) const { return {collectors[static_cast<std::size_t>(i)], {card_w, card_h}}; }
    Box play_box(int c) const {
        return {{column_x[static_cast<std::size_t>(c)], (column_top + column_bottom) / 2},
                {card_w, column_bottom - column_top}};
    }
    Box stock_box() const { return {stock, {card_w, card_h}}; }
    // The waste slots with the cards on them.
    Box waste_box() const;
    Box control_box(int i) const {
        return {controls[static_cast<std::size_t>(i)], {control_size, control_size}};
    }
    Box redo_box() const { return {redo, {control_size, control_size}}; }
    // The gap between two face-up cards of a column, and the tightest one.
    float spacing() const { return strip - card_h; }
    float tightest() const { return strip_min - card_h; }
    // The panels' size factor: fitting `size` (units, at factor 1) into the
    // canvas, and no smaller than makes `smallest_button` a touch target and
    // `smallest_text` legible where the canvas has room for that.
    float panel_factor(Vec2 size, float smallest_button, float smallest_text) const;
};

// The layout for a surface; a surface with no pixels gets the starting
// portrait canvas. `left_handed` mirrors it.
TableLayout lay_out(const Surface& surface, bool left_handed = false);

// Where a canvas point of one layout lies in another: on (or in) a zone, the
// stock or a waste slot, the same spot of it; on the pause panel's resting
// place or the centre, those; elsewhere, the same share of the canvas.
Vec2 carry_point(const TableLayout& from, const TableLayout& to, Vec2 p);

}  // namespace tallowby::layout
