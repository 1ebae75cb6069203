/*
 * Applies a computed TableLayout to the scene's nodes, which it finds by name under the root. An
 * arrangement places the table, then scales the noted panels and then, from the second one on,
 * carries over what is in motion or lies outside the zones. Panels have to be complete when
 * add_panel notes them, because the measures recorded there are the base of later scalings. The
 * update arranges again when the stored left-handed choice differs from the layout in use, and
 * sets how closely the cards of the columns lie.
 */
#include "scene/table_arranger.h"

#include <functional>

#include "persistence/stored_values.h"
#include "platform/engine.h"
#include "platform/graphic.h"
#include "screens/pop_ups.h"
#include "table/card.h"
#include "table/card_creator.h"
#include "table/drop_zone.h"
#include "table/game_manager.h"

namespace tallowby {

namespace {

using layout::Arrangement;
using layout::TableLayout;

// Name i goes with TableLayout::controls[i], so the two orders must stay the same.
constexpr const char* kControls[6] = {"settings", "hint", "magic", "shuffle", "undo", "pause"};

// A canvas point (origin top left) in the root's frame (its centre).
Vec3 at(const TableLayout& L, Vec2 p) { return {p.x - L.canvas.x / 2, p.y - L.canvas.y / 2, 0}; }

// Takes null, so callers can pass the result of find straight in. Right for nodes whose parent is
// centred on the canvas: on one of 1000 by 2000 the point (250, 500) becomes (-250, -500).
void place(Node* n, const TableLayout& L, Vec2 p, Vec2 size) {
    if (!n) return;
    n->set_local_position(at(L, p));
    n->set_size(size);
}

// Finds the pair by suffix, as in "score_caption" and "score_label". A box is 1.4 times its font
// high, 47.6 for a font of 34, and grows with the text factor.
void place_readout(Node& hud, const std::string& name, const layout::Readout& r, const TableLayout& L) {
    const float f = L.text_factor;
    if (Node* caption = hud.find(name + "_caption")) {
        place(caption, L, r.caption, {r.width, 34 * 1.4f * f});
        if (auto* t = caption->get_component<TextLabel>()) t->set_font_size(34 * f);
    }
    if (Node* value = hud.find(name + "_label")) {
        place(value, L, r.value, {r.width, 56 * 1.4f * f});
        if (auto* t = value->get_component<TextLabel>()) t->set_font_size(56 * f);
    }
}

// Parents are visited before their children, and n itself is not visited, which is why add_panel
// records the panel's own size apart.
void each_descendant(Node& n, const std::function<void(Node&)>& visit) {
    for (std::size_t i = 0; i < n.child_count(); ++i) {
        Node& c = *n.child(i);
        visit(c);
        each_descendant(c, visit);
    }
}

// The nodes whose positions are table points less the canvas's half: the
// root's children and the children of its unmoved children (the flying
// cards' parent, the stock-and-waste area).
bool on_table_frame(const Node& n, const Node& root) {
    // A node deeper down, or under a parent that has been moved, fails the test: its local
    // position is no table point, and carrying it as one would misplace it.
    const Node* p = n.parent();
    if (p == &root) return true;
    return p && p->parent() == &root && p->local_position() == Vec3{};
}

}  // namespace

// Gives null when the scene has no "game" node or the node has no arranger, so callers must check.
TableArranger* TableArranger::of(Node& root) {
    Node* game = root.find("game");
    return game ? game->get_component<TableArranger>() : nullptr;
}

// Records the upright measures of everything inside as one flat list. place_panels reckons from
// these and not from the nodes' present values, so arranging many times does not multiply one
// factor onto another.
void TableArranger::add_panel(Node& panel, float smallest_button, float smallest_text, Form landscape) {
    Panel p{&panel, panel.size(), smallest_button, smallest_text, {}, std::move(landscape)};
    each_descendant(panel, [&p](Node& n) {
        const auto* text = n.get_component<TextLabel>();
        // A font of 0 marks a piece without text, whose font place_panels leaves alone.
        p.pieces.push_back({&n, n.local_position(), n.size(), text ? text->font_size() : 0});
    });
    panels_.push_back(std::move(p));
}

// The factor comes from the last arrangement; a panel that was not noted counts as unscaled.
float TableArranger::panel_factor(const Node& panel) const {
    for (const Panel& p : panels_)
        if (p.node == &panel) return p.factor;
    return 1;
}

void TableArranger::arrange(const TableLayout& to) {
    Node* root = node().parent();
    if (!root) return;
    // Copied before layout_ is overwritten, as carry_along needs both the old table and the new.
    const TableLayout from = layout_;
    // The first arrangement has no earlier layout to carry from.
    const bool carry = arranged_;
    layout_ = to;
    arranged_ = true;
    place_table(*root, to);
    place_panels(*root, to);
    if (carry) carry_along(*root, from, to);
}

void TableArranger::place_table(Node& root, const TableLayout& L) {
    using layout::card_h;
    using layout::card_w;
    const Vec2 card{card_w, card_h};
    place(root.find("background"), L, L.centre, L.canvas);
    if (Node* hud = root.find("hud")) {
        place_readout(*hud, "score", L.score, L);
        place_readout(*hud, "moves", L.moves, L);
        place_readout(*hud, "time", L.time, L);
    }
    if (Node* daily = root.find("daily_date")) {
        place(daily, L, L.daily.centre, {L.daily.size.x, L.daily.size.y * L.text_factor});
        if (auto* t = daily->get_component<TextLabel>()) t->set_font_size(34 * L.text_factor);
    }

    Node* zones = root.find("zones");
    Node* lights = root.find("lights");
    // Children 0 to 3 are the collectors and 4 to 10 the seven columns, so child 4 takes
    // play_box(0). The lights are matched by the same index, and both must be built in this order.
    for (int i = 0; zones && i < 11; ++i) {
        Node* z = zones->child(static_cast<std::size_t>(i));
        if (!z) break;
        const layout::Box box = i < 4 ? L.collector_box(i) : L.play_box(i - 4);
        place(z, L, box.centre, box.size);
        if (i >= 4) {
            // Only the columns get their spacing from the layout. Their base is put at the top
            // edge: in a column 1000 high its centre is half a card below -500.
            z->set_vertical_layout({0, L.spacing(), L.tightest()});
            if (Node* base = z->find("base")) base->set_local_position({0, -box.size.y / 2 + card_h / 2, 0});
        }
        if (lights) place(lights->child(static_cast<std::size_t>(i)), L, box.centre, box.size);
        // Its cards take their places now, not at the next frame's layout.
        z->apply_layout();
    }
    place(root.find("stock"), L, L.stock, card);
    for (int i = 0; i < 3; ++i)
        place(root.find("waste_slots/waste_" + std::to_string(i)), L, L.waste[static_cast<std::size_t>(i)], card);

    if (Node* controls = root.find("controls")) {
        for (int i = 0; i < 6; ++i) {
            Node* b = controls->find(kControls[i]);
            place(b, L, L.controls[static_cast<std::size_t>(i)], {L.control_size, L.control_size});
            // The label is the button's child, so its offset counts from the button's centre and
            // place() would be wrong for it.
            if (Node* label = b ? b->find("label") : nullptr) {
                label->set_local_position({0, L.control_label_dy, 0});
                label->set_size({L.control_label_w, 34 * 1.4f * L.text_factor});
                if (auto* t = label->get_component<TextLabel>()) t->set_font_size(34 * L.text_factor);
            }
        }
    }
    place(root.find("auto_complete"), L, L.auto_complete.centre, L.auto_complete.size);
    place(root.find("redo"), L, L.redo, {L.control_size, L.control_size});
    place(root.find("stock_light"), L, L.stock, card);
    if (Node* words = root.find("hint_words")) {
        place(words, L, L.hint_words.centre, {L.hint_words.size.x, L.hint_words.size.y * L.text_factor});
        if (auto* t = words->get_component<TextLabel>()) t->set_font_size(42 * L.text_factor);
    }
    place(root.find("show_me_catcher"), L, L.centre, L.canvas);

    place(root.find("panel"), L, L.centre, L.canvas);
    // The flare stands 42% down the canvas: with a height of 2000, 840 - 1000 = -160 from the
    // middle.
    if (Node* fireworks = root.find("fireworks")) {
        place(fireworks, L, L.centre, L.canvas);
        // The flare turns behind the middle of the table, in the fireworks' frame.
        if (Node* flare = fireworks->find("flare"))
            flare->set_local_position({0, L.canvas.y * 0.42f - L.canvas.y / 2, 0});
    }
}

// Scales by changing positions, sizes and fonts, and leaves the nodes' own scale alone, since
// closed sheets are kept at scale 0 by it.
void TableArranger::place_panels(Node& root, const TableLayout& L) {
    const bool wide = L.arrangement == Arrangement::landscape;
    for (Panel& p : panels_) {
        // A width of 0 means that no landscape form was given, so the upright size stays.
        const Vec2 size = wide && p.landscape.size.x > 0 ? p.landscape.size : p.size;
        p.factor = L.panel_factor(size, p.smallest_button, p.smallest_text);
        const float k = p.factor;
        p.node->set_size(size * k);
        for (const Piece& piece : p.pieces) {
            // Landscape places are in unscaled units and replace x and y before the factor is
            // applied: x 580 at a factor of 0.5 ends at 290. z is kept.
            Vec3 position = piece.position;
            if (wide)
                for (const auto& [path, moved] : p.landscape.moved)
                    if (p.node->find(path) == piece.node) position = {moved.x, moved.y, position.z};
            piece.node->set_local_position(position * k);
            piece.node->set_size(piece.size * k);
            if (piece.font > 0)
                if (auto* t = piece.node->get_component<TextLabel>()) t->set_font_size(piece.font * k);
        }
    }
    // The panels over the whole table stand at its middle, their sheets too;
    // the win panel's sheet stands over the part of the table its backdrop dims.
    for (const char* name : {"settings_panel", "rate_panel"}) place(root.find(name), L, L.centre, root.find(name) ? root.find(name)->size() : Vec2{});
    // The loop above has scaled these sheets; the panel and its backdrop take the whole canvas
    // instead, whatever the factor.
    for (const char* name : {"stats_panel", "choices_panel", "calendar_panel", "confirm_panel"})
        if (Node* panel = root.find(name)) {
            place(panel, L, L.centre, L.canvas);
            if (Node* backdrop = panel->find("backdrop")) backdrop->set_size(L.canvas);
            if (Node* sheet = panel->find("sheet")) sheet->set_local_position({});
        }
    if (Node* win = root.find("win_panel")) {
        place(win, L, L.centre, L.canvas);
        const Vec3 backdrop_at = at(L, L.win_backdrop.centre);
        if (Node* backdrop = win->find("backdrop")) {
            backdrop->set_local_position(backdrop_at);
            backdrop->set_size(L.win_backdrop.size);
        }
        // A little below the backdrop's middle, clear of the score line.
        if (Node* sheet = win->find("sheet")) sheet->set_local_position({backdrop_at.x, backdrop_at.y + 50, 0});
    }
    // A closed pause panel goes to its resting place; an open one is left for carry_along to move.
    if (Node* pause = root.find("pause_panel"); pause && !pause->shown_self())
        pause->set_local_position(at(L, L.pause_rest));
    // An open settings panel's highlights follow their options.
    if (PopUps::instance && PopUps::instance->settings_panel && PopUps::instance->settings_panel->shown_self())
        PopUps::instance->set_settings();
}

// World points are table points already and are carried as they are. Local ones count from the
// middle of the canvas, so they are converted with the old half canvas before and the new one
// after.
void TableArranger::carry_along(Node& root, const TableLayout& from, const TableLayout& to) {
    const auto carry_world = [&](Vec3 p) {
        const Vec2 q = layout::carry_point(from, to, p.xy());
        return Vec3{q.x, q.y, p.z};
    };
    // A point of the root's frame: it was a table point less the old half canvas.
    const auto carry_local = [&](Vec3 p) {
        // On an old canvas of 1000 by 2000 the local origin stands for the table point (500,
        // 1000), and it is that point which is carried.
        const Vec2 q = layout::carry_point(from, to, p.xy() + from.canvas * 0.5f) - to.canvas * 0.5f;
        return Vec3{q.x, q.y, p.z};
    };
    Engine& e = engine();
    // Both ends of a running move are rewritten, or it would go on steering its node to a spot of
    // the old table. Either end may be null.
    e.tweens().each_move([&](Node& n, bool world, Vec3* start, Vec3* end) {
        if (!world && !on_table_frame(n, root)) return;  // a layout places it
        const auto carry = world ? std::function<Vec3(Vec3)>(carry_world) : std::function<Vec3(Vec3)>(carry_local);
        if (start) *start = carry(*start);
        if (end) *end = carry(*end);
    });
    // The cards of the stock and the waste, the cards in the air and the
    // flights' placeholder: wherever they are, the same spot of the new table.
    for (const char* holder : {"stock_and_waste", "temp_parent"})
        if (Node* h = root.find(holder))
            for (std::size_t i = 0; i < h->child_count(); ++i) {
                // Moved at once, since a card with no running move would otherwise stay where the
                // old table had it.
                Node& n = *h->child(i);
                n.set_local_position(carry_local(n.local_position()));
            }
    if (Node* placeholder = root.find("temp_position_card"); placeholder && placeholder->parent() == &root)
        placeholder->set_local_position(carry_local(placeholder->local_position()));
    if (PopUps* menus = PopUps::instance) {
        // Kept as a world point, unlike the panel's local position below, hence the other
        // conversion.
        menus->old_position = carry_world(menus->old_position);
        // An open pause panel stays in the middle.
        if (Node* pause = menus->pause_panel; pause && pause->shown_self())
            pause->set_local_position(carry_local(pause->local_position()));
    }
}

// Compares the stored choice on each call; once arrange has replaced layout_ the two agree again,
// so a change lays the table out once.
void TableArranger::update(float) {
    // The left-handed choice lays the table out again, mirrored or not.
    if (arranged_ && stored::left_handed(engine()) != layout_.left_handed)
        arrange(layout::lay_out(layout_.surface, !layout_.left_handed));
    const GameManager* gm = GameManager::instance;
    if (!gm) return;
    // The shares are set anew on each call, so a card that has been turned over gets its full gap
    // without being reported here.
    for (const DropZone* z : gm->play_zone) {
        Node& column = z->node();
        for (std::size_t i = 0; i < column.child_count(); ++i) {
            Node& n = *column.child(i);
            const Card* card = n.get_component<Card>();
            // Face down is read from the sprite's name, so the backs' pictures must keep the
            // "card/back/" prefix, or their cards would be spaced like open ones. A child that is
            // no card, or a card without an image, gets the full gap.
            const bool face_down = card && card->image && card->image->sprite().rfind("card/back/", 0) == 0;
            n.set_gap_share(face_down ? layout::face_down_share : 1.0f);
        }
    }
}

}  // namespace tallowby
