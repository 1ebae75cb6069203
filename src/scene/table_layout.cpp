#include "scene/table_layout.h"

#include <algorithm>
#include <cmath>

namespace tallowby::layout {

namespace {

constexpr float kMargin = 16;
constexpr float kGap = 20;
constexpr float kFanStep = 55;      // the waste fan across (portrait): the left 55 units of a card show its index
constexpr float kFanDown = strip_min;  // the waste fan down (landscape)

// Portrait: the score line, the top row, the columns, the control bar.
constexpr float kPortraitW = 1320;
constexpr float kHudCaptionY = 135, kHudValueY = 190, kDailyY = 252;
constexpr float kTopRowY = 400;
constexpr float kColumnTop = portrait_column_top;
constexpr float kBarBelow = 51;     // from the bar's buttons to the bottom edge: room for their words
constexpr float kBarGap = 16;       // between the columns and the bar
constexpr float kPortraitControl = 170;
constexpr int kBarPlaces = 7;       // the six controls and redo

// Landscape: the stock-and-waste strip, the columns, the collectors, the
// strip of the score and the controls.
constexpr float kLeftStrip = 200;
constexpr float kColumnsW = column_pitch * 6 + card_w;
constexpr float kLandscapeControl = 150;
constexpr float kReadoutPitch = 120;
constexpr float kControlRowExtra = 70;  // a row of controls: the button and its words

float right_strip_w(float control) { return std::max(380.0f, 2 * control + 40); }
float landscape_w(float control) {
    return kMargin + kLeftStrip + kGap + kColumnsW + kGap + card_w + kGap + right_strip_w(control) + kMargin;
}
// Below the banner, the daily challenge's date line across the columns; the
// table starts under it and runs to a thin margin at the bottom.
constexpr float kDailyLine = 44;
constexpr float kBottomMargin = 8;
float landscape_top() { return banner_h + 4 + kDailyLine + 8; }
float landscape_controls_top() { return landscape_top() + 3 * kReadoutPitch; }
float landscape_h(float control) {
    const float columns = landscape_top() + longest_column_h + kBottomMargin;
    const float right = landscape_controls_top() + 3 * (control + kControlRowExtra) + kBottomMargin;
    return std::max(columns, right);
}
constexpr float portrait_h(float control) { return kColumnTop + longest_column_h + kBarGap + control + kBarBelow; }
static_assert(portrait_h(kPortraitControl) == portrait_min_h);

float fit(float w, float h, Vec2 need) { return std::min(w / need.x, h / need.y); }

void portrait(TableLayout& L) {
    const float x0 = (L.canvas.x - kPortraitW) / 2;
    const float c = L.control_size;
    const auto column = [x0](int i) { return x0 + 102 + column_pitch * static_cast<float>(i); };
    for (int i = 0; i < 7; ++i) L.column_x[static_cast<std::size_t>(i)] = column(i);
    for (int i = 0; i < 4; ++i) L.collectors[static_cast<std::size_t>(i)] = {column(i), kTopRowY};
    L.stock = {column(6), kTopRowY};
    for (int i = 0; i < 3; ++i) L.waste[static_cast<std::size_t>(i)] = {column(4) + kFanStep * static_cast<float>(i), kTopRowY};
    L.score = {{column(0) + 60, kHudCaptionY}, {column(0) + 60, kHudValueY}, 300};
    L.moves = {{L.canvas.x / 2, kHudCaptionY}, {L.canvas.x / 2, kHudValueY}, 300};
    L.time = {{column(6) - 60, kHudCaptionY}, {column(6) - 60, kHudValueY}, 300};
    L.daily = {{L.canvas.x / 2, kDailyY}, {900, 44}};
    const float bar_y = L.canvas.y - kBarBelow - c / 2;
    const float step = kPortraitW / kBarPlaces;
    const auto slot = [&](int i) { return Vec2{x0 + step * (static_cast<float>(i) + 0.5f), bar_y}; };
    // Redo takes the place between undo and pause.
    for (int i = 0; i < 6; ++i) L.controls[static_cast<std::size_t>(i)] = slot(i < 5 ? i : i + 1);
    L.redo = slot(5);
    L.control_label_dy = c / 2 + 28;
    L.control_label_w = step - 12;
    L.column_top = kColumnTop;
    L.column_bottom = bar_y - c / 2 - kBarGap;
    // The automatic finish shows once the stock and the waste are empty: it
    // takes the waste's place, between the collectors and the stock.
    const float from = column(3) + card_w / 2 + kGap, to = column(6) - card_w / 2 - kGap;
    L.auto_complete = {{(from + to) / 2, kTopRowY}, {to - from, std::max(130.0f, L.touch)}};
    // Just above the bar, across the bottom of the columns.
    L.notice = {{L.canvas.x / 2, bar_y - c / 2 - kBarGap - 55}, {kPortraitW - 80, 110}};
    L.hint_words = {{L.canvas.x / 2, L.column_bottom - 50}, {kPortraitW - 80, 70}};
    const float backdrop_bottom = bar_y - c / 2 - 25;
    L.win_backdrop = {{L.canvas.x / 2, backdrop_bottom / 2}, {L.canvas.x, backdrop_bottom}};
}

void landscape(TableLayout& L) {
    const float c = L.control_size;
    const float x0 = (L.canvas.x - landscape_w(c)) / 2;
    const float top = landscape_top();
    const float left_x = x0 + kMargin + kLeftStrip / 2;
    L.stock = {left_x, top + card_h / 2};
    const float fan_top = top + card_h + kGap + card_h / 2;
    for (int i = 0; i < 3; ++i) L.waste[static_cast<std::size_t>(i)] = {left_x, fan_top + kFanDown * static_cast<float>(i)};
    const float auto_h = std::max(130.0f, L.touch);
    L.auto_complete = {{left_x, fan_top + 2 * kFanDown + card_h / 2 + kGap + auto_h / 2}, {kLeftStrip, auto_h}};
    L.redo = {left_x, L.auto_complete.bottom() + kGap + c / 2};

    const float first = x0 + kMargin + kLeftStrip + kGap + card_w / 2;
    for (int i = 0; i < 7; ++i) L.column_x[static_cast<std::size_t>(i)] = first + column_pitch * static_cast<float>(i);
    L.column_top = top;
    L.column_bottom = L.canvas.y - kBottomMargin;
    L.hint_words = {{first + kColumnsW / 2 - card_w / 2, L.column_bottom - 50}, {kColumnsW, 70}};
    const float collectors_x = first + kColumnsW - card_w / 2 + kGap + card_w / 2;
    // The collectors share the height: from the top, a card and a gap apart.
    for (int i = 0; i < 4; ++i)
        L.collectors[static_cast<std::size_t>(i)] = {collectors_x, top + card_h / 2 + (card_h + kGap) * static_cast<float>(i)};

    const float strip_w = right_strip_w(c);
    const float right_x = collectors_x + card_w / 2 + kGap + strip_w / 2;
    Readout* rows[3] = {&L.score, &L.moves, &L.time};
    for (int i = 0; i < 3; ++i) {
        const float y = top + 24 + kReadoutPitch * static_cast<float>(i);
        *rows[i] = {{right_x, y}, {right_x, y + 50}, strip_w};
    }
    L.daily = {{first + kColumnsW / 2 - card_w / 2, banner_h + 4 + kDailyLine / 2}, {kColumnsW, kDailyLine}};
    // The line under the banner, across the table: the columns reach the
    // bottom edge and the right strip is full, so this is the felt no zone
    // or control uses (the daily challenge's date goes under it while it shows).
    L.notice = {{L.canvas.x / 2, L.daily.centre.y}, {landscape_w(c) - 2 * kMargin, kDailyLine}};
    // Two columns of three, the last row on the bottom edge.
    const float pitch = c + kControlRowExtra;
    const float bottom_row = L.canvas.y - kBottomMargin - (c / 2 + 52);
    const float half = std::max(95.0f, c / 2 + 10);
    for (int i = 0; i < 6; ++i) {
        const int row = i / 2, col = i % 2;
        L.controls[static_cast<std::size_t>(i)] = {right_x + (col == 0 ? -half : half),
                                                   bottom_row - pitch * static_cast<float>(2 - row)};
    }
    L.control_label_dy = c / 2 + 28;
    L.control_label_w = 2 * half - 12;
    // The win panel's backdrop stops short of the controls' strip.
    const float backdrop_right = right_x - strip_w / 2 - kGap / 2;
    L.win_backdrop = {{backdrop_right / 2, L.canvas.y / 2}, {backdrop_right, L.canvas.y}};
}

// Every place's x flipped about the canvas's middle; the fan's slots keep
// their order from left to right.
void mirror(TableLayout& L) {
    L.left_handed = true;
    const auto flip = [&L](Vec2& p) { p.x = L.canvas.x - p.x; };
    for (Vec2& p : L.collectors) flip(p);
    for (float& x : L.column_x) x = L.canvas.x - x;
    flip(L.stock);
    const float fan_left = L.canvas.x - L.waste[2].x, fan_from = L.waste[0].x;
    for (Vec2& p : L.waste) p.x = fan_left + (p.x - fan_from);
    for (Readout* r : {&L.score, &L.moves, &L.time}) {
        flip(r->caption);
        flip(r->value);
    }
    for (Box* b : {&L.daily, &L.auto_complete, &L.hint_words, &L.notice, &L.win_backdrop}) flip(b->centre);
    for (Vec2& p : L.controls) flip(p);
    flip(L.redo);
}

}  // namespace

Box TableLayout::waste_box() const {
    const Vec2 a = waste[0], b = waste[2];
    return {(a + b) * 0.5f, {card_w + std::abs(b.x - a.x), card_h + std::abs(b.y - a.y)}};
}

float TableLayout::panel_factor(Vec2 size, float smallest_button, float smallest_text) const {
    const float room = 0.94f * std::min(canvas.x / size.x, canvas.y / size.y);
    const float legible = legible_css * surface.pixels_per_css / scale / smallest_text;
    const float need = std::max({1.0f, touch / smallest_button, legible});
    return std::min(room, need);
}

Vec2 carry_point(const TableLayout& from, const TableLayout& to, Vec2 p) {
    const auto near = [](Vec2 a, Vec2 b) { return std::abs(a.x - b.x) < 0.5f && std::abs(a.y - b.y) < 0.5f; };
    if (near(p, from.pause_rest)) return to.pause_rest;
    if (near(p, from.centre)) return to.centre;
    // The fan's slots first: they lie on top of each other's boxes.
    for (std::size_t i = 0; i < 3; ++i)
        if (near(p, from.waste[i])) return to.waste[i];
    const auto within = [p](const Box& b) {
        return std::abs(p.x - b.centre.x) <= b.size.x / 2 && std::abs(p.y - b.centre.y) <= b.size.y / 2;
    };
    if (within(from.stock_box())) return to.stock + (p - from.stock);
    for (std::size_t i = 0; i < 3; ++i)
        if (within(Box{from.waste[i], {card_w, card_h}})) return to.waste[i] + (p - from.waste[i]);
    for (int i = 0; i < 4; ++i)
        if (within(from.collector_box(i))) return to.collectors[static_cast<std::size_t>(i)] + (p - from.collectors[static_cast<std::size_t>(i)]);
    for (int c = 0; c < 7; ++c) {
        const Box b = from.play_box(c);
        if (within({b.centre, {b.size.x, b.size.y + card_h}})) {
            const float down = std::min(p.y - from.column_top, to.column_bottom - to.column_top);
            return {to.column_x[static_cast<std::size_t>(c)] + (p.x - b.centre.x), to.column_top + down};
        }
    }
    return {p.x * to.canvas.x / from.canvas.x, p.y * to.canvas.y / from.canvas.y};
}

TableLayout lay_out(const Surface& surface, bool left_handed) {
    TableLayout L;
    if (surface.width <= 0 || surface.height <= 0) {
        L.surface = {static_cast<int>(canvas_w), static_cast<int>(canvas_h), 1};
        return lay_out(L.surface, left_handed);
    }
    L.surface = surface;
    const float w = static_cast<float>(surface.width), h = static_cast<float>(surface.height);
    const float ppc = surface.pixels_per_css > 0 ? surface.pixels_per_css : 1;
    L.surface.pixels_per_css = ppc;
    // The controls grow to a touch target, which needs the scale, which
    // depends on the controls' size: twice round settles it.
    float pc = kPortraitControl, lc = kLandscapeControl;
    float ps = 0, ls = 0;
    for (int round = 0; round < 2; ++round) {
        ps = fit(w, h, {kPortraitW, portrait_h(pc)});
        ls = fit(w, h, {landscape_w(lc), landscape_h(lc)});
        pc = std::max(kPortraitControl, std::ceil(touch_css * ppc / ps));
        lc = std::max(kLandscapeControl, std::ceil(touch_css * ppc / ls));
        // The bar holds its places across the portrait width.
        pc = std::min(pc, kPortraitW / kBarPlaces - 8);
    }
    L.arrangement = ls > ps ? Arrangement::landscape : Arrangement::portrait;
    L.scale = L.arrangement == Arrangement::landscape ? ls : ps;
    L.control_size = L.arrangement == Arrangement::landscape ? lc : pc;
    L.canvas = {w / L.scale, h / L.scale};
    L.touch = touch_css * ppc / L.scale;
    L.text_factor = std::max(1.0f, legible_css * ppc / (smallest_font * L.scale));
    L.strip = std::clamp(L.touch, strip_open_min, strip_open_max);
    L.centre = L.canvas * 0.5f;
    L.pause_rest = {L.centre.x, L.canvas.y + 1000};
    if (L.arrangement == Arrangement::landscape)
        landscape(L);
    else
        portrait(L);
    if (left_handed) mirror(L);
    return L;
}

}  // namespace tallowby::layout
