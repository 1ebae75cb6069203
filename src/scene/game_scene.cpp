/*
 * Builds the solitaire table as a node tree in stages and wires buttons and display nodes to the
 * controllers that act on them. The first stage of the table proper creates the controllers and
 * records them, with the layout, in a shared TableBuild; later stages read those pointers, so the
 * order of the stages matters. Most table nodes are made without a place, and the last stage notes
 * the panels' landscape forms and has the arranger place everything. Registration puts a stage in
 * front that finishes reading the deals, which a front end can also advance bit by bit beforehand.
 * A later change of surface goes to the engine first and then to the arranger.
 */
#include "scene/game_scene.h"

#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "ads/ad_mob_manager.h"
#include "deal/deal_library.h"
#include "persistence/stored_values.h"
#include "platform/assets.h"
#include "platform/audio.h"
#include "platform/engine.h"
#include "platform/graphic.h"
#include "platform/log.h"
#include "scene/control_labels.h"
#include "scene/help_scene.h"
#include "scene/panels.h"
#include "scene/scene_building.h"
#include "scene/table_arranger.h"
#include "scene/table_layout.h"
#include "screens/fireworks.h"
#include "screens/pop_ups.h"
#include "screens/rate.h"
#include "screens/statistics_panel.h"
#include "screens/reminders.h"
#include "screens/sounds.h"
#include "table/card.h"
#include "table/card_creator.h"
#include "table/draggable.h"
#include "table/drop_zone.h"
#include "table/game_manager.h"

namespace tallowby {

namespace {

using namespace layout;

// The settings buttons, their landscape grid and the deck's back pictures all loop to this count.
// The row's centring offset of 2.5 and the grid's two rows of three fit six, so a different count
// means changing those as well.
constexpr int kBackThemes = 6;
using namespace building;

Vec3 arranger_at(const TableLayout& L, Vec2 p) { return {p.x - L.canvas.x / 2, p.y - L.canvas.y / 2, 0}; }

// The panels' landscape forms: the settings in two halves, the backs on
// the left; the statistics and the win figures in closer rows.
void note_panels(TableArranger& arranger) {
    // The arranger sits on the "game" node, whose parent is the root that also holds the panels.
    // The parent is used without a test, so the arranger's node must already be in the tree.
    Node& root = *arranger.node().parent();
    using Form = TableArranger::Form;
    if (Node* settings = root.find("settings_panel")) {
        Form wide{{1900, 1000}, {{"title", {-450, -400}}, {"stats", {850, -400}}, {"backs", {-450, 60}},
                                 {"faces", {450, -230}}, {"draws", {450, -30}}, {"sound", {300, 200}},
                                 {"notif", {600, 200}}, {"close", {450, 390}}, {"more", {650, -400}}}};
        // The six backs go from one row to two rows of three. Back 0 lands at {-180, -125}; back 5
        // has column 5 % 3 - 1 = 1 and row 5 / 3 = 1, giving {180, 125}. The division b / 3 has to
        // stay an integer one, or the rows would slant.
        for (int b = 0; b < kBackThemes; ++b)
            wide.moved.push_back({"backs/back_" + std::to_string(b),
                                  {static_cast<float>(b % 3 - 1) * 180.0f, (static_cast<float>(b / 3) - 0.5f) * 250.0f}});
        arranger.add_panel(*settings, kButtonH, 34, wide);
    }
    if (Node* pause = root.find("pause_panel")) {
        // Two columns of three under the title.
        Form wide{{1500, 900}, {{"title", {0, -360}}, {"stats", {600, -360}}, {"calendar", {-600, -360}}}};
        // The names must match the nodes' names. "show_me" is not made with the other pause
        // buttons in build_menus, so this has to run after the help panels are built. The first
        // three names fill the left column and the rest the right: "resume", at index 4, goes to
        // {330, 10}.
        const char* kColumns[] = {"new_game", "new_solvable_game", "new_daily_game", "try_again", "resume", "show_me"};
        for (int i = 0; i < 6; ++i)
            wide.moved.push_back({kColumns[i], {i < 3 ? -330.0f : 330.0f, -170.0f + 180.0f * static_cast<float>(i % 3)}});
        arranger.add_panel(*pause, kButtonH, 64, wide);
    }
    if (Node* rate = root.find("rate_panel")) arranger.add_panel(*rate, kButtonH, 54);
    if (Node* stats = root.find("stats_panel/sheet")) {
        Form wide{{1240, 1150},
                  {{"title", {0, -500}}, {"header", {0, -400}}, {"close", {-230, 475}}, {"reset", {230, 475}}}};
        // Rows are 80 apart starting at -320, so row 3 is at -80. The names come from
        // StatisticsPanel itself, which keeps them in step with its own row count.
        for (int r = 0; r < StatisticsPanel::kRows; ++r)
            wide.moved.push_back({StatisticsPanel::row_name(r), {0, -320 + 80.0f * static_cast<float>(r)}});
        arranger.add_panel(*stats, kButtonH, 38, wide);
    }
    if (Node* win = root.find("win_panel/sheet")) {
        Form wide{{1000, 1060},
                  {{"title", {0, -450}}, {"daily_note", {0, -360}}, {"best_note", {0, 320}}, {"win_new_game", {0, 430}}}};
        const char* rows[] = {"time", "moves", "score", "bonus", "total", "best_score", "fewest_moves"};
        // Running height of the next row: time -280, moves -200, score -120, bonus -40, total 40,
        // best_score 160, fewest_moves 240. That leaves 80 before the best_note at 320.
        float y = -280;
        for (const char* r : rows) {
            wide.moved.push_back({r, {0, y}});
            // The step after the total is 120 instead of 80, which sets the records apart from the
            // sum above them.
            y += std::string(r) == "total" ? 120.0f : 80.0f;
        }
        arranger.add_panel(*win, kButtonH, 46, wide);
    }
}

// The box is 300 wide whatever the text, and 1.4 times the font size high, so 64 gives 89.6. A
// caller whose text needs more room resizes the node through the returned label, as the
// "next_game" note does.
TextLabel& label(Node& parent, const std::string& name, Vec3 position, const std::string& text, float font_size) {
    Node& n = make(parent, name, position, {300, font_size * 1.4f});
    auto& t = n.add_component<TextLabel>();
    t.set_text(text);
    t.set_font_size(font_size);
    return t;
}

// The darkening panel, the settings, pause and rate panels.
void build_menus(Node& root, PopUps& menus, Rate& rate) {
    // The click handlers below keep references to `menus` and `rate`, so both must live as long as
    // the buttons; they are components of the "game" node under the same root. The panel starts
    // hidden and as fully transparent black.
    Node& panel_node = make(root, "panel", {}, canvas);
    auto& panel = picture(panel_node, "ui/panel");
    panel.set_color({0, 0, 0, 0});
    panel_node.set_shown(false);
    menus.panel = &panel;

    // Settings: card backs, face styles, draw counts, sound and reminders.
    Node& settings = make(root, "settings_panel", {}, {1100, 1500});
    picture(settings, "ui/sheet");
    label(settings, "title", {0, -650, 0}, "SETTINGS", 64);
    Node& backs = make(settings, "backs", {0, -380, 0}, {1100, 300});
    // A back is a card of a touch target's width; the pitch leaves a gap.
    const Vec2 back{kButtonH, kButtonH * card_h / card_w};
    // The light is 16 wider and 22 higher than a back, so it shows as a rim of 8 at the sides and
    // 11 above and below.
    Node& back_light = make(backs, "highlight", {}, back + Vec2{16, 22});
    picture(back_light, "ui/highlight", false);
    menus.back_theme_light = &back_light;
    for (int b = 0; b < kBackThemes; ++b) {
        Button& o = button(backs, "back_" + std::to_string(b),
                           {(static_cast<float>(b) - 2.5f) * 174.0f, 0, 0}, back,
                           "card/back/" + std::to_string(b));
        // `b` is captured by value because the loop variable is gone by the time of a click;
        // `menus` is captured by reference.
        o.on_click = [&menus, b] { menus.set_back(b); };
        // Pushed in theme order, so the index here equals the number the button passes to set_back
        // and the number in its picture's path.
        menus.back_theme_positions.push_back(&o.node());
    }
    Node& faces = make(settings, "faces", {0, -60, 0}, {1100, 220});
    Node& face_light = make(faces, "highlight", {}, {360, kButtonH + 30});
    picture(face_light, "ui/highlight", false);
    menus.front_theme_light = &face_light;
    Button& mini = button(faces, "mini", {-220, 0, 0}, {330, kButtonH}, "ui/option_mini");
    mini.on_click = [&menus] { menus.set_mini(); };
    Button& full = button(faces, "full", {220, 0, 0}, {330, kButtonH}, "ui/option_full");
    full.on_click = [&menus] { menus.set_not_mini(); };
    // Mini comes first and full second; this order, like that of the draw counts below (one, then
    // three), is what an index into the list means.
    menus.front_theme_positions = {&mini.node(), &full.node()};
    Node& draws = make(settings, "draws", {0, 160, 0}, {1100, 220});
    Node& draw_light = make(draws, "highlight", {}, {360, kButtonH + 30});
    picture(draw_light, "ui/highlight", false);
    menus.draw_theme_light = &draw_light;
    Button& one = button(draws, "draw_1", {-220, 0, 0}, {330, kButtonH}, "ui/option_draw1");
    one.on_click = [&menus] { menus.set_draw_count(1); };
    Button& three = button(draws, "draw_3", {220, 0, 0}, {330, kButtonH}, "ui/option_draw3");
    three.on_click = [&menus] { menus.set_draw_count(3); };
    menus.draw_theme_positions = {&one.node(), &three.node()};
    // A game keeps the draw count it was dealt with.
    label(draws, "next_game", {0, 112, 0}, "from the next game", 36).node().set_size({660, 50});
    Button& sound = button(settings, "sound", {-220, 400, 0}, {170, 170}, "ui/sound_on");
    sound.on_click = [&menus] { menus.set_sound(); };
    // PopUps gets the button's picture together with the names of its on and off images, so it can
    // swap the icon without knowing the node. The button is made with the "on" image; the same
    // goes for the reminders' button below.
    menus.sound = sound.node().get_component<Picture>();
    menus.sound_on = "ui/sound_on";
    menus.sound_off = "ui/sound_off";
    Button& notif = button(settings, "notif", {220, 400, 0}, {170, 170}, "ui/notif_on");
    notif.on_click = [&menus] { menus.set_notif(); };
    menus.notif = notif.node().get_component<Picture>();
    menus.notif_on = "ui/notif_on";
    menus.notif_off = "ui/notif_off";
    button(settings, "close", {0, 620, 0}, {420, kButtonH}, "ui/close").on_click = [&menus] { menus.close_settings(); };
    // Closed means both scaled to nothing and hidden. The rate panel starts the same way, while
    // the pause panel keeps its full scale because it opens by moving.
    settings.set_scale({0, 0, 0});
    settings.set_shown(false);
    menus.settings_panel = &settings;

    // Pause: the new-game kinds, try again and resume. It waits below the
    // table and rises to the middle when opened.
    Node& pause = make(root, "pause_panel", {}, {900, 1380});
    picture(pause, "ui/sheet");
    label(pause, "title", {0, -590, 0}, "PAUSED", 64);
    // Each name serves twice: as the button's node name, which note_panels looks up for the
    // landscape form, and after "ui/" as its picture. Renaming one means changing all three
    // places.
    const std::pair<const char*, std::function<void()>> kPause[] = {
        {"new_game", [&menus] { menus.new_game(); }},
        {"new_solvable_game", [&menus] { menus.new_solvable_game(); }},
        {"new_daily_game", [&menus] { menus.new_daily_game(); }},
        {"try_again", [&menus] { menus.try_again(); }},
        {"resume", [&menus] { menus.close_pause(); }}};
    // "Show me" ends the column (scene/help_scene.cpp).
    float y = -420;
    for (const auto& [name, action] : kPause) {
        // The array is local to this function, so the button takes its own copy of the action. The
        // five buttons stand at -420, -245, -70, 105 and 280.
        button(pause, name, {0, y, 0}, {640, kButtonH}, std::string("ui/") + name).on_click = action;
        y += 175;
    }
    pause.set_shown(false);
    menus.pause_panel = &pause;

    Node& rate_panel = make(root, "rate_panel", {}, {900, 800});
    picture(rate_panel, "ui/sheet");
    label(rate_panel, "title", {0, -280, 0}, "ENJOYING TALLOWBY?", 54);
    button(rate_panel, "rate_yes", {0, -80, 0}, {600, kButtonH}, "ui/rate_yes").on_click = [&rate] { rate.rate_yes(); };
    button(rate_panel, "rate_later", {0, 100, 0}, {600, kButtonH}, "ui/rate_later").on_click = [&rate] {
        rate.rate_later();
    };
    button(rate_panel, "rate_never", {0, 280, 0}, {600, kButtonH}, "ui/rate_never").on_click = [&rate] {
        rate.rate_never();
    };
    rate_panel.set_scale({0, 0, 0});
    rate_panel.set_shown(false);
    rate.rate_panel = &rate_panel;
}

}  // namespace

// Pads the slot to two digits: 7 gives "card_07" and 51 gives "card_51". Those take 8 bytes with
// the terminator, well inside the buffer, and snprintf would cut a longer result short instead of
// overrunning it.
std::string card_node_name(int slot) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "card_%02d", slot);
    return buf;
}

namespace {

// What the stages of the table's build share: its layout and the controllers
// the later parts are wired to.
struct TableBuild {
    // Set by the first stage and used twice later: to put the cards on the stock and for the final
    // arranging.
    layout::TableLayout first;
    // These pointers own nothing; the components belong to the "game" node. They are null until
    // build_controllers_and_zones has run, and later stages dereference them without a test.
    GameManager* gm = nullptr;
    CardCreator* deck = nullptr;
    PopUps* menus = nullptr;
    Rate* rate = nullptr;
    TableArranger* arranger = nullptr;
};

// Has to run before the other table stages, since it fills in every field of `b`. It also settles
// the canvas size before any node is made.
void build_controllers_and_zones(Engine& engine, Node& root, TableBuild& b) {
    // The table is laid out for the engine's surface; a canvas that is not
    // the one that layout takes (an engine made with another) is put right.
    b.first = layout::lay_out(engine.surface(), stored::left_handed(engine));
    const layout::TableLayout& first = b.first;
    if (!(engine.canvas_size() == first.canvas)) {
        // The root was sized for the old canvas, so it is resized and centred again here;
        // otherwise its origin would no longer be the canvas's middle, on which arranger_at
        // relies.
        engine.resize(first.surface, first.canvas);
        root.set_size(first.canvas);
        root.set_local_position({first.canvas.x / 2, first.canvas.y / 2, 0});
    }

    // The controllers first: their creation order is their waking order.
    Node& game = make(root, "game", {}, {0, 0});
    auto& gm = *(b.gm = &game.add_component<GameManager>());
    auto& deck = *(b.deck = &game.add_component<CardCreator>());
    b.menus = &game.add_component<PopUps>();
    b.rate = &game.add_component<Rate>();
    game.add_component<Notifications>();
    b.arranger = &game.add_component<TableArranger>();

    // Everything is made where it is; the arranger (at the end) puts it in place.
    picture(make(root, "background", {}, canvas), "table/felt", false);

    Node& hud = make(root, "hud", {}, {0, 0});
    label(hud, "score_caption", {}, "SCORE", 34);
    label(hud, "moves_caption", {}, "MOVES", 34);
    label(hud, "time_caption", {}, "TIME", 34);
    gm.score_text = &label(hud, "score_label", {}, "0", 56);
    gm.move_text = &label(hud, "moves_label", {}, "0", 56);
    gm.time_text = &label(hud, "time_label", {}, "00:00:00", 56);
    build_daily_date(root);

    // The eleven zones are siblings: collectors 0-3, then play zones 4-10; a
    // zone's position among them is the index of its light.
    const Vec2 card{card_w, card_h};
    Node& zones = make(root, "zones", {}, {0, 0});
    // Collectors are made before the columns, so collector i is child i of `zones` and also entry
    // i of gm.collector_zone.
    for (int i = 0; i < 4; ++i) {
        Node& z = make(zones, "collector_" + std::to_string(i), {}, card);
        picture(z, "zone/area");
        z.set_vertical_layout({0, -card_h});
        Node& base = make(z, "base", {}, card);
        // The base is the picture of the empty place. It is a child of the zone like the cards
        // are, so it opts out of the layout to avoid taking up a card's position.
        base.set_ignore_layout(true);
        picture(base, "zone/base/collector");
        auto& dz = z.add_component<DropZone>();
        dz.isCollector = true;
        gm.collector_zone.push_back(&dz);
    }
    // Column c is child 4 + c of `zones`, so play_0 has light 4 and play_6 has light 10. The
    // manager's play_zone and the deck's vertical_layouts are filled in the same pass and share
    // the index c.
    for (int c = 0; c < 7; ++c) {
        // The column's strips narrow as it grows, down to the readable strip.
        Node& z = make(zones, "play_" + std::to_string(c), {}, card);
        picture(z, "zone/area");
        Node& base = make(z, "base", {}, card);
        base.set_ignore_layout(true);
        picture(base, "zone/base/play");
        auto& dz = z.add_component<DropZone>();
        gm.play_zone.push_back(&dz);
        deck.vertical_layouts.push_back(&z);
    }

    Node& lights = make(root, "lights", {}, {0, 0});
    // One light per child, in the children's order. `zones` may hold nothing but zones at this
    // point, since an extra child would get a light and shift the numbering.
    for (std::size_t i = 0; i < zones.child_count(); ++i) {
        Node& l = make(lights, "light_" + std::to_string(i), {}, card);
        auto& p = picture(l, "zone/light", false);
        // Lights are present from the start but invisible; opacity alone brings one up.
        p.set_opacity(0);
        gm.dropzone_lights.push_back(&p);
    }
}

void build_cards(Node& root, TableBuild& b) {
    CardCreator& deck = *b.deck;
    const Vec2 card{card_w, card_h};
    const layout::TableLayout& first = b.first;
    // The stock-and-waste area holds every card at first, on the stock.
    Node& area = make(root, "stock_and_waste", {}, {0, 0});
    deck.parent_of_cards = &area;
    // The area lies at the root's origin, so a position measured from the canvas's middle can be
    // used unchanged as a card's local position.
    const Vec3 stock_at = arranger_at(first, first.stock);
    for (int n = 0; n < 52; ++n) {
        Node& c = make(area, card_node_name(n), stock_at, card);
        auto& image = picture(c, "card/back/0");
        // Measured from the card's centre: 32 in from the left edge and 36 down from the top edge,
        // which puts the number in the upper left corner. Its text starts disabled.
        Node& number = make(c, "number", {-card_w / 2 + 32, -card_h / 2 + 36, 0}, {60, 60});
        auto& text = number.add_component<TextLabel>();
        text.set_font_size(50);
        text.set_enabled(false);
        auto& card_component = c.add_component<Card>();
        card_component.image = &image;
        card_component.card_number = &text;
        auto& drag = c.add_component<Draggable>();
        drag.card = &card_component;
        // Cards are pushed in slot order, so deck.cards[n] is the component on the node named by
        // card_node_name(n).
        deck.cards.push_back(&card_component);
    }
}

void build_controls_and_effects(Node& root, TableBuild& b) {
    GameManager& gm = *b.gm;
    CardCreator& deck = *b.deck;
    PopUps& menus = *b.menus;
    const Vec2 card{card_w, card_h};
    Button& stock = button(root, "stock", {}, card, "card/back/0");
    stock.on_click = [&gm] { gm.draw_card(false); };
    gm.draw_button = stock.node().get_component<Picture>();

    Node& slots = make(root, "waste_slots", {}, {0, 0});
    // The order of the slots is their index in three_positions: waste_0, waste_1, waste_2.
    for (int i = 0; i < 3; ++i) gm.three_positions.push_back(&make(slots, "waste_" + std::to_string(i), {}, card));

    // The control bar, in order.
    Node& controls = make(root, "controls", {}, {0, 0});
    const char* kBar[] = {"settings", "hint", "magic", "shuffle", "undo", "pause"};
    std::map<std::string, Button*> bar;
    // The name is the map's key, the node's name and the picture's file name at once. The node's
    // name also decides which word label_control_bar puts under the button.
    for (int i = 0; i < 6; ++i) bar[kBar[i]] = &button(controls, kBar[i], {}, {170, 170}, std::string("ui/") + kBar[i]);
    Button& undo = *bar["undo"];
    undo.on_click = [&gm] { gm.undo(); };
    // A fresh table has no move to take back, so the button starts disabled; the manager gets a
    // pointer to it to change that.
    undo.set_interactable(false);
    gm.undo_button = &undo;
    // Looking up a name that is not in kBar would insert a null pointer and dereference it
    // straight away, so the names here must match the array exactly.
    bar["hint"]->on_click = [&deck] { deck.hint(); };
    bar["magic"]->on_click = [&menus] { menus.magic_video(); };
    bar["shuffle"]->on_click = [&menus] { menus.shuffle_video(); };
    bar["settings"]->on_click = [&menus] { menus.open_settings(); };
    bar["pause"]->on_click = [&menus] { menus.open_pause(); };
    // Walks the bar's children, so it must come after the buttons are made; a button added to the
    // bar later would get no label.
    label_control_bar(controls);
    build_help_controls(root, gm);

    Button& finish = button(root, "auto_complete", {}, {420, 130}, "ui/auto_complete");
    finish.on_click = [&gm] { gm.start_auto_complete(); };
    finish.node().set_shown(false);
    gm.auto_complete = &finish.node();

    gm.temp_parent = &make(root, "temp_parent", {}, {0, 0});
    Node& placeholder = make(root, "temp_position_card", {}, {card_w, card_h});
    // The placeholder has a card's height as its preferred height, so inside a column it can keep
    // a card's room open. It stays hidden until needed.
    placeholder.set_preferred_height(card_h);
    placeholder.set_shown(false);
    gm.temp_position_card = &placeholder;

    // The win: fireworks over the table, a turning flare behind them.
    Node& fireworks = make(root, "fireworks", {}, canvas);
    fireworks.add_component<Effect>().set_name("fireworks");  // drawn by art/fireworks_fx
    fireworks.add_component<AudioOutput>();
    fireworks.add_component<AudioOutput>();
    fireworks.add_component<FireworksParticleSoundSystem>();
    // A child of the fireworks node, so showing or hiding that one node covers the flare too.
    Node& flare = make(fireworks, "flare", {}, {900, 900});
    picture(flare, "ui/flare", false).set_opacity(0.6f);
    flare.add_component<RotateFlareHolder>();
    fireworks.set_shown(false);
    gm.fireworks = &fireworks;
}

void build_panels(Node& root, TableBuild& b) {
    build_win_panel(root);
    build_menus(root, *b.menus, *b.rate);
}

void build_statistics_and_help(Node& root) {
    build_statistics_panel(root);
    build_help_panels(root);
}

// Needs all the earlier stages: the panels are found by name, the controllers are read from `b`,
// and `deals` must already have been read.
void build_the_rest(Node& root, TableBuild& b, const DealLibrary& deals) {
    GameManager& gm = *b.gm;
    CardCreator& deck = *b.deck;
    TableArranger& arranger = *b.arranger;
    note_panels(arranger);
    note_help_panels(arranger);

    Node& sounds = make(root, "sounds", {}, {0, 0});
    sounds.add_component<AudioOutput>();
    sounds.add_component<Sounds>();

    make(root, "ad_manager", {}, {0, 0}).add_component<AdMobManager>();

    gm.prefHeight = card_h;
    deck.myCanvas = &root;
    // Suits and ranks count from 1 in the picture names but from 0 in the lists: suit 2, rank 13
    // is "card/face/2/13", found at card_sprites[1].sprites[12]. The "four" lists are filled in
    // the same pass with the same indices, so a card can switch between the two sets without a new
    // lookup rule.
    for (int suit = 1; suit <= 4; ++suit) {
        CardSprites faces;
        for (int rank = 1; rank <= 13; ++rank)
            faces.sprites.push_back("card/face/" + std::to_string(suit) + "/" + std::to_string(rank));
        deck.card_sprites.push_back(std::move(faces));
        deck.minicard_sprites.push_back("card/mini/" + std::to_string(suit));
        CardSprites four;
        for (int rank = 1; rank <= 13; ++rank)
            four.sprites.push_back("card/face4/" + std::to_string(suit) + "/" + std::to_string(rank));
        deck.card_sprites_four.push_back(std::move(four));
        deck.minicard_sprites_four.push_back("card/mini4/" + std::to_string(suit));
    }
    // Entry `theme` matches the number the settings' back buttons hand to set_back.
    for (int theme = 0; theme < kBackThemes; ++theme) deck.back_sprite.push_back("card/back/" + std::to_string(theme));
    deck.empty_sprite = "card/empty";
    // The library's sets are told apart by position alone: 0 and 1 are the easy and hard halves of
    // the first pair, 2 and 3 those of the second.
    deck.GCSet1_EASY = deals.sets[0];
    deck.GCSet1_HARD = deals.sets[1];
    deck.GCSet2_EASY = deals.sets[2];
    deck.GCSet2_HARD = deals.sets[3];
    deck.retired_sets = deals.retired;
    // Comes last because nodes were made at the origin and the panels' forms have just been noted;
    // whatever is to be placed must exist by now.
    arranger.arrange(b.first);
}

}  // namespace

// The stages share one TableBuild, kept alive by the shared pointer each of them copies. Building
// the scene again is fine, as the first stage overwrites all its fields. `deals` is a function so
// that the library is asked for when the last stage runs, not when this list is made.
std::vector<SceneBuilder> game_scene_stages(std::function<const DealLibrary&()> deals) {
    auto b = std::make_shared<TableBuild>();
    return {
        [b](Engine& e, Node& root) { build_controllers_and_zones(e, root, *b); },
        [b](Engine&, Node& root) { build_cards(root, *b); },
        [b](Engine&, Node& root) { build_controls_and_effects(root, *b); },
        [b](Engine&, Node& root) { build_panels(root, *b); },
        [](Engine&, Node& root) { build_statistics_and_help(root); },
        [b, deals = std::move(deals)](Engine&, Node& root) { build_the_rest(root, *b, deals()); },
    };
}

// Lays the table out for a surface the front end reports. The engine is resized first, then the
// table is arranged with the same layout, so both work from one canvas size.
void set_surface(Engine& engine, const Surface& surface) {
    const layout::TableLayout laid = layout::lay_out(surface, stored::left_handed(engine));
    // The same surface again (a front end may report it at every frame) changes nothing.
    if (engine.surface() == laid.surface && engine.canvas_size() == laid.canvas) return;
    engine.resize(laid.surface, laid.canvas);
    // There may be no scene yet, or one without an arranger. Then the engine's size is all that
    // changes, and a table built later takes its layout from it in its first stage.
    if (Node* root = engine.scene_root())
        if (TableArranger* arranger = TableArranger::of(*root)) arranger->arrange(laid);
}

// Registers the scene and returns a step function for reading the deals ahead of time: true means
// there is more to read, false that nothing is left. Calling it is optional, because the scene's
// first stage reads whatever remains.
std::function<bool()> register_game_scene(Engine& engine) {
    // The library, and while it is being read its loader.
    struct Deals {
        DealLibrary library;
        std::unique_ptr<DealLibraryLoader> loader;
        bool loaded = false;
        // Reads the rest in one go, from wherever the stepping had got to, and does nothing the
        // second time. Without assets there is no loader, and the library stays as it was
        // constructed, still counting as loaded.
        void finish() {
            if (loaded) return;
            if (loader) {
                while (loader->step()) {
                }
                library = loader->take();
                loader.reset();
            }
            loaded = true;
        }
    };
    // Shared by the stages and the returned function, so the library outlives this call for as
    // long as either is kept.
    auto deals = std::make_shared<Deals>();
    if (const Assets* assets = engine.services().assets)
        deals->loader = std::make_unique<DealLibraryLoader>(*assets, engine.log());
    // The sets are read before anything of the table is built.
    std::vector<SceneBuilder> stages = game_scene_stages([deals]() -> const DealLibrary& { return deals->library; });
    // Goes in front of the table's stages, so the reference handed to build_the_rest refers to a
    // filled library.
    stages.insert(stages.begin(), [deals](Engine&, Node&) { deals->finish(); });
    engine.register_scene(kGameScene, std::move(stages));
    return [deals] {
        if (deals->loaded || !deals->loader) return false;
        if (deals->loader->step()) return true;
        // The loader has reported its end, but finish() still calls step() once more before taking
        // the library, so a step after the last one has to return false again.
        deals->finish();
        return false;
    };
}

}  // namespace tallowby
