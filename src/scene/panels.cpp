/*
 * Builds the date line, the win panel and the statistics panel under the root, and stores the
 * labels to be filled in controller components on the "game" node. Both panels share a shape: a
 * full-canvas node with a backdrop at alpha 0 and a sheet at scale 0, hidden until it is opened.
 * The controllers keep bare pointers to these nodes, so the nodes must not be removed while the
 * controllers run.
 */
#include "scene/panels.h"

#include <array>
#include <string>

#include "platform/graphic.h"
#include "platform/node.h"
#include "scene/scene_building.h"
#include "scene/table_layout.h"
#include "screens/daily_date_label.h"
#include "screens/pop_ups.h"
#include "screens/statistics_panel.h"
#include "screens/win_panel.h"

namespace tallowby {

namespace {

using namespace layout;

using namespace building;

TextLabel& text(Node& parent, const std::string& name, Vec3 position, Vec2 size, const std::string& words,
                float font_size, Color color = {1, 1, 1, 1}) {
    auto& t = make(parent, name, position, size).add_component<TextLabel>();
    t.set_text(words);
    t.set_font_size(font_size);
    t.set_color(color);
    return t;
}

// A plain rectangle (no picture) of one colour that takes every touch on it.
Picture& backdrop(Node& parent, Vec3 position, Vec2 size, Color color) {
    auto& p = make(parent, "backdrop", position, size).add_component<Picture>();
    p.set_color(color);
    return p;
}

// The controllers of these panels live on the always-shown "game" node, so
// they get their frames while the panels are hidden.
Node& controllers(Node& root) {
    Node* game = root.find("game");
    return game ? *game : root;
}

constexpr Color kGold{1.0f, 0.83f, 0.35f, 1};
constexpr Color kDim{0.78f, 0.84f, 0.95f, 1};

}  // namespace

// Made without a place; the arranger finds the line by its name, places it and sets its font
// again.
void build_daily_date(Node& root) {
    auto& label_component = controllers(root).add_component<DailyDateLabel>();
    TextLabel& t = text(root, "daily_date", {}, {900, 44}, "", 34, kGold);
    t.node().set_shown(false);
    label_component.label = &t;
}

void build_win_panel(Node& root) {
    auto& win = controllers(root).add_component<WinPanel>();
    // The backdrop leaves the controls in reach, so the menus can still be
    // opened; the arranger gives it its place.
    Node& panel = make(root, "win_panel", {}, canvas);
    win.panel = &panel;
    win.backdrop = &backdrop(panel, {}, canvas, {0, 0, 0, 0});

    Node& sheet = make(panel, "sheet", {}, {1000, 1300});
    sheet.add_component<Picture>().set_sprite("ui/sheet");
    text(sheet, "title", {0, -520, 0}, {900, 120}, "YOU WON!", 90, kGold);
    struct Row {
        const char* name;
        const char* title;
        TextLabel** value;
        Color color;
    };
    // A row carries the address of the WinPanel field for its value label, so the loop below both
    // lays out the row and connects it to the controller.
    const Row rows[] = {{"time", "TIME", &win.time_value, {1, 1, 1, 1}},
                        {"moves", "MOVES", &win.moves_value, {1, 1, 1, 1}},
                        {"score", "SCORE", &win.score_value, {1, 1, 1, 1}},
                        {"bonus", "TIME BONUS", &win.bonus_value, kGold},
                        {"total", "TOTAL SCORE", &win.total_value, kGold},
                        {"best_score", "BEST SCORE", &win.best_score_value, kDim},
                        {"fewest_moves", "FEWEST MOVES", &win.fewest_moves_value, kDim}};
    // The rows stand at -350, -250, -150, -50 and 50, then after the wider gap at 190 and 290. The
    // last ends at 335 and the button starts at 500 - 81 = 419, so one more row, at 390, would run
    // into it.
    float y = -350;
    for (const Row& r : rows) {
        Node& row = make(sheet, r.name, {0, y, 0}, {900, 90});
        // The title spans -430 to 50 and the value 100 to 440, inside a row that reaches 450 to
        // either side.
        text(row, "title", {-190, 0, 0}, {480, 80}, r.title, 46, r.color);
        *r.value = &text(row, "value", {270, 0, 0}, {340, 80}, "", 50, r.color);
        // The score's three lines belong together; a gap sets the records apart.
        y += r.name == std::string("total") ? 140.0f : 100.0f;
    }
    // PopUps is looked up at the press and not at the build, so it may be made after this panel;
    // while there is none the press does nothing.
    button(sheet, "win_new_game", {0, 500, 0}, {640, kButtonH}, "ui/new_game").on_click = [] {
        if (PopUps::instance) PopUps::instance->new_game();
    };
    sheet.set_scale({0, 0, 0});
    panel.set_shown(false);
    win.sheet = &sheet;
}

void build_statistics_panel(Node& root) {
    auto& stats = controllers(root).add_component<StatisticsPanel>();
    Node& panel = make(root, "stats_panel", {}, canvas);
    stats.panel = &panel;
    stats.backdrop = &backdrop(panel, {}, canvas, {0.02f, 0.05f, 0.04f, 0});

    Node& sheet = make(panel, "sheet", {}, {1240, 1900});
    sheet.add_component<Picture>().set_sprite("ui/sheet");
    text(sheet, "title", {0, -840, 0}, {900, 110}, "STATISTICS", 70, kGold);
    // Centres of the value columns, shared by the headers and the rows so that they line up. At
    // 215 units wide the columns are 17 or 18 units apart, and the first starts at -92.5, clear of
    // the row titles, which end at -165.
    const float columns[3] = {15, 248, 480};
    const char* headers[3] = {"ALL", "DRAW 1", "DRAW 3"};
    Node& header = make(sheet, "header", {0, -700, 0}, {1200, 70});
    for (int c = 0; c < 3; ++c) text(header, headers[c], {columns[c], 0, 0}, {215, 60}, headers[c], 38, kGold);
    const char* column_names[3] = {"all", "draw1", "draw3"};
    // Row r stands at -590 + 135 * r. A ninth row would end at 540, but a tenth, at 625, would run
    // into the close button, which starts at 659.
    float y = -590;
    for (int r = 0; r < StatisticsPanel::kRows; ++r) {
        Node& row = make(sheet, StatisticsPanel::row_name(r), {0, y, 0}, {1200, 100});
        text(row, "title", {-375, 0, 0}, {420, 70}, StatisticsPanel::row_title(r), 40, kDim);
        std::array<TextLabel*, 3> values{};
        for (std::size_t c = 0; c < 3; ++c)
            values[c] = &text(row, column_names[c], {columns[c], 0, 0}, {215, 70}, "", 44);
        // Pushed in the order of the rows, so values[r][c] belongs to row r and to column c: all,
        // draw 1, draw 3.
        stats.values.push_back(values);
        y += 135;
    }
    button(sheet, "close", {0, 740, 0}, {420, kButtonH}, "ui/close").on_click = [&stats] { stats.close_stats(); };
    sheet.set_scale({0, 0, 0});
    panel.set_shown(false);
    stats.sheet = &sheet;

    // Its button, at the right of each menu's title.
    const auto open = [&stats] { stats.open_stats(); };
    // Both menus get a copy of the same handler; a menu that is not in the scene is passed over.
    if (Node* settings = root.find("settings_panel")) button(*settings, "stats", {450, -650, 0}, {kButtonH, kButtonH}, "ui/stats").on_click = open;
    if (Node* pause = root.find("pause_panel")) button(*pause, "stats", {340, -590, 0}, {kButtonH, kButtonH}, "ui/stats").on_click = open;
}

}  // namespace tallowby
