/*
 * Builds the redo control, the hint's light and words, and the further panels, and ties them to
 * components on the "game" node, or on the root when there is none. The builders hand each
 * controller pointers to its nodes and give the buttons handlers that refer back to the
 * controller, so both must live equally long. The controls come first, since the win panel's
 * dimming looks up the redo node; the arranger is told of the panels last, because it records
 * their finished contents. Positions are measured from the parent's centre, with y growing
 * downwards.
 */
#include "scene/help_scene.h"

#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "base/pref_keys.h"
#include "platform/graphic.h"
#include "platform/node.h"
#include "scene/scene_building.h"
#include "scene/table_arranger.h"
#include "scene/table_layout.h"
#include "moves/safe_home.h"
#include "moves/show_me.h"
#include "moves/winning_hint.h"
#include "screens/calendar_panel.h"
#include "screens/choices_panel.h"
#include "screens/confirm_panel.h"
#include "screens/statistics_panel.h"
#include "screens/win_panel.h"
#include "table/game_manager.h"

namespace tallowby {

namespace {

using namespace building;
using namespace layout;

constexpr float kCalendarW = 1240;
// With 162-unit buttons a step is 170, so seven columns take 6 * 170 + 162 = 1182 units and fit
// the 1240-unit sheet.
constexpr float kDayStep = kButtonH + 8;
// The pause panel's column of buttons, which "Show me" ends.
constexpr float kPauseFirst = -420;
// "Show me" takes the sixth place, -420 + 5 * 175 = 455, so both numbers must agree with the
// column the pause panel already has.
constexpr float kPauseStep = 175;

constexpr Color kGold{1.0f, 0.83f, 0.35f, 1};
constexpr Color kDim{0.78f, 0.84f, 0.95f, 1};

TextLabel& words(Node& parent, const std::string& name, Vec3 position, Vec2 size, const std::string& text,
                 float font_size, Color color) {
    auto& t = make(parent, name, position, size).add_component<TextLabel>();
    t.set_text(text);
    t.set_font_size(font_size);
    t.set_color(color);
    return t;
}

// A panel over the whole canvas: a backdrop that takes every touch, and a
// sheet that scales in; both hidden until opened.
Node& sheet_panel(Node& root, SheetPanel& controller, const std::string& name, Vec2 sheet_size,
                  const std::string& title) {
    // The backdrop is added before the sheet so that it lies behind it. It starts at alpha 0 and
    // the sheet at scale 0, the state from which the controller opens them through the three
    // pointers stored here.
    Node& panel = make(root, name, {}, canvas);
    controller.panel = &panel;
    auto& backdrop = make(panel, "backdrop", {}, canvas).add_component<Picture>();
    backdrop.set_color({0.02f, 0.05f, 0.04f, 0});
    controller.backdrop = &backdrop;
    Node& sheet = make(panel, "sheet", {}, sheet_size);
    sheet.add_component<Picture>().set_sprite("ui/sheet");
    // The title's centre is 90 units below the top edge: on the 640-unit confirmation sheet, -320
    // + 90 = -230.
    words(sheet, "title", {0, -sheet_size.y / 2 + 90, 0}, {sheet_size.x - 100, 100}, title, 64, kGold);
    sheet.set_scale({0, 0, 0});
    panel.set_shown(false);
    controller.sheet = &sheet;
    return sheet;
}

// The handler is copied into the button, so an option need not outlive the build.
struct Option {
    const char* name;
    const char* sprite;
    std::function<void()> choose;
};

// One choice: its title over its options, with the highlight that marks the
// chosen one.
void choice_row(Node& sheet, const std::string& name, float y, const std::string& title,
                const std::vector<Option>& options, Node*& light, std::vector<Node*>& positions) {
    // `light` and `positions` are the controller's own fields: they receive the highlight and, in
    // the order of the options, the button nodes. Positions are appended, so a row built twice for
    // one controller would list its buttons twice.
    Node& row = make(sheet, name, {0, y, 0}, {1100, 280});
    words(row, "title", {0, -110, 0}, {1000, 70}, title, 44, kDim);
    // Centres the options on the row: three stand at -340, 0 and 340, two at -220 and 220. At 300
    // units wide the buttons leave gaps of 40 and 140.
    const float step = options.size() == 3 ? 340.0f : 440.0f;
    const float first = -step * static_cast<float>(options.size() - 1) / 2;
    // Made before the buttons so that it lies under them, and 30 units larger both ways so that
    // its rim shows round the chosen one.
    Node& highlight = make(row, "highlight", {}, {330, kButtonH + 30});
    picture(highlight, "ui/highlight", false);
    light = &highlight;
    for (std::size_t i = 0; i < options.size(); ++i) {
        Button& b = button(row, options[i].name, {first + step * static_cast<float>(i), 30, 0}, {300, kButtonH},
                           options[i].sprite);
        b.on_click = options[i].choose;
        positions.push_back(&b.node());
    }
}

// The further choices' rows, top first.
constexpr const char* kChoiceRows[] = {"easy", "colours", "speed", "safe_home", "left_handed"};
// Counted from the names, so the sheet's heights and the landscape places follow a change to the
// list.
constexpr std::size_t kChoiceCount = std::size(kChoiceRows);

// `light` and `positions` point at fields of the ChoicesPanel, which choice_row fills in when the
// row is built.
struct ChoiceRow {
    const char* title;
    std::vector<Option> options;
    Node** light;
    std::vector<Node*>* positions;
};

// The order must be that of kChoiceRows, since build_choices pairs names and rows by index. A row
// out of order would get another row's node name, and the landscape form finds rows by name.
std::vector<ChoiceRow> choice_rows(ChoicesPanel& choices) {
    // The setter is copied into both handlers because they outlive this call.
    const auto on_off = [](std::function<void(bool)> set) {
        return std::vector<Option>{{"on", "ui/option_on", [set] { set(true); }},
                                   {"off", "ui/option_off", [set] { set(false); }}};
    };
    return {
        {"EASY DEALS ONLY", on_off([&choices](bool on) { choices.set_easy_only(on); }), &choices.easy_light,
         &choices.easy_positions},
        {"FOUR-COLOUR SUITS", on_off([&choices](bool on) { choices.set_four_colour(on); }),
         &choices.colours_light, &choices.colours_positions},
        {"ANIMATION SPEED",
         {{"normal", "ui/option_normal", [&choices] { choices.set_animation_speed(keys::animation_speed_normal); }},
          {"fast", "ui/option_fast", [&choices] { choices.set_animation_speed(keys::animation_speed_fast); }},
          {"off", "ui/option_still", [&choices] { choices.set_animation_speed(keys::animation_speed_off); }}},
         &choices.speed_light, &choices.speed_positions},
        {"SAFE CARDS HOME", on_off([&choices](bool on) { choices.set_safe_home(on); }),
         &choices.safe_home_light, &choices.safe_home_positions},
        {"LEFT-HANDED TABLE", on_off([&choices](bool on) { choices.set_left_handed(on); }),
         &choices.left_handed_light, &choices.left_handed_positions},
    };
}

// Upright, the rows one under the other and the close control under them;
// wide, two rows side by side and the close control in the next place.
constexpr float kChoiceStep = 290;
constexpr float kChoicesWideStep = 310;
// Five rows give 460 + 290 * 5 = 1910 units; the 460 leaves room for the title above the first row
// and the close control below the last.
constexpr float kChoicesH = 460 + kChoiceStep * kChoiceCount;
// The rows and the close control two a place, the last place's buttons 40
// units over the bottom edge.
constexpr float kChoicesWideH = 451 + kChoicesWideStep * static_cast<float>((kChoiceCount + 2) / 2 - 1);
// The centre of place i in two columns, filled left to right and then down, on a sheet h units
// high. With h = 451 + 310 * 2 = 1071, place 4 is on the left of the third line, at -535.5 + 300 +
// 620 = 384.5.
Vec2 wide_place(std::size_t i, float h) {
    return {i % 2 == 0 ? -500.0f : 500.0f, -h / 2 + 300 + kChoicesWideStep * static_cast<float>(i / 2)};
}

void build_choices(Node& root, ChoicesPanel& choices) {
    const std::vector<ChoiceRow> rows = choice_rows(choices);
    // A change to the list of names stops the build here until choice_rows is brought into step;
    // the loop's double bound alone would silently drop the surplus.
    static_assert(kChoiceCount == 5);
    Node& sheet = sheet_panel(root, choices, "choices_panel", {1160, kChoicesH}, "MORE SETTINGS");
    // The rows stand at -605, -315, -25, 265 and 555. That leaves y at 845, so the close control
    // goes to 815 with 59 units of sheet under it.
    float y = -kChoicesH / 2 + 350;
    for (std::size_t i = 0; i < rows.size() && i < kChoiceCount; ++i) {
        const ChoiceRow& r = rows[i];
        choice_row(sheet, kChoiceRows[i], y, r.title, r.options, *r.light, *r.positions);
        y += kChoiceStep;
    }
    button(sheet, "close", {0, y - 30, 0}, {420, kButtonH}, "ui/close").on_click = [&choices] { choices.close(); };
    // Its button, at the left of the settings panel's title.
    if (Node* settings = root.find("settings_panel"))
        button(*settings, "more", {-450, -650, 0}, {kButtonH, kButtonH}, "ui/more").on_click = [&choices] {
            choices.open();
        };
}

void build_confirm(Node& root, ConfirmPanel& confirm) {
    Node& sheet = sheet_panel(root, confirm, "confirm_panel", {1000, 640}, "ARE YOU SURE?");
    // The question's label starts empty and is handed to the controller, so the wording is not
    // fixed by the build.
    confirm.question = &words(sheet, "question", {0, -60, 0}, {900, 80}, "", 46, {1, 1, 1, 1});
    button(sheet, "yes", {-230, 160, 0}, {400, kButtonH}, "ui/yes").on_click = [&confirm] { confirm.confirm(); };
    button(sheet, "no", {230, 160, 0}, {400, kButtonH}, "ui/no").on_click = [&confirm] { confirm.cancel(); };
}

void build_calendar(Node& root, CalendarPanel& calendar) {
    Node& sheet = sheet_panel(root, calendar, "calendar_panel", {kCalendarW, 1720}, "DAILY CHALLENGE");
    // Ten units higher than the -860 + 90 = -770 that sheet_panel gave it, for more room above the
    // month's line.
    sheet.find("title")->set_local_position({0, -780, 0});
    calendar.month_label = &words(sheet, "month", {0, -680, 0}, {1000, 70}, "", 48, kDim);
    const char* kWeekdays[7] = {"MO", "TU", "WE", "TH", "FR", "SA", "SU"};
    // A day is a touch target across and down; seven of them span the sheet.
    constexpr float kLeft = -3 * kDayStep, kTop = -2.5f * kDayStep;
    // The header and the grid share one x, and both use kLeft and kDayStep, which is what keeps
    // the weekday names over their columns. The landscape form has to move the two to the same x
    // as well.
    Node& header = make(sheet, "weekdays", {0, -580, 0}, {kCalendarW - 40, 60});
    for (int w = 0; w < 7; ++w)
        words(header, kWeekdays[w], {kLeft + kDayStep * static_cast<float>(w), 0, 0}, {140, 50}, kWeekdays[w], 34, kDim);
    Node& grid = make(sheet, "days", {0, -40, 0}, {kCalendarW - 40, 6 * kDayStep});
    // Cells run row by row, seven across: cell 9 is column 2 of row 1, at x -510 + 340 = -170 and
    // y -425 + 170 = -255. The grid's height holds six rows.
    for (int c = 0; c < CalendarPanel::kCells; ++c) {
        const auto i = static_cast<std::size_t>(c);
        const Vec3 at_cell{kLeft + kDayStep * static_cast<float>(c % 7), kTop + kDayStep * static_cast<float>(c / 7), 0};
        Button& cell = button(grid, "day_" + std::to_string(c), at_cell, {kButtonH, kButtonH}, "ui/day");
        // The cell number is captured by value, as the loop's variable is gone when the press
        // comes.
        cell.on_click = [&calendar, c] { calendar.play_cell(c); };
        // Added before the number, so the number stays readable on top of the mark, and no hit
        // target, so touches go to the cell itself.
        Node& mark = make(cell.node(), "won", {}, {kButtonH + 4, kButtonH + 4});
        picture(mark, "ui/highlight", false);
        mark.set_shown(false);
        // The three arrays are indexed by the same cell number that the handler passes to
        // play_cell.
        calendar.won_marks[i] = &mark;
        calendar.numbers[i] = &words(cell.node(), "number", {}, {140, 70}, "", 48, {1, 1, 1, 1});
        calendar.cells[i] = &cell;
    }
    calendar.streak_label = &words(sheet, "streak", {0, 560, 0}, {1100, 60}, "", 42, kGold);
    button(sheet, "close", {0, 720, 0}, {420, kButtonH}, "ui/close").on_click = [&calendar] { calendar.close(); };
    // Its button, at the left of the pause panel's title.
    if (Node* pause = root.find("pause_panel"))
        button(*pause, "calendar", {-340, -590, 0}, {kButtonH, kButtonH}, "ui/calendar").on_click = [&calendar] {
            calendar.open();
        };
}

// The pause panel's "Show me", and the sheet over the table that a tap
// anywhere stops it by.
void build_show_me(Node& root, ShowMe& show_me) {
    if (Node* pause = root.find("pause_panel"))
        button(*pause, "show_me", {0, kPauseFirst + 5 * kPauseStep, 0}, {640, kButtonH}, "ui/show_me").on_click =
            [&show_me] { show_me.play_out(); };
    // At alpha 0 the picture cannot be seen but still gives the button an area to be hit in, so it
    // must stay hidden while nothing is being shown, or it would take the table's touches.
    Node& catcher = make(root, "show_me_catcher", {}, canvas);
    auto& p = catcher.add_component<Picture>();
    p.set_color({0, 0, 0, 0});
    catcher.add_component<Button>().on_click = [&show_me] { show_me.stop(); };
    catcher.set_shown(false);
    show_me.catcher = &catcher;
}

// The win panel's two lines, and the controls it dims: those that do
// nothing once the game is won (the menus stay as they are).
void build_win_notes(Node& root, WinPanel& win) {
    // The notes fit into gaps of the win sheet: the first between the title at -520 and the rows
    // from -350, the second between the last row, which ends at 335, and the new-game button,
    // which starts at 419. Moving those means moving these.
    if (Node* sheet = root.find("win_panel/sheet")) {
        win.daily_note = &words(*sheet, "daily_note", {0, -440, 0}, {900, 60}, "", 40, kGold);
        win.best_note = &words(*sheet, "best_note", {0, 385, 0}, {900, 60}, "", 40, kGold);
    }
    // The paths are looked up now, so the control bar and the redo node must exist already; a
    // control that is absent or has no picture is passed over.
    for (const char* control : {"controls/hint", "controls/magic", "controls/shuffle", "controls/undo", "redo"})
        if (Node* n = root.find(control))
            if (auto* p = n->get_component<Picture>()) win.dimmed_controls.push_back(p);
}

}  // namespace

void build_help_controls(Node& root, GameManager& gm) {
    // A node of its own beside the bar, which holds the six labelled
    // controls; the arranger gives it its place.
    Button& redo = button(root, "redo", {}, {kButtonH, kButtonH}, "ui/redo");
    redo.on_click = [&gm] { gm.redo(); };
    // Hidden and out of use from the start, as there is nothing to redo before the first undo.
    redo.set_interactable(false);
    redo.node().set_shown(false);
    gm.redo_button = &redo;

    // The hint that always answers: the table's hint first, then the solver.
    Node* game = root.find("game");
    auto& hint = (game ? *game : root).add_component<WinningHint>();
    (game ? *game : root).add_component<SafeHome>();
    if (Node* control = root.find("controls/hint"))
        if (auto* b = control->get_component<Button>()) b->on_click = [&hint] { hint.hint(); };
    // Left without a place because the arranger puts it on the stock. It covers the whole card
    // there, so as a hit target it would come between a tap and the stock.
    Node& light = make(root, "stock_light", {}, {card_w, card_h});
    auto& p = picture(light, "zone/light", false);
    p.set_opacity(0);
    hint.stock_light = &p;
    hint.words = &words(root, "hint_words", {}, {canvas_w - 80, 70}, "", 42, kGold);
    hint.words->node().set_shown(false);
}

// The order of the calls is the order of drawing: the confirmation comes last so that it lies over
// the other panels. The statistics and win panels must be built already, with their controllers on
// this same node, for their additions to be made.
void build_help_panels(Node& root) {
    Node* game = root.find("game");
    Node& controllers = game ? *game : root;
    build_choices(root, controllers.add_component<ChoicesPanel>());
    // Reset and close are 420 wide at 230 and -230, which leaves 40 units between them.
    if (Node* stats_sheet = root.find("stats_panel/sheet")) {
        if (auto* stats = controllers.get_component<StatisticsPanel>())
            button(*stats_sheet, "reset", {230, 740, 0}, {420, kButtonH}, "ui/reset").on_click = [stats] {
                stats->reset_stats();
            };
        // The close control makes room beside it.
        if (Node* close = stats_sheet->find("close")) close->set_local_position({-230, 740, 0});
    }
    build_calendar(root, controllers.add_component<CalendarPanel>());
    build_show_me(root, controllers.add_component<ShowMe>());
    build_confirm(root, controllers.add_component<ConfirmPanel>());
    if (auto* win = controllers.get_component<WinPanel>()) build_win_notes(root, *win);
}

// Must run after build_help_panels: add_panel records a sheet's contents as they are at the call,
// so a piece added later would not be scaled.
void note_help_panels(TableArranger& arranger) {
    Node& root = *arranger.node().parent();
    using Form = TableArranger::Form;
    if (Node* sheet = root.find("choices_panel/sheet")) {
        const float h = kChoicesWideH;
        // Landscape places are given by path from the sheet. What is inside a row is not listed
        // and moves along with it.
        Form wide{{2000, h}, {{"title", {0, -h / 2 + 90}}}};
        for (std::size_t i = 0; i < kChoiceCount; ++i) wide.moved.push_back({kChoiceRows[i], wide_place(i, h)});
        // With five rows the close control takes place 5, beside the last row, and 30 units lower
        // it is level with that row's buttons, at 414.5. With an even count it would be alone on
        // its line, so it goes to the middle.
        Vec2 close = wide_place(kChoiceCount, h);
        if (kChoiceCount % 2 == 0) close.x = 0;
        wide.moved.push_back({"close", {close.x, close.y + 30}});
        arranger.add_panel(*sheet, kButtonH, 44, wide);
    }
    if (Node* sheet = root.find("calendar_panel/sheet")) {
        // The month's days on the left, their words and the way out on the right.
        Form wide{{1900, 1200},
                  {{"weekdays", {-330, -470}}, {"days", {-330, 70}}, {"title", {580, -300}}, {"month", {580, -150}},
                   {"streak", {580, 150}}, {"close", {580, 350}}}};
        // 34 is the font of the weekday names, the smallest on this sheet, and has to follow a
        // change to it.
        arranger.add_panel(*sheet, kButtonH, 34, wide);
    }
    // Without a landscape form the sheet keeps its upright shape on a wide table and is just
    // scaled.
    if (Node* sheet = root.find("confirm_panel/sheet")) arranger.add_panel(*sheet, kButtonH, 46);
}

}  // namespace tallowby
