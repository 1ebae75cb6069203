#include "scene/game_scene.h"

#include <cstdio>
#include <memory>

#include "ads/ad_mob_manager.h"
#include "deal/card_creator.h"
#include "deal/deal_library.h"
#include "moves/draggable.h"
#include "platform/assets.h"
#include "platform/audio.h"
#include "platform/engine.h"
#include "platform/graphic.h"
#include "platform/log.h"
#include "scene/table_layout.h"
#include "screens/sounds.h"
#include "table/card.h"
#include "table/drop_zone.h"
#include "table/game_manager.h"

namespace tallowby {

namespace {

using namespace layout;

constexpr int kBackThemes = 6;

// A point of the canvas (origin top left) in the root's frame (its centre).
Vec3 at(float x, float y) { return {x - canvas_w / 2, y - canvas_h / 2, 0}; }

Node& make(Node& parent, const std::string& name, Vec3 position, Vec2 size) {
    Node& n = parent.add_child(name);
    n.set_local_position(position);
    n.set_size(size);
    return n;
}

Picture& picture(Node& n, const std::string& sprite, bool hits = true) {
    auto& p = n.add_component<Picture>();
    p.set_sprite(sprite);
    p.set_hit_target(hits);
    return p;
}

TextLabel& label(Node& parent, const std::string& name, Vec3 position, const std::string& text, float font_size) {
    Node& n = make(parent, name, position, {300, font_size * 1.4f});
    auto& t = n.add_component<TextLabel>();
    t.set_text(text);
    t.set_font_size(font_size);
    return t;
}

Button& button(Node& parent, const std::string& name, Vec3 position, Vec2 size, const std::string& sprite) {
    Node& n = make(parent, name, position, size);
    picture(n, sprite);
    return n.add_component<Button>();
}

}  // namespace

std::string card_node_name(int slot) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "card_%02d", slot);
    return buf;
}

void build_game_scene(Engine& engine, Node& root, const DealLibrary& deals) {
    // The controllers first: their creation order is their waking order.
    Node& game = make(root, "game", {}, {0, 0});
    auto& gm = game.add_component<GameManager>();
    auto& deck = game.add_component<CardCreator>();

    picture(make(root, "background", {}, {canvas_w, canvas_h}), "table/felt", false);

    Node& hud = make(root, "hud", {}, {0, 0});
    label(hud, "score_caption", at(column_x(0) + 60, hud_y - 55), "SCORE", 34);
    label(hud, "moves_caption", at(canvas_w / 2, hud_y - 55), "MOVES", 34);
    label(hud, "time_caption", at(column_x(6) - 60, hud_y - 55), "TIME", 34);
    gm.score_text = &label(hud, "score_label", at(column_x(0) + 60, hud_y), "0", 56);
    gm.move_text = &label(hud, "moves_label", at(canvas_w / 2, hud_y), "0", 56);
    gm.time_text = &label(hud, "time_label", at(column_x(6) - 60, hud_y), "00:00:00", 56);

    // The eleven zones are siblings: collectors 0-3, then play zones 4-10; a
    // zone's position among them is the index of its light.
    Node& zones = make(root, "zones", {}, {0, 0});
    for (int i = 0; i < 4; ++i) {
        Node& z = make(zones, "collector_" + std::to_string(i), at(column_x(i), top_row_y), {card_w, card_h});
        picture(z, "zone/area");
        z.set_vertical_layout({0, -card_h});
        Node& base = make(z, "base", {}, {card_w, card_h});
        base.set_ignore_layout(true);
        picture(base, "zone/base/collector");
        auto& dz = z.add_component<DropZone>();
        dz.isCollector = true;
        gm.collector_zone.push_back(&dz);
    }
    for (int c = 0; c < 7; ++c) {
        Node& z = make(zones, "play_" + std::to_string(c), at(column_x(c), play_top_y + play_h / 2), {card_w, play_h});
        picture(z, "zone/area");
        z.set_vertical_layout({0, column_overlap_step - card_h});
        Node& base = make(z, "base", {0, -play_h / 2 + card_h / 2, 0}, {card_w, card_h});
        base.set_ignore_layout(true);
        picture(base, "zone/base/play");
        auto& dz = z.add_component<DropZone>();
        gm.play_zone.push_back(&dz);
        deck.vertical_layouts.push_back(&z);
    }

    Node& lights = make(root, "lights", {}, {0, 0});
    for (std::size_t i = 0; i < zones.child_count(); ++i) {
        Node* z = zones.child(i);
        Node& l = make(lights, "light_" + std::to_string(i), z->local_position(), z->size());
        auto& p = picture(l, "zone/light", false);
        p.set_opacity(0);
        gm.dropzone_lights.push_back(&p);
    }

    // The stock-and-waste area holds every card at first.
    const Vec3 stock_at = at(column_x(6), top_row_y);
    Node& area = make(root, "stock_and_waste", {}, {0, 0});
    deck.parent_of_cards = &area;
    for (int n = 0; n < 52; ++n) {
        Node& c = make(area, card_node_name(n), stock_at, {card_w, card_h});
        auto& image = picture(c, "card/back/0");
        Node& number = make(c, "number", {-card_w / 2 + 32, -card_h / 2 + 36, 0}, {60, 60});
        auto& text = number.add_component<TextLabel>();
        text.set_font_size(50);
        text.set_enabled(false);
        auto& card = c.add_component<Card>();
        card.image = &image;
        card.card_number = &text;
        auto& drag = c.add_component<Draggable>();
        drag.card = &card;
        deck.cards.push_back(&card);
    }

    Button& stock = button(root, "stock", stock_at, {card_w, card_h}, "card/back/0");
    stock.on_click = [&gm] { gm.draw_card(false); };
    gm.draw_button = stock.node().get_component<Picture>();

    Node& slots = make(root, "waste_slots", {}, {0, 0});
    for (int i = 0; i < 3; ++i)
        gm.three_positions.push_back(&make(slots, "waste_" + std::to_string(i),
                                           at(column_x(4) + waste_fan_step * static_cast<float>(i), top_row_y),
                                           {card_w, card_h}));

    Node& controls = make(root, "controls", {}, {0, 0});
    Button& undo = button(controls, "undo", at(canvas_w / 2, controls_y), {170, 170}, "ui/undo");
    undo.on_click = [&gm] { gm.undo(); };
    undo.set_interactable(false);
    gm.undo_button = &undo;

    Button& finish = button(root, "auto_complete", at(canvas_w / 2, controls_y - 230), {420, 130}, "ui/auto_complete");
    finish.on_click = [&gm] { gm.start_auto_complete(); };
    finish.node().set_shown(false);
    gm.auto_complete = &finish.node();

    gm.temp_parent = &make(root, "temp_parent", {}, {0, 0});
    Node& placeholder = make(root, "temp_position_card", {}, {card_w, card_h});
    placeholder.set_preferred_height(card_h);
    placeholder.set_shown(false);
    gm.temp_position_card = &placeholder;

    Node& fireworks = make(root, "fireworks", {}, {canvas_w, canvas_h});
    fireworks.set_shown(false);
    gm.fireworks = &fireworks;

    Node& sounds = make(root, "sounds", {}, {0, 0});
    sounds.add_component<AudioOutput>();
    sounds.add_component<Sounds>();

    make(root, "ad_manager", {}, {0, 0}).add_component<AdMobManager>();

    gm.prefHeight = card_h;
    deck.myCanvas = &root;
    for (int suit = 1; suit <= 4; ++suit) {
        CardSprites faces;
        for (int rank = 1; rank <= 13; ++rank)
            faces.sprites.push_back("card/face/" + std::to_string(suit) + "/" + std::to_string(rank));
        deck.card_sprites.push_back(std::move(faces));
        deck.minicard_sprites.push_back("card/mini/" + std::to_string(suit));
    }
    for (int b = 0; b < kBackThemes; ++b) deck.back_sprite.push_back("card/back/" + std::to_string(b));
    deck.empty_sprite = "card/empty";
    deck.GCSet1_EASY = deals.sets[0];
    deck.GCSet1_HARD = deals.sets[1];
    deck.GCSet2_EASY = deals.sets[2];
    deck.GCSet2_HARD = deals.sets[3];
    (void)engine;
}

void register_game_scene(Engine& engine) {
    auto library = std::make_shared<DealLibrary>();
    auto loaded = std::make_shared<bool>(false);
    engine.register_scene(kGameScene, [library, loaded](Engine& e, Node& root) {
        if (!*loaded) {
            if (const Assets* assets = e.services().assets) *library = DealLibrary::load(*assets, e.log());
            *loaded = true;
        }
        build_game_scene(e, root, *library);
    });
}

}  // namespace tallowby
